/*
 * Carries a pooled projectile through one flight: Init sets its values and activates it, the first
 * accepted collision deals the direct hit and spawns a pooled explosion, and DeInit clears the
 * flight's state and returns it to the pool. Because copies are reused, each launch must reset
 * what the last one changed. The detached trail leaves the projectile through a callback that the
 * pool runs on return. The area grenade follows the same path but also leaves a damage area, which
 * DeInit hands back after a delay.
 */
#include "game/combat/Projectile.h"

#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/ParticleSystem.h"
#include "engine/platform/Log.h"
#include "game/combat/EffectArea.h"
#include "game/combat/Explosion.h"
#include "game/combat/WeaponManager.h"
#include "game/core/PoolManager.h"
#include "game/economy/StatsManager.h"
#include "game/player/HitEntity.h"
#include "game/player/Player.h"
#include "game/vehicles/VehicleSource.h"

namespace Game::Weapons {

using engine::GameObject;
using engine::Vector3;
using GlobalComponent::PoolManager;

void Projectile::ShowTrail(bool show) {
    if (GameObject* trail = Trail.Get(); trail && trail->ActiveSelf() != show) trail->SetActive(show);
}

void Projectile::Awake() {
    ownExplosionDamage = ExplosionDamage;
    ownProjectileDamage = ProjectileDamage;
    ownValuesKept = true;
}

// With a template damage of 100, a launch given 250 deals 250, and a later launch of the same copy
// given -1 is back to 100.
void Projectile::TakeValues(float explosionMaxDamage, float projectileDamage, Character::DamageType damageType,
                            float damageReduction) {
    // A launch can come before Awake, and the template's values must be kept before the lines
    // below overwrite them.
    if (!ownValuesKept) Awake();
    HitDamageType = damageType;
    DefenceIgnorance = damageReduction;
    // -1 means the template's value, not whatever the last launch of this pooled copy left.
    ExplosionDamage = explosionMaxDamage != -1 ? explosionMaxDamage : ownExplosionDamage;
    ProjectileDamage = projectileDamage != -1 ? projectileDamage : ownProjectileDamage;
}

void Projectile::ReturnToPool(GameObject* object) {
    // The pool runs the before-return callbacks while the object is still active.
    PoolManager* pool = PoolManager::Existing();
    // With no pool, or one that does not take the object, it is switched off so that it still
    // leaves the scene.
    if (!pool || !pool->ReturnToPool(object)) object->SetActive(false);
}

void Projectile::Explode(Character::HitEntity* owner, float damage, float range, const float* force) {
    PoolManager* pool = PoolManager::Existing();
    GameObject* prefab = ExplosionPrefab.Get();
    if (!pool || !prefab) return;
    GameObject* copy = pool->GetFromPool(prefab, GetTransform()->Position(), engine::Quaternion::Identity());
    auto* explosion = copy ? copy->GetComponent<Effects::Explosion>() : nullptr;
    if (!explosion) {
        engine::Log::Errorf("{}: its explosion template has no explosion", GetGameObject()->Name());
        // A copy without the component is of no use here but is still borrowed, so it goes back to
        // the pool.
        if (copy) pool->ReturnToPool(copy);
        return;
    }
    // A null force, as the area grenade passes, selects the Init that takes none.
    if (force) explosion->Init(owner, damage, range, *force, {});
    else explosion->Init(owner, damage, range, {});
}

void BallisticProjectile::Init(Character::HitEntity* owner) { Init(owner, 0, -1, Character::DamageType::Explosion, 0); }

void BallisticProjectile::Init(Character::HitEntity* owner, float explosionMaxDamage, float projectileDamage,
                               Character::DamageType damageType, float damageReduction) {
    currentOwner = owner;
    TakeValues(explosionMaxDamage, projectileDamage, damageType, damageReduction);
    // The player's multipliers go into these per-flight copies: 100 damage with a multiplier of
    // 1.5 explodes for 150, while ExplosionDamage stays 100. TakeValues must have run first.
    finalExplosionDamage = ExplosionDamage;
    finalExplosionForce = ExplosionForce;
    if (dynamic_cast<Character::Player*>(owner)) {
        if (const Shop::StatsManager* stats = Shop::StatsManager::Instance()) {
            finalExplosionDamage *= stats->GetPlayerStat(Shop::StatsList::ExplosionDamageMult);
            finalExplosionForce *= stats->GetPlayerStat(Shop::StatsList::ExplosionForceMult);
        }
    }
    if (!rigidBody.Get()) rigidBody = GetComponent<engine::Rigidbody>();
    ShowTrail(true);
    if (!GetGameObject()->ActiveSelf()) GetGameObject()->SetActive(true);
    GameObject* templ = DetachedTrail.Get();
    PoolManager* pool = PoolManager::Existing();
    if (!templ || !pool) return;
    GameObject* trail = pool->GetFromPool(templ);
    if (!trail) return;
    // Parented without keeping its world position, then zeroed, so the trail sits exactly on the
    // projectile wherever the pool had left it.
    trail->GetTransform()->SetParent(GetTransform(), false);
    trail->GetTransform()->SetLocalPosition(Vector3::Zero());
    trail->GetTransform()->SetLocalRotation(engine::Quaternion::Identity());
    if (auto* ps = trail->GetComponent<engine::ParticleSystem>()) ps->Play();
    detachedTrail = trail;
    // The trail is a child of the projectile, so it has to be let go before the projectile is
    // pooled, or it would vanish with it at the impact.
    pool->AddBeforeReturnEvent(GetGameObject(), GlobalComponent::PoolEventProcessor::PoolEvent(
                                                    this, &BallisticProjectile::DetachTrail));
}

void BallisticProjectile::DetachTrail(GameObject*) {
    GameObject* trail = detachedTrail.Get();
    // Cleared at once, so a second call finds no trail and does nothing.
    detachedTrail = nullptr;
    PoolManager* pool = PoolManager::Existing();
    if (!trail || !pool) return;
    // Keeps its world position, so the trail stays at the point of impact while its remaining
    // particles fade.
    trail->GetTransform()->SetParent(nullptr, true);
    if (auto* ps = trail->GetComponent<engine::ParticleSystem>()) ps->Stop();
    // Particles are wiped only when the trail itself goes back, DetachedTrailLifeTime seconds
    // later, so its next user starts without old ones.
    pool->AddBeforeReturnEvent(trail, &BallisticProjectile::ClearTrail);
    pool->ReturnToPoolWithDelay(trail, DetachedTrailLifeTime);
}

void BallisticProjectile::ClearTrail(GameObject* trail) {
    if (auto* ps = trail ? trail->GetComponent<engine::ParticleSystem>() : nullptr) ps->Clear();
}

// A pooled body would otherwise carry its last speed and spin into the next launch.
void BallisticProjectile::StopVelocities() {
    if (engine::Rigidbody* body = rigidBody.Get()) {
        body->SetVelocity(Vector3::Zero());
        body->SetAngularVelocity(Vector3::Zero());
    }
}

void BallisticProjectile::DeInit() {
    ShowTrail(false);
    StopVelocities();
    currentOwner = nullptr;
    WeaponManager::ResetShotFrame();
    // Comes last because it runs DetachTrail and may deactivate the object.
    ReturnToPool(GetGameObject());
}

void BallisticProjectile::DirectHit(const engine::Collision& collision) {
    const engine::Collider* struck = collision.GetCollider();
    auto* entity = struck ? struck->GetGameObject()->GetComponent<Character::HitEntity>() : nullptr;
    // Scenery takes no direct hit, but the caller still sets off the explosion.
    if (!entity) return;
    // A collision without contacts falls back to the projectile's position and a zero normal.
    const Vector3 point = collision.ContactCount() > 0 ? collision.GetContact(0).point : GetTransform()->Position();
    const Vector3 normal = collision.ContactCount() > 0 ? collision.GetContact(0).normal : Vector3::Zero();
    entity->OnHit(HitDamageType, currentOwner.Get(), ProjectileDamage, point, normal, DefenceIgnorance);
}

void BallisticProjectile::OnCollisionEnter(const engine::Collision& collision) {
    if (!GetGameObject()->ActiveInHierarchy()) return;
    const engine::Collider* struck = collision.GetCollider();
    if (!struck) return;
    static const int32_t cantAttack = engine::LayerMask::NameToLayer(kCantAttackLayer);
    // NameToLayer gives -1 for an unknown name; the range check then turns this filter off.
    if (cantAttack >= 0 && struck->GetGameObject()->Layer() == cantAttack) return;
    if (struck->GetGameObject()->GetComponent<Vehicle::VehicleSource>()) return;
    WeaponManager::StampShotFrame();
    // Must precede onHit, whose DeInit clears the owner that the damage is credited to.
    DirectHit(collision);
    onHit();
}

void BallisticProjectile::onHit() {
    Explode(currentOwner.Get(), finalExplosionDamage, ExplosionRange, &finalExplosionForce);
    DeInit();
}

void EffectAreaProjectile::Init(Character::HitEntity* owner, float explosionMaxDamage, float projectileDamage,
                                Character::DamageType damageType, float damageReduction) {
    // A pooled copy still has this set from its last burst and would ignore its next impact.
    exploded = false;
    BallisticProjectile::Init(owner, explosionMaxDamage, projectileDamage, damageType, damageReduction);
}

void EffectAreaProjectile::OnCollisionEnter(const engine::Collision& collision) {
    // A grenade touching two things in one step bursts once.
    if (exploded) return;
    exploded = true;
    DirectHit(collision);
    // Read before DeInit clears it; the explosion and the area both need it.
    Character::HitEntity* owner = currentOwner.Get();
    Explode(owner, ExplosionDamage, ExplosionRange, nullptr);
    PoolManager* pool = PoolManager::Existing();
    GameObject* prefab = AreaEffectPrefab.Get();
    GameObject* area = pool && prefab ? pool->GetFromPool(prefab, GetTransform()->Position(), engine::Quaternion::Identity())
                                      : nullptr;
    if (area) {
        Vector3 up = collision.Impulse().Normalized();
        // A collision with no impulse gives no direction, so the area stands upright.
        if (up == Vector3::Zero()) up = Vector3::Up();
        area->GetTransform()->LookAt(Vector3::Zero(), up);
        effectArea = area;
        effectAreaScript = area->GetComponent<Effects::EffectArea>();
        if (Effects::EffectArea* script = effectAreaScript.Get()) script->Activate(owner);
    }
    DeInit();
}

void EffectAreaProjectile::DeInit() {
    ShowTrail(false);
    StopVelocities();
    currentOwner = nullptr;
    PoolManager* pool = PoolManager::Existing();
    // The area outlives the grenade: with an EffectDuration of 10 and the default delay of 5 it
    // returns after 15 s, or after 5 s if it has no script. A grenade put away without bursting
    // has no area, so this is skipped.
    if (GameObject* area = effectArea.Get(); area && pool) {
        const Effects::EffectArea* script = effectAreaScript.Get();
        pool->ReturnToPoolWithDelay(area, (script ? script->EffectDuration : 0) + ReturnToPoolDelay);
    }
    // Forgotten here so that the next flight of this copy cannot return the same area again.
    effectArea = nullptr;
    effectAreaScript = nullptr;
    ReturnToPool(GetGameObject());
}

}  // namespace Game::Weapons
