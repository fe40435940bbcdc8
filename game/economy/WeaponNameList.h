/*
 * Gives each weapon a fixed number and pairs it with its text name. SyncStoredData walks the name
 * table and uses each text as the key of an old ownership flag, so changing a text makes that flag
 * unfindable and loses its refund.
 */
#pragma once
// The catalogue identity of a weapon (and of the abilities that kill like one).
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace Game::Shop {

// Weapons run from 0 to 25 without gaps; the negative values are entries that are not ordinary
// weapons, so a value must not be used as an array index unchecked.
enum class WeaponNameList : int32_t {
    SuperKick = -11,
    Ability = -10,
    Any = -2,
    None = -1,
    Axe = 0,
    Bat = 1,
    Baton = 2,
    Fists = 3,
    SmallKnife = 4,
    BattleAxe = 5,
    GolfClub = 6,
    Knife = 7,
    Glock = 8,
    Magnum = 9,
    DesertEagle = 10,
    Ak74 = 11,
    M4A1 = 12,
    PKM = 13,
    Shotgun = 14,
    ShortShotgun = 15,
    SPAS = 16,
    Uzi = 17,
    Launcher = 18,
    Blaster = 19,
    Lasergun = 20,
    Railgun = 21,
    FLASH = 22,
    RPG = 23,
    Minigun = 24,
    PlasmaBlades = 25,
};

// Search by the value in the pair, not by position: the four negative entries come first, so
// Glock, value 8, sits at index 12. Keep the size in step with the entries, since a missing one
// would leave a pair of value 0 with an empty name.
inline constexpr std::array<std::pair<WeaponNameList, std::string_view>, 30> WeaponNameListNames{{
    {WeaponNameList::SuperKick, "SuperKick"},
    {WeaponNameList::Ability, "Ability"},
    {WeaponNameList::Any, "Any"},
    {WeaponNameList::None, "None"},
    {WeaponNameList::Axe, "Axe"},
    {WeaponNameList::Bat, "Bat"},
    {WeaponNameList::Baton, "Baton"},
    {WeaponNameList::Fists, "Fists"},
    {WeaponNameList::SmallKnife, "SmallKnife"},
    {WeaponNameList::BattleAxe, "BattleAxe"},
    {WeaponNameList::GolfClub, "GolfClub"},
    {WeaponNameList::Knife, "Knife"},
    {WeaponNameList::Glock, "Glock"},
    {WeaponNameList::Magnum, "Magnum"},
    {WeaponNameList::DesertEagle, "DesertEagle"},
    {WeaponNameList::Ak74, "Ak74"},
    {WeaponNameList::M4A1, "M4A1"},
    {WeaponNameList::PKM, "PKM"},
    {WeaponNameList::Shotgun, "Shotgun"},
    {WeaponNameList::ShortShotgun, "ShortShotgun"},
    {WeaponNameList::SPAS, "SPAS"},
    {WeaponNameList::Uzi, "Uzi"},
    {WeaponNameList::Launcher, "Launcher"},
    {WeaponNameList::Blaster, "Blaster"},
    {WeaponNameList::Lasergun, "Lasergun"},
    {WeaponNameList::Railgun, "Railgun"},
    {WeaponNameList::FLASH, "FLASH"},
    {WeaponNameList::RPG, "RPG"},
    {WeaponNameList::Minigun, "Minigun"},
    {WeaponNameList::PlasmaBlades, "PlasmaBlades"},
}};

}  // namespace Game::Shop
