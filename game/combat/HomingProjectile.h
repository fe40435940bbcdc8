#pragma once
// A missile that flies a path of its own: first to a waypoint beside the launch point, then
// on to an entity (re-aimed every step) or to a point where it stops. Thrown plainly it
// flies under physics. Its contact collider stays off until it is clear of its launcher.
#include "engine/math/Vector3.h"
#include "engine/object/Handle.h"
#include "engine/physics/SphereCollider.h"
#include "game/combat/Projectile.h"

namespace Game::Weapons {

class HomingProjectile : public Projectile {
public:
    // How far a plain throw flies before its collider comes on.
    static constexpr float kSimpleArmDistance = 1.2f;
    static constexpr float kWaypointReach = 0.1f;
    static constexpr float kPointReach = 0.01f;

    // The first waypoint, relative to the launch point.
    engine::Vector3 FirstPoint;
    // Metres per second along the path.
    float Speed = 10;
    float homingStep = 0;
    engine::Handle<engine::Rigidbody> rigidbody;
    engine::Handle<Character::HitEntity> currentOwner;
    engine::Vector3 currentTargetPos;
    engine::Vector3 endPosition;
    engine::Vector3 startPosition;
    engine::Handle<Character::HitEntity> currentTarget;
    bool homingToFirstPos = false;
    bool homingToTarget = false;
    bool haveTarget = false;
    bool havePosition = false;
    bool isSimple = false;
    engine::Handle<engine::SphereCollider> sphereCollider;

    void onHit() override;
    void Init(Character::HitEntity* owner) override;
    // The plain throw ("simple" mode).
    void Init(Character::HitEntity* owner, float explosionMaxDamage, float projectileDamage,
              Character::DamageType damageType, float damageReduction) override;
    void Init(Character::HitEntity* target, Character::HitEntity* owner, float explosionMaxDamage,
              float projectileDamage, Character::DamageType damageType, float damageReduction);
    void Init(const engine::Vector3& position, Character::HitEntity* owner, float explosionMaxDamage,
              float projectileDamage, Character::DamageType damageType, float damageReduction);
    void DeInit() override;

    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void GuidedInit(Character::HitEntity* owner, float explosionMaxDamage, float projectileDamage,
                    Character::DamageType damageType, float damageReduction);
    void FindParts();
    void EnableCollider(bool on);
    // One step along startPosition -> to; true once within reach of it.
    bool Advance(const engine::Vector3& to, float reach);
};

}  // namespace Game::Weapons
