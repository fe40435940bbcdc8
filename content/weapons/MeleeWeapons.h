#pragma once
// The bare fists: one strike entry per punch and kick clip, each arming a trigger on the
// hand or foot that lands it.
namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Game::Weapons {
class MeleeWeapon;
}

namespace Content {

class MeleeWeapons {
public:
    static constexpr const char* kFistsName = "Fists";
    static constexpr const char* kLimbTriggerName = "MeleeTrigger";
    static constexpr float kFistsDamage = 10;
    static constexpr float kFistsDelay = 0.5f;
    // About a fist's size; a foot's trigger is the same.
    static constexpr float kLimbTriggerRadius = 0.14f;

    // The fists under the placeholder (inactive until the holder takes them up), their
    // triggers on the body's limb bones.
    static Game::Weapons::MeleeWeapon* BuildFists(engine::GameObject& body, engine::Transform& placeholder);
};

}  // namespace Content
