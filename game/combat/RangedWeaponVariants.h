#pragma once
// Firearms that change one aspect: shots counted in the player's stamina, a barrel that must
// spin up first.
#include "engine/object/GameObject.h"
#include "game/combat/RangedWeapon.h"

namespace Game::Weapons {

class EnergyAmmoRangedWeapon : public RangedWeapon {
public:
    float EnergyPerShot = 1;

    int32_t AmmoInCartridgeCount() const override;
    int32_t AmmoCount() const override { return AmmoInCartridgeCount(); }
    std::string AmmoCountText() const override { return std::to_string(AmmoInCartridgeCount()); }
    void ChangeAmmo(int32_t amount) override;
    // Never starts a reload: empty means Idle.
    RangedAttackState GetRangedAttackState() override;
    // The cartridge stays and the notifications stay bound.
    void DeInit() override {}
};

class MinigunRangedWeapon : public RangedWeapon {
public:
    engine::Handle<engine::GameObject> RotatedObject;
    engine::Handle<engine::Transform> RotationAxisY;
    float RotateToShooting = 10;
    float CrankingCounter = 1;
    float currentRotateSpeed = 0;

    // Idle while spinning up.
    RangedAttackState GetRangedAttackState() override;
    void DeInit() override;
    // Turns the barrel and spins down a second after the last shot's delay.
    void FixedUpdate() override;
};

}  // namespace Game::Weapons
