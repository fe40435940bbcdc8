#pragma once
// Rockets and grenades: pooled bodies a launcher takes at its muzzle and throws; the first
// thing they strike takes the direct hit and a pooled explosion goes off where they are (the
// area grenade also leaves a damage area behind).
#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/DamageType.h"

namespace engine {
class Collision;
class ParticleSystem;
}  // namespace engine

namespace Game::Character {
class HitEntity;
}

namespace Game::Effects {
class EffectArea;
}

namespace Game::Weapons {

class Projectile : public engine::Behaviour {
public:
    // Its component is Explosion.
    engine::Handle<engine::GameObject> ExplosionPrefab;
    engine::Handle<engine::GameObject> Trail;
    float ExplosionRange = 10;
    float ExplosionDamage = 100;
    // Ballistic projectiles only.
    float ExplosionForce = 1000;
    float ProjectileDamage = 0;
    Character::DamageType HitDamageType = Character::DamageType::Explosion;
    float DefenceIgnorance = 0;

    virtual void onHit() = 0;
    virtual void Init(Character::HitEntity* owner) = 0;
    // -1 for either damage keeps the template's value.
    virtual void Init(Character::HitEntity* owner, float explosionMaxDamage, float projectileDamage,
                      Character::DamageType damageType, float damageReduction) = 0;
    virtual void DeInit() = 0;

    // Keeps the template's damages: what one launch gives serves that flight only.
    void Awake() override;

protected:
    void ShowTrail(bool show);
    // The kind and reduction of the direct hit, and the damages unless -1.
    void TakeValues(float explosionMaxDamage, float projectileDamage, Character::DamageType damageType,
                    float damageReduction);
    // A pooled explosion at the projectile's position.
    void Explode(Character::HitEntity* owner, float damage, float range, const float* force);
    static void ReturnToPool(engine::GameObject* object);

private:
    float ownExplosionDamage = 0;
    float ownProjectileDamage = 0;
    bool ownValuesKept = false;
};

class BallisticProjectile : public Projectile {
public:
    static constexpr const char* kCantAttackLayer = "Can'tAttack";

    // A particle template left behind after the impact.
    engine::Handle<engine::GameObject> DetachedTrail;
    float DetachedTrailLifeTime = 3;
    engine::Handle<engine::Rigidbody> rigidBody;
    engine::Handle<Character::HitEntity> currentOwner;
    float finalExplosionDamage = 0;
    float finalExplosionForce = 0;

    void onHit() override;
    void Init(Character::HitEntity* owner) override;
    void Init(Character::HitEntity* owner, float explosionMaxDamage, float projectileDamage,
              Character::DamageType damageType, float damageReduction) override;
    void DeInit() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    engine::GameObject* CurrentDetachedTrail() const { return detachedTrail.Get(); }

protected:
    // Damage on the struck entity, when it is one.
    void DirectHit(const engine::Collision& collision);
    void StopVelocities();

private:
    void DetachTrail(engine::GameObject* projectile);
    static void ClearTrail(engine::GameObject* trail);

    engine::Handle<engine::GameObject> detachedTrail;
};

class EffectAreaProjectile : public BallisticProjectile {
public:
    engine::Handle<engine::GameObject> AreaEffectPrefab;
    float ReturnToPoolDelay = 5;
    engine::Handle<engine::GameObject> effectArea;
    engine::Handle<Effects::EffectArea> effectAreaScript;

    void Init(Character::HitEntity* owner, float explosionMaxDamage, float projectileDamage,
              Character::DamageType damageType, float damageReduction) override;
    using BallisticProjectile::Init;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void DeInit() override;

private:
    // Set by the first impact of a flight: a second contact in the same step changes nothing.
    bool exploded = false;
};

}  // namespace Game::Weapons
