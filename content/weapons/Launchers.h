#pragma once
// The hero's launchers, built by code: a rocket launcher whose rockets trail flame and leave a
// smoke trail behind, and an area-grenade launcher whose grenades leave a cloud of burning gas.
// Each is a template ("Prefab/Weapons/<name>") with a "Muzzle" child at its barrel's end; the
// player's heavy slots hold a copy each.
#include <string_view>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Game::Weapons {
class WeaponController;
}

namespace Content {

class Launchers {
public:
    static constexpr const char* kRocketLauncherName = "RocketLauncher";
    static constexpr const char* kGrenadeLauncherName = "GrenadeLauncher";
    static constexpr const char* kRocketLauncherTemplate = "Prefab/Weapons/RocketLauncher";
    static constexpr const char* kGrenadeLauncherTemplate = "Prefab/Weapons/GrenadeLauncher";
    static constexpr const char* kRocketTemplate = "Prefab/Projectiles/Rocket";
    static constexpr const char* kGrenadeTemplate = "Prefab/Projectiles/AreaGrenade";
    static constexpr const char* kSmokeTrailTemplate = "Prefab/Effects/RocketSmokeTrail";
    static constexpr const char* kGasAreaTemplate = "Prefab/Effects/BurningGas";
    static constexpr float kRocketSpeed = 45;
    static constexpr float kGasDuration = 6;

    // Idempotent; registers the explosion template too.
    static void RegisterTemplates();
    // A copy of each launcher, inactive, in a heavy slot of the holder.
    static void AddToSlots(engine::Transform& handPlaceholder, Game::Weapons::WeaponController& holder);
};

}  // namespace Content
