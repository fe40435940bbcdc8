/*
 * Defines the damage and hit-effect kinds as integer enums with fixed values, and beside each a
 * compile-time table that pairs its values with their names as text. The tables do not follow the
 * enums by themselves: a new enumerator needs its own row and a larger array size.
 */
#pragma once
// Kinds of damage a hit carries, and what a hit shows where it lands.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace Game::Character {

enum class DamageType : int32_t {
    Instant = 0,
    MeleeHit = 1,
    Bullet = 2,
    Explosion = 3,
    Water = 4,
    Collision = 5,
    Energy = 6,
};

inline constexpr std::array<std::pair<DamageType, std::string_view>, 7> DamageTypeNames{{
    {DamageType::Instant, "Instant"},
    {DamageType::MeleeHit, "MeleeHit"},
    {DamageType::Bullet, "Bullet"},
    {DamageType::Explosion, "Explosion"},
    {DamageType::Water, "Water"},
    {DamageType::Collision, "Collision"},
    {DamageType::Energy, "Energy"},
}};

enum class HitEffectType : int32_t {
    Blood = 0,
    Sparks = 1,
};

inline constexpr std::array<std::pair<HitEffectType, std::string_view>, 2> HitEffectTypeNames{{
    {HitEffectType::Blood, "Blood"},
    {HitEffectType::Sparks, "Sparks"},
}};

}  // namespace Game::Character
