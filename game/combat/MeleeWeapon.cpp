#include "game/combat/MeleeWeapon.h"

namespace Game::Weapons {

void MeleeWeapon::Start() {
    Weapon::Start();
    Archetype = WeaponArchetype::Melee;
}

int32_t MeleeWeapon::GetMeleeAttackState() {
    return int32_t(IsOnCooldown() ? MeleeAttackState::Idle : MeleeAttackState::None);
}

void MeleeWeapon::MeleeAttack(int32_t) {}

void MeleeWeapon::UpdateStats(Character::HitEntity*) {}

}  // namespace Game::Weapons
