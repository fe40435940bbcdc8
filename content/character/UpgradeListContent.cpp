/*
 * Builds the table of player stat values by upgrade level and returns it as an UpgradeList. Every
 * row ties a text name and a StatsList key to six values, where the position in the row is the
 * level.
 */
#include "content/character/UpgradeListContent.h"

#include <vector>

namespace Content {

// Reading a row: BulletsDefence at level 3 is 0.85, so a hit of 100 would let 85 through.
// SuperFlySprintStaminaCost starts at 0.4 instead of 1 and halves to 0.2 by level 5. The three
// SpecialStat rows hold 1 throughout, so raising their level changes no value. Keep six values in
// each row, since a shorter one would have no entry for the top level.
Game::Shop::UpgradeList PlayerUpgradeList() {
    using S = Game::Shop::StatsList;
    using Game::Shop::StatsMas;
    // Gauges in points, rates per second, the rest factors on the base tuning (1 = as tuned;
    // below 1 where less is better: spread, costs, damage let through).
    const std::vector<StatsMas> entries = {
        {"Health", S::Health, {100, 125, 150, 175, 200, 250}},
        {"HealthRegeneration", S::HealthRegeneration, {0.5f, 0.75f, 1, 1.5f, 2, 3}},
        {"Stamina", S::Stamina, {100, 120, 140, 160, 180, 200}},
        {"StaminaRegeneration", S::StaminaRegeneration, {1, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f}},
        {"DrivingMaxSpeed", S::DrivingMaxSpeed, {1, 1.05f, 1.1f, 1.15f, 1.2f, 1.25f}},
        {"CarAcceleration", S::CarAcceleration, {1, 1.05f, 1.1f, 1.15f, 1.2f, 1.25f}},
        {"MeleeWeaponDamage", S::MeleeWeaponDamage, {1, 1.2f, 1.4f, 1.6f, 1.8f, 2}},
        {"MeleeWeaponAttackSpeed", S::MeleeWeaponAttackSpeed, {1, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f}},
        {"ScatterBullets", S::ScatterBullets, {1, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f}},
        {"SpecialWeaponDamage", S::SpecialWeaponDamage, {1, 1.2f, 1.4f, 1.6f, 1.8f, 2}},
        {"SpecialWeaponStaminaCost", S::SpecialWeaponStaminaCost, {1, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f}},
        {"SuperFlySpeedMult", S::SuperFlySpeedMult, {1, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f}},
        {"SuperFlySprintStaminaCost", S::SuperFlySprintStaminaCost, {0.4f, 0.36f, 0.32f, 0.28f, 0.24f, 0.2f}},
        {"ExplosionDamageMult", S::ExplosionDamageMult, {1, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f}},
        {"ExplosionForceMult", S::ExplosionForceMult, {1, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f}},
        {"BulletsDefence", S::BulletsDefence, {1, 0.95f, 0.9f, 0.85f, 0.8f, 0.75f}},
        {"EnergyDefence", S::EnergyDefence, {1, 0.95f, 0.9f, 0.85f, 0.8f, 0.75f}},
        {"ExplosionsDefence", S::ExplosionsDefence, {1, 0.95f, 0.9f, 0.85f, 0.8f, 0.75f}},
        {"SpecialStat1", S::SpecialStat1, {1, 1, 1, 1, 1, 1}},
        {"SpecialStat2", S::SpecialStat2, {1, 1, 1, 1, 1, 1}},
        {"SpecialStat3", S::SpecialStat3, {1, 1, 1, 1, 1, 1}},
        {"CarHealth", S::CarHealth, {1, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f}},
    };
    // The list is built from the finished table, so new rows belong above this point.
    return Game::Shop::UpgradeList(entries);
}

}  // namespace Content
