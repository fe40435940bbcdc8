#include "game/combat/RangedWeapon.h"

#include <algorithm>

namespace Game::Weapons {

void RangedWeapon::Start() {
    Weapon::Start();
    Archetype = WeaponArchetype::Ranged;
}

void RangedWeapon::DeInit() {
    AmmoChangedEvent = AttackEvent{};
    RechargeStartedEvent = AttackEvent{};
    Weapon::DeInit();
}

std::string RangedWeapon::AmmoCountText() const {
    if (!IsFiniteAmmo) return std::to_string(ammoInCartridgeCount);
    return std::to_string(ammoInCartridgeCount) + " / " + std::to_string(AmmoOutOfCartridgeCount);
}

RangedAttackState RangedWeapon::GetRangedAttackState() {
    if (IsOnCooldown()) return RangedAttackState::Idle;
    if (IsRecharging) return RangedAttackState::Recharge;
    return AmmoInCartridgeCount() > 0 ? RangedAttackState::Shoot : RangedAttackState::Idle;
}

void RangedWeapon::RechargeFinish() {
    IsRecharging = false;
    if (!IsFiniteAmmo) {
        ammoInCartridgeCount = AmmoCartridgeCapacity;
    } else {
        const int32_t n = std::clamp(AmmoOutOfCartridgeCount, 0, std::max(0, AmmoCartridgeCapacity - ammoInCartridgeCount));
        ammoInCartridgeCount += n;
        AmmoOutOfCartridgeCount -= n;
    }
    if (AmmoChangedEvent) AmmoChangedEvent(this);
}

}  // namespace Game::Weapons
