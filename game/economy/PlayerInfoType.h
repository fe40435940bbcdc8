/*
 * Gives the counters fixed numbers and text names, and finds a name by walking the table, which
 * also works at compile time.
 */
#pragma once
// The player's counters; each value name + "PlayerInfo" is the counter's saved key.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace Game::GlobalComponent {

enum class PlayerInfoType : int32_t {
    Money = 0,
    Gems = 1,
    Experience = 2,
    LvL = 3,
    // The numbering skips 4, so a value can't index the name table: UpgradePoints is 5 but its row
    // is at index 4.
    UpgradePoints = 5,
    AllReceivedGems = 6,
    TotalReceivedMoney = 7,
    TotalSpentMoney = 8,
    TotalTimeInGame = 9,
};

inline constexpr std::array<std::pair<PlayerInfoType, std::string_view>, 9> PlayerInfoTypeNames{{
    {PlayerInfoType::Money, "Money"},
    {PlayerInfoType::Gems, "Gems"},
    {PlayerInfoType::Experience, "Experience"},
    {PlayerInfoType::LvL, "LvL"},
    {PlayerInfoType::UpgradePoints, "UpgradePoints"},
    {PlayerInfoType::AllReceivedGems, "AllReceivedGems"},
    {PlayerInfoType::TotalReceivedMoney, "TotalReceivedMoney"},
    {PlayerInfoType::TotalSpentMoney, "TotalSpentMoney"},
    {PlayerInfoType::TotalTimeInGame, "TotalTimeInGame"},
}};

constexpr std::string_view ToString(PlayerInfoType value) {
    for (const auto& [v, name] : PlayerInfoTypeNames) {
        if (v == value) return name;
    }
    // A number without a row, such as 4 cast to the enum, gives an empty view, not an error.
    return {};
}

}  // namespace Game::GlobalComponent
