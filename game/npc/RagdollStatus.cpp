/*
 * Carries health and damage for a limp body and decides when it may get up. Init puts receivers on
 * the listed bones, hits arrive in OnHit, and the health lost or a death is passed through the
 * wake-up component to the character the body stands for. A timed routine compares bone speeds
 * with a limit and reports rest to that same component. Init must come first, as it sets the limit
 * and fills the lists; DeInit empties them and stops the routine.
 */
#include "game/npc/RagdollStatus.h"

#include <algorithm>

#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/ForceMode.h"
#include "game/core/EntityManager.h"
#include "game/core/PoolManager.h"
#include "game/npc/RagdollDamageReciever.h"
#include "game/player/Human.h"

namespace Game::NPC {

using engine::Vector3;
using GlobalComponent::EntityManager;
using GlobalComponent::PoolManager;

void RagdollStatus::Init(float maxHp, float currentHp, const Character::Defence& defence,
                         engine::GameObject* rootObject, GlobalComponent::Faction faction) {
    mainRootObject = engine::Handle<engine::GameObject>(rootObject);
    EntityManager::Instance().RegisterLivingRagdoll(this);
    wakeUper = engine::Handle<RagdollWakeUper>(GetComponent<RagdollWakeUper>());
    Health.Setup(currentHp, maxHp);
    Defence = defence;
    Dead = false;
    deathReported = false;
    Faction = faction;
    const RagdollWakeUper* wake = wakeUper.Get();
    // IsPlayer reads a handle that RagdollWakeUper::Init fills before it calls this method, so
    // that order must stay. With the default limits a bone moving at 2 keeps an NPC down but not a
    // player, whose limit is 3.
    canNotWakeUpSpeed = wake && wake->IsPlayer() ? canNotWakeUpSpeedPlayer : canNotWakeUpSpeedNPC;
    if (Character::CharacterWaterSensor* sensor = WaterSensor.Get()) sensor->Init(this);
    if (!rootObject) return;
    // Gathered once until DeInit clears the flag, so a repeated Init does not add the same bodies
    // twice.
    if (!rigidbodiesGathered) {
        for (engine::Rigidbody* body : rootObject->GetComponentsInChildren<engine::Rigidbody>(true))
            rigidbodies.emplace_back(body);
        rigidbodiesGathered = true;
    }
    damageRecievers.clear();
    for (const auto& h : rigidbodies) {
        engine::Rigidbody* body = h.Get();
        if (!body) continue;
        engine::GameObject* bone = body->GetGameObject();
        const std::string& name = bone->Name();
        if (std::find(SourcedBonesNames.begin(), SourcedBonesNames.end(), name) == SourcedBonesNames.end()) continue;
        RagdollDamageReciever* r = bone->GetComponent<RagdollDamageReciever>();
        // A receiver already on the bone is reused, so a repeated Init does not add a second one.
        if (!r) r = bone->AddComponent<RagdollDamageReciever>();
        r->RdStatus = engine::Handle<RagdollStatus>(this);
        r->Faction = Faction;
        r->SetNPCShootVectorOffset(Vector3::Zero());
        r->rootParent = engine::Handle<engine::Transform>(rootObject->GetTransform());
        r->collisionDamage = collisionDamage;
        r->DamageMultiplier = name == "Bip001 Head" ? HeadDamageMultiplier : DefaultDamageMultiplier;
        damageRecievers.emplace_back(r);
        if (name == "Bip001 Spine" && BoneSource.Get()) {
            PoolManager* pool = PoolManager::Existing();
            engine::GameObject* sensor = pool ? pool->GetFromPool(BoneSource.Get()) : nullptr;
            // Without a sensor copy the remaining bones are left as they are.
            if (!sensor) break;
            sensor->GetTransform()->SetParent(bone->GetTransform(), false);
            sensor->GetTransform()->SetLocalPosition(Vector3::Zero());
            sensor->GetTransform()->SetLocalRotation(engine::Quaternion::Identity());
            r->RecieverSensor = engine::Handle<engine::GameObject>(sensor);
        }
    }
}

void RagdollStatus::DeInit() {
    PoolManager* pool = PoolManager::Existing();
    for (const auto& h : damageRecievers) {
        RagdollDamageReciever* r = h.Get();
        if (!r) continue;
        // The receiver holds the handle to its sensor, so the sensor goes back to the pool before
        // the receiver is destroyed.
        if (pool && r->RecieverSensor.Get()) pool->ReturnToPool(r->RecieverSensor.Get());
        r->RdStatus.Reset();
        engine::Destroy(r);
    }
    damageRecievers.clear();
    rigidbodies.clear();
    rigidbodiesGathered = false;
    if (restCheck) StopRoutine(restCheck);
    restCheck = {};
    EntityManager::Instance().UnregisterRagdoll(this);
}

void RagdollStatus::CheckWakeUpAbility() {
    if (!GetGameObject()->ActiveInHierarchy()) return;
    // Stopping the old routine keeps a single check running and starts its one-second wait afresh.
    if (restCheck) StopRoutine(restCheck);
    restCheck = StartRoutine(RestCheck());
}

// Takes a lost receiver as still, and an empty list gives true, which is why RestCheck tests for
// emptiness first.
bool RagdollStatus::AtRest() const {
    for (const auto& h : damageRecievers) {
        RagdollDamageReciever* r = h.Get();
        if (!r || r->GetGameObject()->Name() == SourcedBonesNames[0]) continue;
        if (r->Magnitude() > canNotWakeUpSpeed) return false;
    }
    return true;
}

engine::Routine RagdollStatus::RestCheck() {
    co_await engine::WaitForSeconds{BeginCheckWakeUpAbilityTime};
    for (;;) {
        // Looked up again in each round, since the component can be gone after a wait.
        RagdollWakeUper* wake = wakeUper.Get();
        // A dead ragdoll lies for good.
        if (damageRecievers.empty() || !wake || Dead) co_return;
        if (AtRest()) {
            wake->SetRagdollWakeUpStatus(true);
            co_return;
        }
        wake->TryWakeup();
        co_await engine::WaitForSeconds{CheckWakeUpAbilityPeriod};
    }
}

// A null appliedBodyPart matches nothing, and the bodies then share the plain force; otherwise a
// force of 4 becomes 6 on the hit one.
void RagdollStatus::ApplyForce(engine::Rigidbody* appliedBodyPart, const Vector3& force) {
    for (const auto& h : rigidbodies) {
        engine::Rigidbody* body = h.Get();
        if (!body) continue;
        body->AddForce(body == appliedBodyPart ? force * ToSpecificBodyForceCounter : force,
                       engine::ForceMode::VelocityChange);
    }
}

void RagdollStatus::OnHit(Character::DamageType damageType, Character::HitEntity* owner, float damage,
                          const Vector3& hitPos, const Vector3& hitVector, float defenceReduction) {
    RagdollWakeUper* wake = wakeUper.Get();
    if (wake)
        if (Character::HitEntity* main = wake->OriginHitEntity()) main->KilledByAbillity = KilledByAbillity;
    // Read before the base call, since the hit itself may set Dead and the killing hit must still
    // be passed on.
    const bool reached = !Dead && !Immortal;
    HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
    // What the ragdoll lost after its defence, so that the body's health stays in step.
    if (wake && reached) wake->OnHealthChange(LastDamage);
}

void RagdollStatus::OnDie() {
    Dead = true;
    RagdollWakeUper* wake = wakeUper.Get();
    if (!wake) return;
    Character::HitEntity* main = wake->OriginHitEntity();
    if (main) {
        main->KilledByAbillity = KilledByAbillity;
        main->Die(LastHitOwner.Get());
    }
    // The player's death is its own to finish.
    if (auto* human = dynamic_cast<Character::Human*>(main); human && human->IsPlayer()) return;
    // Leads back into DeInit of this status, unless the ragdoll has already been ended.
    wake->DeInitRagdoll(true, true, false);
}

void RagdollStatus::Drowning(float waterDepth, float) {
    if (RagdollWakeUper* wake = wakeUper.Get()) wake->Drowning(waterDepth);
    // A body already dead is not killed a second time.
    if (Dead) return;
    OnDie();
    // OnDie may have emptied the rigidbodies list through DeInit, so the bodies are fetched from
    // the root again.
    if (engine::GameObject* root = mainRootObject.Get())
        for (engine::Rigidbody* body : root->GetComponentsInChildren<engine::Rigidbody>(true)) {
            body->SetVelocity(Vector3::Zero());
            body->SetAngularVelocity(Vector3::Zero());
        }
}

}  // namespace Game::NPC
