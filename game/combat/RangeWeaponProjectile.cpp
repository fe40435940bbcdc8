/*
 * Turns an accepted attack into a pooled projectile thrown from the muzzle. The attacks start with
 * PrepareAttack, which spends the round, then Take or TakeHoming fetches a copy from the pool and
 * its Init receives the owner and the weapon's damage values. The camera-aimed Attack can branch
 * to PointBlank instead, which hits and explodes on the spot. As the round is paid for before the
 * pool is asked, a failed take still costs a shot.
 */
#include "game/combat/RangeWeaponProjectile.h"

#include "engine/object/Transform.h"
#include "engine/platform/Log.h"
#include "game/combat/Explosion.h"
#include "game/combat/HomingProjectile.h"
#include "game/combat/Projectile.h"
#include "game/combat/WeaponManager.h"
#include "game/core/PoolManager.h"
#include "game/player/HitEntity.h"
#include "game/player/TargetManager.h"
#include "game/quests/GameEventManager.h"

namespace Game::Weapons {

using engine::Vector3;

engine::Transform* RangeWeaponProjectile::LaunchPoint() const {
    return Muzzle.Get() ? Muzzle.Get() : const_cast<engine::Transform*>(GetTransform());
}

// The upward bias is added after normalising, so it raises the speed as well as the angle.
// Direction (0,0,1) with CurveRate 0.2 and rate 50 gives (0,10,50) before the carrier's velocity
// is added.
Vector3 RangeWeaponProjectile::LaunchVelocity(const Vector3& direction) const {
    const Vector3 base = BaseRigidbody.Get() ? BaseRigidbody.Get()->Velocity() : Vector3::Zero();
    return (direction.Normalized() + Vector3::Up() * CurveRate) * ProjectileSpeedRate + base;
}

Weapons::Projectile* RangeWeaponProjectile::Take() const {
    GlobalComponent::PoolManager* pool = GlobalComponent::PoolManager::Existing();
    engine::GameObject* prefab = Projectile.Get();
    if (!pool || !prefab) {
        engine::Log::Errorf("{}: no projectile to launch", GetGameObject()->Name());
        return nullptr;
    }
    const engine::Transform* muzzle = LaunchPoint();
    engine::GameObject* copy = pool->GetFromPool(prefab, muzzle->Position(), muzzle->Rotation());
    auto* projectile = copy ? copy->GetComponent<Weapons::Projectile>() : nullptr;
    // A copy without the component goes back to the pool here, since the caller gets null and
    // could not return it.
    if (!projectile && copy) {
        engine::Log::Errorf("{}: its projectile template has no projectile", GetGameObject()->Name());
        pool->ReturnToPool(copy);
    }
    return projectile;
}

HomingProjectile* RangeWeaponProjectile::TakeHoming() const {
    Weapons::Projectile* projectile = Take();
    auto* missile = dynamic_cast<HomingProjectile*>(projectile);
    // An empty Take has already logged its reason, so only a projectile of the wrong kind is
    // reported and handed back.
    if (projectile && !missile) {
        engine::Log::Errorf("{}: its projectile does not home", GetGameObject()->Name());
        if (auto* pool = GlobalComponent::PoolManager::Existing()) pool->ReturnToPool(projectile->GetGameObject());
    }
    return missile;
}

void RangeWeaponProjectile::PointBlank(Character::HitEntity* owner, Character::HitEntity* struck, const Vector3& at,
                                       const Vector3& direction) {
    // Damage and blast values are read from the template itself, since no projectile is taken from
    // the pool on this path.
    const engine::GameObject* prefab = Projectile.Get();
    const auto* templ = prefab ? prefab->GetComponent<Weapons::Projectile>() : nullptr;
    if (!templ) return;
    // The ray may have met something that is no HitEntity; then only the explosion can do harm.
    if (struck) {
        struck->OnHit(templ->HitDamageType, owner, templ->ProjectileDamage, at, direction, 0);
        WeaponManager::StampShotFrame();
    }
    GlobalComponent::PoolManager* pool = GlobalComponent::PoolManager::Existing();
    engine::GameObject* blast = templ->ExplosionPrefab.Get();
    engine::GameObject* copy = pool && blast ? pool->GetFromPool(blast, at, engine::Quaternion::Identity()) : nullptr;
    if (auto* explosion = copy ? copy->GetComponent<Effects::Explosion>() : nullptr)
        explosion->Init(owner, templ->ExplosionDamage, templ->ExplosionRange, templ->ExplosionForce, {});
}

void RangeWeaponProjectile::Attack(Character::HitEntity* owner) {
    if (!PrepareAttack()) return;
    Character::TargetManager* aim = Character::TargetManager::Instance();
    if (!aim) return;
    Vector3 direction;
    const Character::CastResult& cast = aim->ShootFromCamera(owner, GetScatterVector(), direction, AttackDistance, this, true);
    // The cast is a reference to the aiming service's record, so its fields are copied before
    // events and hits run code that may cast again.
    const bool hit = cast.TargetObject.Get() != nullptr;
    const float length = cast.RayLength;
    Character::HitEntity* struck = cast.HitEntity.Get();
    Vector3 target = cast.HitPosition;
    if (!hit) {
        const engine::Camera* camera = aim->Camera.Get();
        const Vector3 eye = camera ? camera->GetTransform()->Position() : LaunchPoint()->Position();
        // The free aim point is measured from the camera, not the muzzle, so a shot into the open
        // still converges on the crosshair.
        target = eye + direction * kFreeAimDistance;
    }
    if (auto* events = GlobalComponent::Qwest::GameEventManager::Existing()) events->Event.ShootEvent();
    // A hit at 0.6 explodes at once, one at exactly 1 is launched. A miss is launched whatever
    // length the cast reports.
    if (hit && length < MinDistanceForShoot) {
        PointBlank(owner, struck, target, direction);
        OnShootAlarm(owner, nullptr);
        return;
    }
    const engine::Transform* muzzle = LaunchPoint();
    Vector3 v = target - muzzle->Position();
    // Never backwards out of the muzzle.
    if (Vector3::Dot(v, muzzle->Forward()) < 0) v = direction;
    if (Weapons::Projectile* projectile = Take()) {
        if (auto* body = projectile->GetComponent<engine::Rigidbody>())
            body->AddForce(LaunchVelocity(v), engine::ForceMode::VelocityChange);
        projectile->Init(owner, -1, Damage, WeaponDamageType, DefenceIgnorence);
    }
    OnShootAlarm(owner, nullptr);
}

// Throws along the given direction as it is: no scatter, camera ray, point-blank test or
// ShootEvent.
void RangeWeaponProjectile::Attack(Character::HitEntity* owner, const Vector3& direction) {
    if (!PrepareAttack()) return;
    if (Weapons::Projectile* projectile = Take()) {
        if (auto* body = projectile->GetComponent<engine::Rigidbody>())
            body->AddForce(LaunchVelocity(direction), engine::ForceMode::VelocityChange);
        projectile->Init(owner, -1, Damage, WeaponDamageType, DefenceIgnorence);
    }
    OnShootAlarm(owner, nullptr);
}

void RangeWeaponProjectile::HomingAttack(Character::HitEntity* owner, const Vector3& targetPosition) {
    if (!PrepareAttack()) return;
    // No launch velocity is applied here, unlike in Attack; the missile gets its goal through
    // Init.
    if (auto* missile = TakeHoming())
        missile->Init(targetPosition, owner, -1, Damage, WeaponDamageType, DefenceIgnorence);
    OnShootAlarm(owner, nullptr);
}

// PrepareAttack stands first in the condition, so a shot at the owner costs a round yet launches
// nothing and raises no alarm.
void RangeWeaponProjectile::HomingAttack(Character::HitEntity* owner, Character::HitEntity* target) {
    // The shot is spent either way.
    if (!PrepareAttack() || target == owner) return;
    if (auto* missile = TakeHoming())
        missile->Init(target, owner, -1, Damage, WeaponDamageType, DefenceIgnorence);
    OnShootAlarm(owner, target);
}

}  // namespace Game::Weapons
