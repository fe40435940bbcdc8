#pragma once
// The side every combatant is on; shared by the whole game.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace Game::GlobalComponent {

enum class Faction : int32_t {
    NoneFaction = 0,  // neutral to everybody
    Player = 1,
    Civilian = 2,
    Gang = 3,
    Police = 4,  // drives the wanted meter
    Military = 5,
    Rednecks = 6,
    Mafia = 7,
    Yakuza = 8,
    Transformer = 9,
    Boss = 10,
    CollectItemNPC = 11,
    NPCFriendly = 12,
    NPCNeutral = 13,
    NPCHostile = 14,
    Wanted = 15,
};

inline constexpr std::array<std::pair<Faction, std::string_view>, 16> FactionNames{{
    {Faction::NoneFaction, "NoneFaction"},
    {Faction::Player, "Player"},
    {Faction::Civilian, "Civilian"},
    {Faction::Gang, "Gang"},
    {Faction::Police, "Police"},
    {Faction::Military, "Military"},
    {Faction::Rednecks, "Rednecks"},
    {Faction::Mafia, "Mafia"},
    {Faction::Yakuza, "Yakuza"},
    {Faction::Transformer, "Transformer"},
    {Faction::Boss, "Boss"},
    {Faction::CollectItemNPC, "CollectItemNPC"},
    {Faction::NPCFriendly, "NPCFriendly"},
    {Faction::NPCNeutral, "NPCNeutral"},
    {Faction::NPCHostile, "NPCHostile"},
    {Faction::Wanted, "Wanted"},
}};

// Whether a stored integer is one of the values above.
constexpr bool IsFaction(int32_t value) { return value >= 0 && value < int32_t(FactionNames.size()); }

constexpr std::string_view ToString(Faction f) {
    for (const auto& [value, name] : FactionNames)
        if (value == f) return name;
    return "";
}

}  // namespace Game::GlobalComponent
