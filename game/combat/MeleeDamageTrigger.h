#pragma once
// The trigger volume on a striking hand, foot or blade: armed only inside a strike's window,
// it hits each body that reaches it once per window.
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"

namespace engine {
class Collider;
}

namespace Game::Character {
class HitEntity;
}

namespace Game::Weapons {

class MeleeWeapon;

class MeleeDamageTrigger : public engine::Behaviour {
public:
    bool DebugLog = false;
    engine::Handle<engine::Collider> DamageTrigger;
    // Mirrors the weapon's damage; the hit itself takes it from the weapon through the holder.
    float Damage = 0;
    engine::Handle<Character::HitEntity> owner;
    engine::Handle<MeleeWeapon> parentWeapon;
    std::vector<engine::Handle<Character::HitEntity>> hitedObjectsList;

    void Init(MeleeWeapon* weapon);
    // Arming forgets the previous window's victims.
    void SetAttackStatus(bool status);
    bool IsArmed() const;

    void OnTriggerEnter(engine::Collider& other) override;

    // The body a collider stands for: a body part or ragdoll piece gives its whole body.
    static Character::HitEntity* VictimOf(engine::Collider& collider);

private:
    bool AlreadyHit(const Character::HitEntity* victim) const;
    bool MayHit(const Character::HitEntity* self, const Character::HitEntity* victim) const;
};

}  // namespace Game::Weapons
