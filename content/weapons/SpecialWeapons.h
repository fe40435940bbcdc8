#pragma once
// The player's special weapon: glowing plasma blades whose kill combos burst their damage,
// heal the player and speed him up, each effect with its own glow about the blades.
#include <cstdint>

namespace engine {
class Transform;
}

namespace Game::Weapons {
class MeleeWeapon;
class WeaponController;
}  // namespace Game::Weapons

namespace Content {

class SpecialWeapons {
public:
    static constexpr const char* kPlasmaBladesName = "PlasmaBlades";
    static constexpr float kPlasmaBladesDamage = 40;
    // The combo thresholds of the blades' effects.
    static constexpr int32_t kHealFrom = 1, kDamageFrom = 2, kSpeedFrom = 3;

    // The blades in hand with their combo controller, effects and glows; inactive.
    static Game::Weapons::MeleeWeapon* BuildPlasmaBlades(engine::Transform& placeholder);
    // A melee slot after the others holding the blades.
    static void AddToSlots(engine::Transform& handPlaceholder, Game::Weapons::WeaponController& holder);
};

}  // namespace Content
