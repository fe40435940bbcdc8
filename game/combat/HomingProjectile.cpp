/*
 * Flies a pooled projectile either unguided or along two legs, first to a waypoint near the launch
 * and then to a target or fixed point. The Init overloads choose the mode through flags that
 * FixedUpdate reads each physics step, with Advance doing the guided movement. The collider starts
 * disabled and is enabled once the projectile is clear of its start. A collision then leads
 * through onHit to the explosion and to DeInit, which resets the state and returns the object to
 * the pool.
 */
#include "game/combat/HomingProjectile.h"

#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/npc/BodyPartDamageReciever.h"
#include "game/player/HitEntity.h"

namespace Game::Weapons {

using engine::Vector3;

void HomingProjectile::FindParts() {
    if (!rigidbody.Get()) rigidbody = GetComponent<engine::Rigidbody>();
    if (!sphereCollider.Get()) sphereCollider = GetComponent<engine::SphereCollider>();
}

void HomingProjectile::EnableCollider(bool on) {
    if (engine::SphereCollider* c = sphereCollider.Get()) c->SetEnabled(on);
}

void HomingProjectile::Init(Character::HitEntity* owner) { Init(owner, 0, -1, Character::DamageType::Explosion, 0); }

void HomingProjectile::Init(Character::HitEntity* owner, float, float projectileDamage, Character::DamageType damageType,
                            float damageReduction) {
    FindParts();
    ShowTrail(true);
    startPosition = GetTransform()->Position();
    currentOwner = owner;
    // The explosion keeps its damage; -1 keeps the template's hit damage here too: taken as is it
    // would heal whoever is struck.
    TakeValues(-1, projectileDamage, damageType, damageReduction);
    currentTargetPos = startPosition + FirstPoint;
    homingStep = 0;
    // FixedUpdate tests isSimple first and returns, so the other two flags steer nothing while it
    // is set.
    havePosition = homingToFirstPos = isSimple = true;
    EnableCollider(false);
}

void HomingProjectile::GuidedInit(Character::HitEntity* owner, float explosionMaxDamage, float projectileDamage,
                                  Character::DamageType damageType, float damageReduction) {
    currentOwner = owner;
    TakeValues(explosionMaxDamage, projectileDamage, damageType, damageReduction);
    FindParts();
    ShowTrail(true);
    const engine::Transform* t = GetTransform();
    startPosition = t->Position();
    // The offset follows the projectile's own axes here, while the unguided Init adds it in world
    // axes. With FirstPoint (0, 2, 5), a projectile at the origin whose forward is (1, 0, 0) and
    // up (0, 1, 0) gets the waypoint (5, 2, 0).
    currentTargetPos = startPosition + t->Right() * FirstPoint.x + t->Up() * FirstPoint.y + t->Forward() * FirstPoint.z;
    homingStep = 0;
    homingToFirstPos = true;
    homingToTarget = isSimple = false;
    // Its collider waits for the end of the first leg.
    EnableCollider(false);
}

void HomingProjectile::Init(const Vector3& position, Character::HitEntity* owner, float explosionMaxDamage,
                            float projectileDamage, Character::DamageType damageType, float damageReduction) {
    // Must come first: it resets the leg, and the lines after it choose where the second leg goes.
    GuidedInit(owner, explosionMaxDamage, projectileDamage, damageType, damageReduction);
    endPosition = position;
    havePosition = true;
    haveTarget = false;
}

void HomingProjectile::Init(Character::HitEntity* target, Character::HitEntity* owner, float explosionMaxDamage,
                            float projectileDamage, Character::DamageType damageType, float damageReduction) {
    GuidedInit(owner, explosionMaxDamage, projectileDamage, damageType, damageReduction);
    // A body part is swapped for the entity it reroutes to, so the flight aims at the whole body;
    // a part without one stays the target.
    if (auto* part = dynamic_cast<NPC::BodyPartDamageReciever*>(target); part && part->RerouteEntity.Get())
        target = part->RerouteEntity.Get();
    currentTarget = target;
    haveTarget = target != nullptr;
    havePosition = false;
}

// Places the projectile by distance travelled since startPosition, not by adding to its current
// position, so each new leg must reset both startPosition and homingStep. At Speed 20 and a step
// of 0.02 s it gains 0.4, which on a leg of length 8 is t = 0.05.
bool HomingProjectile::Advance(const Vector3& to, float reach) {
    homingStep += engine::Time::DeltaTime() * Speed;
    const float length = Vector3::Distance(startPosition, to);
    // A leg of no length is travelled at once.
    const float t = length > 1e-6f ? homingStep / length : 1.0f;
    engine::Transform* self = GetTransform();
    self->SetPosition(Vector3::Lerp(startPosition, to, t));
    if (engine::Rigidbody* body = rigidbody.Get()) {
        // The position is set directly, so any velocity left from physics would add movement of
        // its own.
        body->SetVelocity(Vector3::Zero());
        body->SetAngularVelocity(Vector3::Zero());
    }
    return Vector3::Distance(self->Position(), to) <= reach;
}

void HomingProjectile::FixedUpdate() {
    engine::Transform* self = GetTransform();
    if (isSimple) {
        if (Vector3::Distance(self->Position(), startPosition) >= kSimpleArmDistance) EnableCollider(true);
        return;
    }
    if (homingToFirstPos) {
        const Vector3 waypoint = currentTargetPos;
        // There is no direction to look in when both points coincide.
        if (waypoint != self->Position()) self->LookAt(waypoint);
        if (Advance(waypoint, kWaypointReach)) {
            homingToFirstPos = false;
            homingToTarget = true;
            startPosition = self->Position();
            homingStep = 0;
            EnableCollider(true);
        }
        return;
    }
    if (!homingToTarget) return;
    if (haveTarget) {
        const Character::HitEntity* target = currentTarget.Get();
        if (!target) {
            // The target is gone: finish the flight at the last aim point.
            haveTarget = false;
            havePosition = true;
            // If the target vanished before the second leg's first step, this is still the
            // waypoint.
            endPosition = currentTargetPos;
            return;
        }
        currentTargetPos = target->GetTransform()->Position() + target->NPCShootVectorOffset();
        // The result is ignored: coming close to a target ends nothing, and the flight goes on
        // until a collision.
        Advance(currentTargetPos, 0);
        if (currentTargetPos != self->Position()) self->LookAt(currentTargetPos);
        return;
    }
    if (havePosition) {
        if (endPosition != self->Position()) self->LookAt(endPosition);
        // Once the point is reached the flag drops, and later steps no longer move the projectile.
        if (Advance(endPosition, kPointReach)) havePosition = false;
    }
}

void HomingProjectile::OnCollisionEnter(const engine::Collision& collision) {
    const engine::Collider* struck = collision.GetCollider();
    if (auto* entity = struck ? struck->GetGameObject()->GetComponent<Character::HitEntity>() : nullptr) {
        // A collision without contact points falls back to the projectile's own position and a
        // zero normal.
        const Vector3 point = collision.ContactCount() > 0 ? collision.GetContact(0).point : GetTransform()->Position();
        const Vector3 normal = collision.ContactCount() > 0 ? collision.GetContact(0).normal : Vector3::Zero();
        entity->OnHit(Character::DamageType::Explosion, currentOwner.Get(), ProjectileDamage, point, normal, 0);
    }
    // Runs whatever was struck, so walls set off the blast too.
    onHit();
}

void HomingProjectile::onHit() {
    // The owner has to be read before DeInit clears it.
    Explode(currentOwner.Get(), ExplosionDamage, ExplosionRange, nullptr);
    DeInit();
}

void HomingProjectile::DeInit() {
    ShowTrail(false);
    if (engine::Rigidbody* body = rigidbody.Get()) {
        body->SetVelocity(Vector3::Zero());
        body->SetAngularVelocity(Vector3::Zero());
    }
    EnableCollider(false);
    ReturnToPool(GetGameObject());
    // With every flag down FixedUpdate does nothing until the next Init.
    homingToFirstPos = homingToTarget = haveTarget = havePosition = isSimple = false;
    currentOwner = nullptr;
    currentTarget = nullptr;
}

}  // namespace Game::Weapons
