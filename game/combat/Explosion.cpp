/*
 * Runs a whole blast synchronously inside Init. The overloads funnel into the one taking damage
 * and range, which lends the caller's values to the fields, runs ExplosionProcess, then restores
 * the fields and gives the object back to the pool. ExplosionProcess writes the target point,
 * direction, force and damage of one collider at a time into the current... members, and Classify
 * picks the reaction. Shielded and the Explode... methods read those members instead of taking
 * them as arguments, so they are only meaningful for the collider being handled.
 */
#include "game/combat/Explosion.h"

#include <algorithm>
#include <cctype>

#include "engine/math/Random.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "game/combat/ExplosionSFX.h"
#include "game/core/PoolManager.h"
#include "game/npc/BodyPartDamageReciever.h"
#include "game/npc/HumanoidStatusNPC.h"
#include "game/npc/RagdollMark.h"
#include "game/npc/RagdollStatus.h"
#include "game/npc/RagdollWakeUper.h"
#include "game/player/HitEntity.h"
#include "game/player/Human.h"
#include "game/vehicles/DrivableTank.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/world/PseudoDynamicObject.h"

namespace Game::Effects {

using engine::Vector3;

namespace {
// Room for a blast in a crowded street without growing during play.
constexpr size_t kMaxBlastColliders = 512;

// Compares only the collider's own object; a child of an ignored object does not match.
bool IgnoredObject(std::span<engine::GameObject* const> ignore, const engine::GameObject* go) {
    return std::find(ignore.begin(), ignore.end(), go) != ignore.end();
}
}  // namespace

void Explosion::Init(Character::HitEntity* initiator, std::span<engine::GameObject* const> ignore) {
    Init(initiator, MaxDamage, ExplosionRange, ignore);
}

void Explosion::Init(Character::HitEntity* initiator, float maxDamage, float explosionRange, float explosionForce,
                     std::span<engine::GameObject* const> ignore) {
    // The overload called here has no force parameter, so the force travels through the field,
    // which gets its own value back afterwards.
    const float ownForce = MaxForce;
    MaxForce = explosionForce;
    Init(initiator, maxDamage, explosionRange, ignore);
    MaxForce = ownForce;
}

void Explosion::Init(Character::HitEntity* initiator, float maxDamage, float explosionRange,
                     std::span<engine::GameObject* const> ignore) {
    // The caller's values serve this blast; the next user of the pooled copy gets its own.
    const float ownDamage = MaxDamage, ownRange = ExplosionRange;
    explosionInitiator = initiator;
    currentMaxDamage = MaxDamage = maxDamage;
    ExplosionRange = explosionRange;
    ExplosionProcess(ignore);
    MaxDamage = ownDamage;
    ExplosionRange = ownRange;
    // The pooled object is reused, so a leftover entity list would make the next blast skip those
    // victims.
    explosionInitiator = nullptr;
    explodedEntities.clear();
    oldLayersList.clear();
    if (auto* pool = GlobalComponent::PoolManager::Existing()) pool->ReturnToPool(GetGameObject());
}

// The order matters for objects with several of these components: a body part that also counts as
// a HitEntity must be found as a body part first, or its hit would not reach the rerouted entity.
ExplodableTypes Explosion::Classify(const engine::Collider& collider) {
    const engine::GameObject* go = collider.GetGameObject();
    if (go->GetComponent<World::PseudoDynamicObject>()) return ExplodableTypes::PDO;
    if (go->GetComponent<NPC::BodyPartDamageReciever>()) return ExplodableTypes::BodyPartDMGReceiver;
    if (go->GetComponent<Character::HitEntity>()) return ExplodableTypes::HitEntity;
    if (go->GetComponent<NPC::RagdollMark>()) return ExplodableTypes::Ragdoll;
    return ExplodableTypes::None;
}

void Explosion::ExplosionProcess(std::span<engine::GameObject* const> ignore) {
    const Vector3 centre = GetTransform()->Position();
    if (ExplosionSFX* fx = ExplosionSFX::Instance()) fx->Emit(centre, ExplosionFxPrefab.Get());
    // Written as a negation so that NaN is refused along with zero and negatives; the fall-off
    // below divides by the range. The effect has already been asked for by then.
    if (!(ExplosionRange > 0)) {
        engine::Log::Errorf("{}: explosion range {} is not positive, nothing is hit", GetGameObject()->Name(),
                            ExplosionRange);
        return;
    }
    if (hits.size() < kMaxBlastColliders) hits.resize(kMaxBlastColliders);
    // Trigger volumes (sensors, zones) are no bodies: a wide one would take the blast from below.
    const int32_t count = engine::Physics::OverlapSphereNonAlloc(centre, ExplosionRange, hits, AffectedLayerMask,
                                                                 engine::QueryTriggerInteraction::Ignore);
    for (int32_t i = 0; i < count; ++i) {
        engine::Collider* collider = hits[size_t(i)];
        // A victim's reaction (a ragdoll swap, a pool return) may take later colliders away.
        if (!engine::Object::IsAlive(collider)) continue;
        engine::GameObject* go = collider->GetGameObject();
        if (IgnoredObject(ignore, go)) continue;
        // Measured to the near side of the bounds rather than to the object's origin, so large
        // objects are hit according to their closest part.
        currentTargetPos = collider->ClosestPointOnBounds(centre);
        const Vector3 toTarget = currentTargetPos - centre;
        currentDistance = toTarget.Magnitude();
        currentDirection = toTarget.Normalized();
        // Linear fall-off: with range 10, damage 100 and force 1000, a point 4 away gives k = 0.6,
        // so damage 60 and force 600.
        const float k = std::clamp(1 - currentDistance / ExplosionRange, 0.0f, 1.0f);
        currentForce = MaxForce * k;
        currentDamage = currentMaxDamage * k;
        switch (Classify(*collider)) {
            case ExplodableTypes::PDO:
                // Tested here because this branch calls neither ExplodeHitEntity nor
                // ExplodeRigidbody, which do their own shield test.
                if (!Shielded())
                    go->GetComponent<World::PseudoDynamicObject>()->ReplaceOnDynamic(
                        currentDirection * currentForce * ForceMultipliers.PDO, Vector3::Zero());
                break;
            case ExplodableTypes::BodyPartDMGReceiver: {
                // Several limbs can lead to the same body. The first unshielded one in query order
                // delivers the hit and sets its damage; a shielded limb is not recorded, so a
                // later exposed one still counts.
                Character::HitEntity* body = go->GetComponent<NPC::BodyPartDamageReciever>()->RerouteEntity.Get();
                if (body && !Protected(*body->GetGameObject())) ExplodeHitEntity(body, *collider);
                break;
            }
            case ExplodableTypes::HitEntity:
                ExplodeHitEntity(go->GetComponent<Character::HitEntity>(), *collider);
                break;
            case ExplodableTypes::Ragdoll: {
                if (auto* wake = go->GetComponentInChildren<NPC::RagdollWakeUper>(true)) wake->SetRagdollWakeUpStatus(false);
                ExplodeRigidbody(collider->AttachedRigidbody(), ForceMultipliers.ragdoll);
                break;
            }
            default: break;
        }
    }
    // Only the entries this blast filled need wiping; the rest are still null.
    std::fill(hits.begin(), hits.begin() + count, nullptr);
}

// A zero mask means nothing blocks and saves the line test. The answer depends on
// currentTargetPos, so that must be set for the current collider first.
bool Explosion::Shielded() const {
    return ExplosionBlockerLayerMask != 0 &&
           engine::Physics::Linecast(GetTransform()->Position(), currentTargetPos, ExplosionBlockerLayerMask,
                                     engine::QueryTriggerInteraction::Ignore);
}

// Both sides are lower-cased, so the tag "boss" also matches "BigBoss_01". An empty tag has to
// leave early because find would report it in every name. The cast to unsigned char keeps tolower
// defined for characters with negative values.
bool Explosion::Protected(const engine::GameObject& object) const {
    if (GodNameTag.empty()) return false;
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return s;
    };
    return lower(object.Name()).find(lower(GodNameTag)) != std::string::npos;
}

bool Explosion::AlreadyExploded(const Character::HitEntity* entity) const {
    return std::any_of(explodedEntities.begin(), explodedEntities.end(),
                       [entity](const engine::Handle<Character::HitEntity>& h) { return h.Get() == entity; });
}

void Explosion::ExplodeHitEntity(Character::HitEntity* entity, engine::Collider& collider) {
    if (!entity || !entity->IsActiveAndEnabled() || AlreadyExploded(entity) || Shielded() ||
        Protected(*entity->GetGameObject()))
        return;
    entity->OnHit(DamageType, explosionInitiator.Get(), currentDamage, currentTargetPos, currentDirection, 0);
    explodedEntities.emplace_back(entity);
    // OnHit may have destroyed the entity, so it is checked again before the casts below touch it.
    if (!ChangeHumanOnRagdoll || !engine::Object::IsAlive(entity)) return;
    // The upward unit is added after scaling, so it does not fade with distance: direction (1, 0,
    // 0), force 600 and multiplier 1 give (600, 1, 0).
    const Vector3 push = currentDirection * currentForce * ForceMultipliers.human + Vector3::Up();
    if (auto* human = dynamic_cast<Character::Human*>(entity)) {
        // Death is read after OnHit, so a human this hit has already marked dead is not replaced
        // here.
        if (!human->IsDead() && !human->RDExpInvul()) human->ReplaceOnRagdoll(true, push, false);
    } else if (auto* npc = dynamic_cast<NPC::HumanoidStatusNPC*>(entity)) {
        if (!npc->IsDead() && npc->Ragdollable) npc->ReplaceOnRagdoll(true, push);
    } else if (dynamic_cast<NPC::RagdollStatus*>(entity)) {
        engine::Rigidbody* body = entity->GetComponent<engine::Rigidbody>();
        // A ragdoll without a rigidbody on its own object is pushed through the body of the
        // collider that was struck.
        ExplodeRigidbody(body ? body : collider.AttachedRigidbody(), ForceMultipliers.ragdoll);
    } else if (auto* vehicle = dynamic_cast<Vehicle::VehicleStatus*>(entity)) {
        Vehicle::DrivableVehicle* root = vehicle->rootDrivableVehicle.Get();
        if (root) ExplodeVehicle(root->MainRigidbody(), dynamic_cast<Vehicle::DrivableTank*>(root) != nullptr);
    }
}

// Throws the vehicle away and up, and tips it about a horizontal axis across the blast direction.
// With direction (1, 0, 0), force 600, multiplier 1 and r = 0.5 the impulse is (600, 300, 0) and
// the torque (0, 0, -600) times the mass. The torque changes sign when the hit point lies below
// the blast. Mass scales only the torque, so the same push moves a heavier vehicle less.
void Explosion::ExplodeVehicle(engine::Rigidbody* body, bool tank) {
    if (!body) return;
    const float m = tank ? ForceMultipliers.hevyVehicle : ForceMultipliers.car;
    const float r = engine::Random::Range(0.3f, 1.0f);
    const Vector3 force = (currentDirection + Vector3::Up() * r) * currentForce * m;
    const float s = currentDirection.y < 0 ? 1.0f : -1.0f;
    const Vector3 torque = Vector3::Cross(currentDirection, Vector3::Up()) * s * currentForce * m * body->Mass();
    ExplodeRigidbody(body, force, torque);
}

void Explosion::ExplodeRigidbody(engine::Rigidbody* body, float factor) {
    ExplodeRigidbody(body, currentDirection * currentForce * factor, Vector3::Zero());
}

void Explosion::ExplodeRigidbody(engine::Rigidbody* body, const Vector3& force, const Vector3& torque) {
    // Common gate for ragdolls and vehicles; a mass of exactly MinMassToBeExploded is still
    // pushed.
    if (Shielded() || !body || body->Mass() < MinMassToBeExploded) return;
    body->AddForce(force, engine::ForceMode::Impulse);
    if (torque != Vector3::Zero()) body->AddTorque(torque, engine::ForceMode::Impulse);
}

}  // namespace Game::Effects
