#pragma once
// The launcher: a firearm that throws pooled projectiles from its muzzle instead of casting
// rays. At point-blank range nothing is launched and the blast goes off at the aim point.
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/RangedWeapon.h"

namespace Game::Weapons {

class Projectile;
class HomingProjectile;

class RangeWeaponProjectile : public RangedWeapon {
public:
    // Closer than this the shot explodes at the aim point.
    static constexpr float MinDistanceForShoot = 1;
    // How far the aim point lies along a camera ray that hits nothing.
    static constexpr float kFreeAimDistance = 100;

    engine::Handle<engine::GameObject> Projectile;
    float ProjectileSpeedRate = 50;
    // Upward bias added to the launch direction.
    float CurveRate = 0;
    // A carrier whose velocity the projectile inherits.
    engine::Handle<engine::Rigidbody> BaseRigidbody;

    void Attack(Character::HitEntity* owner) override;
    void Attack(Character::HitEntity* owner, const engine::Vector3& direction) override;
    using RangedWeapon::Attack;
    void HomingAttack(Character::HitEntity* owner, const engine::Vector3& targetPosition);
    void HomingAttack(Character::HitEntity* owner, Character::HitEntity* target);

    // The launch velocity for a direction, the carrier's velocity added.
    engine::Vector3 LaunchVelocity(const engine::Vector3& direction) const;

private:
    engine::Transform* LaunchPoint() const;
    // A pooled projectile at the muzzle with the muzzle's rotation; none without a pool or template.
    Weapons::Projectile* Take() const;
    HomingProjectile* TakeHoming() const;
    void PointBlank(Character::HitEntity* owner, Character::HitEntity* struck, const engine::Vector3& at,
                    const engine::Vector3& direction);
};

}  // namespace Game::Weapons
