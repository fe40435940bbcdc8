/*
 * Changes how two guns answer the base class's questions about ammunition and readiness: one pays
 * for shots with the player's stamina, the other must spin up first. PrepareAttack calls these
 * overrides, so the rest of the shot runs unchanged.
 */
#include "game/combat/RangedWeaponVariants.h"

#include <cmath>

#include "engine/object/Time.h"
#include "game/economy/StatsManager.h"

namespace Game::Weapons {

int32_t EnergyAmmoRangedWeapon::AmmoInCartridgeCount() const {
    // A zero cost would divide by zero: such a gun keeps its own cartridge count.
    if (!OwnedByPlayer() || EnergyPerShot <= 0) return ammoInCartridgeCount;
    return static_cast<int32_t>(std::trunc(PlayersStamina() / EnergyPerShot));
}

void EnergyAmmoRangedWeapon::ChangeAmmo(int32_t amount) {
    // An owner other than the player spends nothing. Zero or more is added to the cartridge
    // itself, not to the reserve as in the base class.
    if (amount < 0 && WeaponOwner()) {
        if (OwnedByPlayer())
            if (Shop::StatsManager* stats = Shop::StatsManager::Instance()) stats->stamina.Change(-EnergyPerShot);
    } else {
        ammoInCartridgeCount = AmmoInCartridgeCount() + amount;
    }
    if (AmmoChangedEvent) AmmoChangedEvent(this);
}

// Unlike the base check, this neither looks for friends in the line of fire nor starts a reload.
RangedAttackState EnergyAmmoRangedWeapon::GetRangedAttackState() {
    LastGetStateTime = engine::Time::GetTime();
    if (IsOnCooldown()) return RangedAttackState::Idle;
    if (IsRecharging) return RangedAttackState::Recharge;
    return AmmoInCartridgeCount() > 0 ? RangedAttackState::Shoot : RangedAttackState::Idle;
}

RangedAttackState MinigunRangedWeapon::GetRangedAttackState() {
    LastGetStateTime = engine::Time::GetTime();
    if (currentRotateSpeed <= RotateToShooting) {
        currentRotateSpeed += engine::Time::FixedDeltaTime() * CrankingCounter;
        // Renewed on each spin-up call, which also holds off the slowdown in FixedUpdate.
        lastAttackTime = engine::Time::GetTime();
        return RangedAttackState::Idle;
    }
    return RangedWeapon::GetRangedAttackState();
}

void MinigunRangedWeapon::DeInit() {
    AmmoChangedEvent = AttackEvent{};
    RechargeStartedEvent = AttackEvent{};
    Discharge();
    Weapon::DeInit();
    currentRotateSpeed = 0;
}

void MinigunRangedWeapon::FixedUpdate() {
    if (currentRotateSpeed <= 0) return;
    if (engine::GameObject* barrel = RotatedObject.Get()) {
        engine::Transform* t = barrel->GetTransform();
        if (const engine::Transform* axis = RotationAxisY.Get())
            t->Rotate(axis->Up(), currentRotateSpeed, engine::Space::World);
        else
            t->Rotate(engine::Vector3::Right(), currentRotateSpeed, engine::Space::Self);
    }
    // Slowing begins one second after AttackDelay has passed without a shot or spin-up. Once the
    // speed is back at RotateToShooting or below, firing needs a new spin-up.
    if (engine::Time::GetTime() - lastAttackTime > AttackDelay + 1)
        currentRotateSpeed -= engine::Time::FixedDeltaTime() * CrankingCounter;
}

}  // namespace Game::Weapons
