#pragma once
// The hero's guns, built by code: a pistol, an assault rifle, a pump shotgun, a minigun, a
// laser gun and the eye beams. Each is a template ("Prefab/Weapons/<name>") with its mesh and a
// "Muzzle" child; the player's slots hold a copy each, in the right hand (the eye beams on the
// head). The scene's "AmmoManager" holds the shared reserves of the kinds they use.
#include <array>
#include <cstdint>
#include <string_view>

#include "game/combat/WeaponTypes.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Game::Weapons {
class WeaponController;
}

namespace Content {

class MeshBuilder;

class RangedWeapons {
public:
    enum class Gun : int32_t { Pistol, AssaultRifle, Shotgun, Minigun, LaserGun, FireEyes, Count };
    static constexpr int32_t kGunCount = int32_t(Gun::Count);

    static constexpr const char* kMuzzleName = "Muzzle";
    static constexpr const char* kSecondMuzzleName = "SecondMuzzle";
    static constexpr const char* kEyesPlaceholder = "EyesPlaceholder";
    static constexpr const char* kLaserBeamTemplate = "Prefab/Weapons/LaserBeam";
    static constexpr const char* kAmmoManagerName = "AmmoManager";

    // Object name of a gun; also the last part of its template name.
    static std::string_view Name(Gun gun);
    static std::string_view TemplateName(Gun gun);
    // The slot kind each gun takes in the player's set, in the order of Gun.
    static Game::Weapons::WeaponSlotTypes SlotType(Gun gun);
    // The ammunition catalogue items the scene's reserves hold: ID, kind and stack.
    struct AmmoItem {
        int32_t id;
        Game::Weapons::AmmoTypes kind;
        int32_t stack;
        bool energy;
    };
    static const std::array<AmmoItem, 5>& AmmoItems();

    // The gun's mesh, origin at the grip, barrel along +z: submesh 0 dark metal, 1 the second
    // colour (wood, steel or the lens), 2 what glows.
    static MeshBuilder Mesh(Gun gun);
    // The templates; idempotent. Before any template that holds the guns is built.
    static void RegisterTemplates();
    // The gun slots after the fists and melee slots, a copy of each gun inactive in its slot.
    static void AddToSlots(engine::GameObject& body, engine::Transform& handPlaceholder,
                           Game::Weapons::WeaponController& holder);
    // The "AmmoManager" with a reserve per kind the guns use and the player's stamina for energy.
    // A profile that never held a kind starts with a few stacks of it.
    static engine::GameObject* AddAmmoManager();
};

}  // namespace Content
