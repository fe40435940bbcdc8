#pragma once
// The attack part of the movement controller's input record, built by the body from its
// current weapon.
#include <cstdint>

namespace Game::Weapons {

// None -2, Idle -1, then the strikes.
enum class MeleeAttackState : int32_t { None = -2, Idle = -1 };
enum class RangedAttackState : int32_t { None = -1, Idle = 0, Shoot = 1, Recharge = 2, ShootInFriendly = 3 };
// None -1, then the firearm kinds.
enum class RangedWeaponType : int32_t { None = -1 };
// Hand 0, then the melee weapon kinds.
enum class MeleeWeaponType : int32_t { Hand = 0 };

struct AttackState {
    Weapons::MeleeAttackState MeleeAttackState = Weapons::MeleeAttackState::None;
    Weapons::RangedAttackState RangedAttackState = Weapons::RangedAttackState::None;
    Weapons::RangedWeaponType RangedWeaponType = Weapons::RangedWeaponType::None;
    Weapons::MeleeWeaponType MeleeWeaponType = Weapons::MeleeWeaponType::Hand;
    bool Aim = false;
    bool CanAttack = false;
};

}  // namespace Game::Weapons
