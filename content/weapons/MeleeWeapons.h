#pragma once
// The player's melee weapons: the bare fists, one strike entry per punch and kick clip, each
// arming a trigger on the hand or foot that lands it; and a baseball bat swung two-handed,
// its strikes arming one trigger along the bat's barrel.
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
    static constexpr const char* kBatName = "Bat";
    static constexpr const char* kLimbTriggerName = "MeleeTrigger";
    static constexpr float kFistsDamage = 10;
    static constexpr float kFistsDelay = 0.5f;
    // About a fist's size; a foot's trigger is the same.
    static constexpr float kLimbTriggerRadius = 0.14f;
    // A bat hits harder and slower than a fist, and further: the barrel is 0.85 m from the hand.
    static constexpr float kBatDamage = 25;
    static constexpr float kBatDelay = 0.9f;
    static constexpr float kBatLength = 0.84f;

    // The fists under the placeholder (inactive until the holder takes them up), their
    // triggers on the body's limb bones.
    static Game::Weapons::MeleeWeapon* BuildFists(engine::GameObject& body, engine::Transform& placeholder);
    // Fists of a body without limb triggers of its own (an NPC's weapon kit): every strike
    // arms one trigger in the hand's placeholder; inactive.
    static Game::Weapons::MeleeWeapon* BuildHandFists(engine::Transform& placeholder);
    // The bat in the hand's placeholder, pointing out of the fist; inactive.
    static Game::Weapons::MeleeWeapon* BuildBat(engine::Transform& placeholder);
};

}  // namespace Content
