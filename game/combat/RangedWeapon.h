#pragma once
// The firearm: hitscan rays along the aim (a fan of pellets for a shotgun), a cartridge that
// reloads from a reserve after a delay, spread, trace, muzzle flash and the shot alarm.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/Vector3.h"
#include "engine/object/Delegate.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"
#include "game/combat/Weapon.h"

namespace Game::Character {
struct CastResult;
}

namespace Game::Weapons {

class JointAmmoContainer;

class RangedWeapon : public Weapon {
public:
    static constexpr float TimeToDisableBigGunModel = 1;

    Weapons::RangedWeaponType RangedWeaponType = Weapons::RangedWeaponType::None;
    // Its visible parts show only while it is used and for a second after.
    bool BigGun = false;
    ShotSFXType ShotSfx = ShotSFXType::None;
    // When set, each shot emits the shared trace effect.
    engine::Handle<engine::GameObject> Tracer;
    std::shared_ptr<engine::AudioClip> RechargeSound;
    int32_t ShotgunBulletsCount = 8;
    float RechargeDelay = 1;
    // Spread half-angle in degrees; 0 = none.
    float ScatterAngle = 0;
    float FireKickPower = 0;
    // False: the cartridge refills without a reserve.
    bool IsFiniteAmmo = true;
    // Radius of the alarm a shot of the player raises; 0 or less: none.
    float ShootAlarmRange = 10;
    // How far an NPC holding it opens fire.
    float RangedFireDistanceNPC = 15;
    engine::Handle<engine::Transform> Muzzle;
    // The player's shared reserve of this kind; none for other holders.
    engine::Handle<JointAmmoContainer> AmmoContainer;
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
    engine::NotCopied<AttackEvent> RechargeSuccessfullEvent;
    float LastGetStateTime = 0;
    float rechargeStartTime = 0;
    float maxScatterRadius = 0;
    // Raised after each ray; several listeners (the beam drawers) may be bound.
    engine::Delegate<void(Weapon*)> AfterAttackEvent;
    // Direction and hit point of the last ray; the point is zero when it hit nothing.
    engine::Vector3 LastHitDirectionVector;
    engine::Vector3 LastHitPosition;

    void Start() override;
    // Binds the player's shared reserve and loads an empty cartridge at once.
    void Init() override;
    // Unbinds the holder's ammunition handlers and empties the cartridge into the reserve.
    void DeInit() override;
    // The cartridge goes back into the reserve (saved for the default player's bullet guns).
    void Discharge();
    // The shared container's count when bound, else AmmoOutOfCartridgeCount.
    int32_t Reserve() const;
    void SetReserve(int32_t count);
    // The owner is the player's body.
    bool OwnedByPlayer() const;

    virtual int32_t AmmoInCartridgeCount() const;
    virtual void SetAmmoInCartridgeCount(int32_t count) { ammoInCartridgeCount = count; }
    // Stamina left for the player's energy gun.
    float PlayersStamina() const;
    // Reserve and cartridge together.
    virtual int32_t AmmoCount() const { return Reserve() + ammoInCartridgeCount; }
    // "cartridge / reserve", or the cartridge alone with endless ammunition.
    virtual std::string AmmoCountText() const;
    virtual RangedAttackState GetRangedAttackState();
    // The aim ray meets a body friendly to the owner: the owner must not fire.
    bool AimsAtFriend() const;
    // amount <= 0 spends (a bullet, or the energy cost); above 0 fills the reserve.
    virtual void ChangeAmmo(int32_t amount);
    bool IsCartridgeEmpty() const { return AmmoInCartridgeCount() <= 0; }
    // Starts a reload when none runs, there is something to load and room for it.
    void CheckRecharge();
    void RechargeStart();
    // Ends a reload at once.
    virtual void RechargeFinish();
    // Progress of the running reload, 0 to 1; 1 with no delay.
    float GetRechargeStatus() const;
    // False outside Shoot; else spends one bullet for the whole shot and raises PerformAttackEvent.
    bool PrepareAttack();
    // Spread offset across the muzzle's axes; zero without a ScatterAngle.
    engine::Vector3 GetScatterVector() const;

    // The player's shot through the crosshair.
    void Attack(Character::HitEntity* owner) override;
    // A shot along a direction, from the muzzle when there is one.
    void Attack(Character::HitEntity* owner, const engine::Vector3& direction) override;
    // Aimed at the victim's aim point.
    void Attack(Character::HitEntity* owner, Character::HitEntity* victim) override;
    // Rays per shot: the pellets of a shotgun, else one.
    int32_t RaysPerShot() const;
    void OnShootAlarm(Character::HitEntity* owner, Character::HitEntity* victim) const;
    void MakeShootTrace(const engine::Vector3& direction, float length) const;

    void Update() override;
    void OnDisable() override;
    void PlayRechargeSound(engine::AudioSource* source) const { PlaySound(source, RechargeSound); }

private:
    // Damage and hit sound for an enemy hit, then trace, last-hit record, AfterAttackEvent, alarm.
    void LandRay(Character::HitEntity* owner, const Character::CastResult& cast, const engine::Vector3& direction);
    void ShowBigGunParts(bool show);
};

// The eye beams: a second muzzle on the other eye.
class FireEyes : public RangedWeapon {
public:
    engine::Handle<engine::Transform> SecondMuzzle;
};

}  // namespace Game::Weapons
