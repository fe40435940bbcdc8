#pragma once
// A weapon whose attacks are animations: the body picks the strike, the animator plays it
// and the holder tells the weapon which one is playing. For now what the holder and the
// body call; the strike entries and damage triggers come with the melee weapons.
#include <cstdint>

#include "game/combat/Weapon.h"

namespace Game::Weapons {

class MeleeWeapon : public Weapon {
public:
    using MeleeWeaponType = Weapons::MeleeWeaponType;

    MeleeWeaponType MeleeType = MeleeWeaponType::Hand;

    MeleeWeapon() { Archetype = WeaponArchetype::Melee; }

    void Start() override;

    // The next strike (a MeleeAttackState value): Idle on cooldown, None without strikes.
    virtual int32_t GetMeleeAttackState();
    // The strike with that value has started playing.
    virtual void MeleeAttack(int32_t attackState);
    // Takes the player's attack-speed stat.
    virtual void UpdateStats(Character::HitEntity* player);

    // Melee damage always comes from the strike animations.
    void Attack(Character::HitEntity*) override {}
    void Attack(Character::HitEntity*, const engine::Vector3&) override {}
    void Attack(Character::HitEntity*, Character::HitEntity*) override {}
};

}  // namespace Game::Weapons
