/*
 * Folds each initialised weapon's damage and attack delay into class-wide extremes, which
 * weaponExtremes sets back to 0.
 */
#include "game/economy/GameItemWeapon.h"

#include <algorithm>

#include "game/combat/Weapon.h"
#include "game/core/Singletons.h"

namespace Game::Items {

float GameItemWeapon::maxDamage = 0;
float GameItemWeapon::minAttackDelay = 0;

namespace {
struct WeaponExtremes final : GlobalComponent::ProcessState {
    void Reset() override { GameItemWeapon::maxDamage = GameItemWeapon::minAttackDelay = 0; }
} weaponExtremes;
}  // namespace

void GameItemWeapon::Init() {
    const Weapons::Weapon* weapon = Weapon.Get();
    if (!weapon) return;
    // A damage of 450 is recorded as 300.
    maxDamage = std::min(std::max(maxDamage, weapon->Damage), DamageLimit);
    // 0 stands for no delay recorded yet; a plain minimum would stay at 0. Delays of 0.5 and then
    // 0.2 leave 0.2.
    minAttackDelay = minAttackDelay == 0 ? weapon->AttackDelay : std::min(minAttackDelay, weapon->AttackDelay);
}

}  // namespace Game::Items
