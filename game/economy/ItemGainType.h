#pragma once
// Sources of grants; the values are fixed because the platform bridge reports them as numbers.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace Game::GlobalComponent {

enum class ItemGainType : int32_t {
    DailyBonuses = 2,
    OffLine = 3,
    FreeGem = 4,
    TurnTable = 5,
    Task = 7,
    NPCDrop = 8,
    Shop = 10,
    Achievement = 11,
    Holiday = 12,
    Unknow = 999,
};

inline constexpr std::array<std::pair<ItemGainType, std::string_view>, 10> ItemGainTypeNames{{
    {ItemGainType::DailyBonuses, "DailyBonuses"},
    {ItemGainType::OffLine, "OffLine"},
    {ItemGainType::FreeGem, "FreeGem"},
    {ItemGainType::TurnTable, "TurnTable"},
    {ItemGainType::Task, "Task"},
    {ItemGainType::NPCDrop, "NPCDrop"},
    {ItemGainType::Shop, "Shop"},
    {ItemGainType::Achievement, "Achievement"},
    {ItemGainType::Holiday, "Holiday"},
    {ItemGainType::Unknow, "Unknow"},
}};

// Empty for a number without a name.
constexpr std::string_view ToString(ItemGainType type) {
    for (const auto& [v, name] : ItemGainTypeNames)
        if (v == type) return name;
    return {};
}

}  // namespace Game::GlobalComponent
