#pragma once
// The firearm. For now what the holder and the body call; rays, cartridge, reloads and the
// shot effects come with the guns.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/object/Delegate.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"
#include "game/combat/Weapon.h"

namespace Game::Weapons {

class RangedWeapon : public Weapon {
public:
    Weapons::RangedWeaponType RangedWeaponType = Weapons::RangedWeaponType::None;
    ShotSFXType ShotSfx = ShotSFXType::None;
    std::shared_ptr<engine::AudioClip> RechargeSound;
    float FireKickPower = 0;
    // False: the cartridge refills without a reserve.
    bool IsFiniteAmmo = true;
    engine::Handle<engine::Transform> Muzzle;
    // Read by the aiming service: a muzzle ray pointing backwards is kept, not replaced by the camera's.
    bool IgnoreMuzzleDirection = false;
    bool IsRecharging = false;
    int32_t AmmoCartridgeCapacity = 1;
    int32_t AmmoOutOfCartridgeCount = 0;
    int32_t ammoInCartridgeCount = 0;
    // Stamina per shot for the player; above 0 the cartridge is counted in stamina.
    float EnergyCost = 0;
    engine::NotCopied<AttackEvent> AmmoChangedEvent;
    engine::NotCopied<AttackEvent> RechargeStartedEvent;
    // Raised after each ray; several listeners (the beam drawers) may be bound.
    engine::Delegate<void(Weapon*)> AfterAttackEvent;
    // Direction and hit point of the last ray; the point is zero when it hit nothing.
    engine::Vector3 LastHitDirectionVector;
    engine::Vector3 LastHitPosition;

    void Start() override;
    // Unbinds the holder's ammunition handlers.
    void DeInit() override;

    virtual int32_t AmmoInCartridgeCount() const { return ammoInCartridgeCount; }
    virtual void SetAmmoInCartridgeCount(int32_t count) { ammoInCartridgeCount = count; }
    // Reserve and cartridge together.
    virtual int32_t AmmoCount() const { return AmmoOutOfCartridgeCount + ammoInCartridgeCount; }
    // "cartridge / reserve", or the cartridge alone with endless ammunition.
    virtual std::string AmmoCountText() const;
    virtual RangedAttackState GetRangedAttackState();
    // Ends a reload at once.
    virtual void RechargeFinish();
    void PlayRechargeSound(engine::AudioSource* source) const { PlaySound(source, RechargeSound); }
};

// The eye beams: a second muzzle on the other eye.
class FireEyes : public RangedWeapon {
public:
    engine::Handle<engine::Transform> SecondMuzzle;
};

}  // namespace Game::Weapons
