#pragma once
// The body's weapon holder. For now the pass-through the humanoid body calls and what it
// reads of the current weapon; without a weapon the body fights with its fists (melee).
#include <cstdint>

#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "game/combat/AttackState.h"
#include "game/combat/WeaponArchetype.h"

namespace Game::Weapons {
class Weapon;
}

namespace Game::Character {
class HitEntity;
}

namespace Game::Weapons {

class WeaponController : public engine::Behaviour {
public:
    virtual void Aim(bool) {}
    virtual void Hold() {}
    virtual void Attack() {}
    virtual void Attack(Character::HitEntity*) {}
    virtual void Attack(const engine::Vector3&) {}
    virtual bool HasCurrentWeapon() const { return false; }
    // The weapon in hand; none for the bare fists.
    virtual Weapon* CurrentWeapon() const { return nullptr; }
    // Melee without a weapon.
    virtual WeaponArchetype CurrentArchetype() const { return WeaponArchetype::Melee; }
    virtual RangedWeaponType CurrentRangedWeaponType() const { return RangedWeaponType::None; }
    virtual RangedAttackState CurrentRangedAttackState() const { return RangedAttackState::Idle; }
    virtual MeleeWeaponType CurrentMeleeType() const { return MeleeWeaponType::Hand; }
    virtual bool CurrentWeaponOnCooldown() const { return false; }
    virtual MeleeAttackState CurrentMeleeAttackState() const { return MeleeAttackState::Idle; }
    // The current weapon object's name ("Fists" for the bare hands).
    virtual bool CurrentWeaponIsFists() const { return true; }
    virtual bool CurrentWeaponHasAmmo() const { return true; }
    virtual bool ActivateWeaponByType(WeaponArchetype) { return false; }
    virtual void ActivateFists() {}
    virtual void CheckReloadOnWakeUp() {}
    virtual void Initialization() {}
    // The current weapon's DeInit, so a loaded cartridge goes back to the reserve.
    virtual void Deinitialization() {}
    virtual void UpdatePlayerStats() {}
};

}  // namespace Game::Weapons
