/*
 * Filters the hits a humanoid NPC takes and swaps its body for a pooled ragdoll when it falls or
 * dies. ReplaceOnRagdoll copies the pose and the hit's speed, hides the body and then branches: a
 * survivor gets a wake-up component that receives its health, a corpse gets a mark and a timed
 * return. currentRagdoll ties the methods together: while it is set no second ragdoll is made, and
 * OnDie stops the wake-up instead of building another. It is cleared when that ragdoll returns to
 * the pool or the body is reset by DeInit.
 */
#include "game/npc/HumanoidStatusNPC.h"

#include "game/npc/BaseNPC.h"

#include <algorithm>

#include "engine/object/Transform.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "game/core/PoolManager.h"
#include "game/npc/FactionsManager.h"
#include "game/npc/RagdollDrowning.h"
#include "game/npc/RagdollMark.h"
#include "game/npc/RagdollPose.h"
#include "game/npc/RagdollWakeUper.h"
#include "game/player/PlayerDieManager.h"

namespace Game::NPC {

using engine::Vector3;
using GlobalComponent::Faction;
using GlobalComponent::FactionsManager;
using GlobalComponent::PoolManager;

int32_t HumanoidStatusNPC::SmallDynamicLayerNumber = -1;

HumanoidStatusNPC::HumanoidStatusNPC() = default;

void HumanoidStatusNPC::Awake() {
    BaseStatusNPC::Awake();
    // Shared by all instances and looked up by the first one to wake; -1 stands for not yet known.
    if (SmallDynamicLayerNumber == -1) SmallDynamicLayerNumber = engine::LayerMask::NameToLayer("SmallDynamic");
}

NPC::RagdollWakeUper* HumanoidStatusNPC::CurrentWakeUper() const { return currentWakeUper.Get(); }

void HumanoidStatusNPC::Init() {
    BaseStatusNPC::Init();
    if (Character::CharacterWaterSensor* sensor = WaterSensor.Get()) sensor->Init(this);
}

void HumanoidStatusNPC::DeInit() {
    BaseStatusNPC::DeInit();
    // The body is reused: left set, this would give the next life's ragdoll a RagdollDrowning on
    // dry land.
    IsInWater = false;
    // A dead ragdoll may lie on after the body went back: the next life starts without it.
    currentRagdoll.Reset();
    currentWakeUper.Reset();
}

void HumanoidStatusNPC::OnHit(Character::DamageType damageType, Character::HitEntity* owner, float damage,
                              const Vector3& hitPos, const Vector3& hitVector, float defenceReduction) {
    FactionsManager* factions = FactionsManager::Existing();
    // A hit without an owner, such as the one from Drowning, skips these filters and goes straight
    // to the damage.
    if (owner) {
        // Works without a FactionsManager too, and also stops hits between two NoneFaction
        // entities, which GetRelations would call Neutral.
        if (owner->Faction == Faction) return;
        if (factions && factions->GetRelations(owner->Faction, Faction) == GlobalComponent::Relations::Friendly)
            return;
        if (OnlyPlayAtk && owner->Faction != Faction::Player) return;
        // After the filters, so an ignored hit is no crime, and before the damage, because a fatal
        // hit sends the body back to the pool and the victim has to be registered before that.
        if (owner->Faction == Faction::Player && factions) factions->PlayerAttackHuman(this);
    }
    BaseStatusNPC::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
}

void HumanoidStatusNPC::OnDie() {
    // Tested here as well as in the base, since the crime and the ragdoll come before the base
    // call and must not happen twice.
    if (deathReported) return;
    const Character::HitEntity* killer = LastHitOwner.Get();
    // A kill counts whatever the victim's faction, and in addition to the crime PlayerAttackHuman
    // may have counted for the first hit.
    if (killer && killer->Faction == Faction::Player)
        if (FactionsManager* factions = FactionsManager::Existing()) factions->CommitedACrime();
    // Comes before the base death, which returns the body to the pool: ReplaceOnRagdoll gives up
    // on an inactive body. If the NPC already lies as a ragdoll, only its wake-up is ended.
    if (!currentRagdoll.Get()) ReplaceOnRagdoll(false);
    else if (NPC::RagdollWakeUper* wake = currentWakeUper.Get()) wake->DeInitRagdoll(true, false, false);
    BaseStatusNPC::OnDie();
}

void HumanoidStatusNPC::Drowning(float waterHight, float drowningDamageCounter) {
    IsInWater = true;
    // Stored first: the hit that drowns the NPC floats its ragdoll at this surface.
    LastWaterHeight = waterHight;
    OnHit(Character::DamageType::Water, nullptr, DeductedHpForDrowning * drowningDamageCounter, Vector3::Zero(),
          Vector3::Zero(), 0);
}

void HumanoidStatusNPC::OnCollisionReaction(const engine::Collision*) {
    if (Ragdollable) ReplaceOnRagdoll(!Dead);
}

void HumanoidStatusNPC::ReplaceOnRagdoll(bool canWakeUp) {
    engine::GameObject* ragdoll = nullptr;
    ReplaceOnRagdoll(canWakeUp, ragdoll);
}

void HumanoidStatusNPC::ReplaceOnRagdoll(bool canWakeUp, const Vector3& forceVector) {
    engine::GameObject* ragdoll = nullptr;
    ReplaceOnRagdoll(canWakeUp, ragdoll);
    // Null when the swap was refused, for example because a ragdoll already exists. The impulse
    // then has no target; otherwise it adds to the start velocity given during the swap.
    if (!ragdoll) return;
    engine::Transform* bone = ragdoll->GetTransform()->Find(kRagdollHipsPath);
    engine::Rigidbody* body = bone ? bone->GetGameObject()->GetComponent<engine::Rigidbody>() : nullptr;
    if (body) body->AddForce(forceVector, engine::ForceMode::Impulse);
}

// Zero or negative health means no waking up. Pass a real float: an int would be ambiguous between
// this overload and the bool one.
void HumanoidStatusNPC::ReplaceOnRagdoll(float health, engine::GameObject*& initedRagdoll) {
    ReplaceOnRagdoll(health > 0, initedRagdoll);
}

void HumanoidStatusNPC::ReplaceOnRagdoll(bool canWakeUp, engine::GameObject*& initedRagdoll) {
    // Cleared first, so every early return below reports that no ragdoll was made.
    initedRagdoll = nullptr;
    if (!Ragdoll.Get() || currentRagdoll.Get()) return;
    // A body already out of play (in the pool, or lying as a ragdoll) has no pose to give.
    if (!GetGameObject()->ActiveInHierarchy()) return;
    PoolManager* pool = PoolManager::Existing();
    engine::GameObject* prefab = Ragdoll.Get();
    // Only a final death may use the ragdoll chosen by damage type; one that wakes up again, or a
    // transformer, keeps its own prefab.
    if (!canWakeUp && !IsTransformer)
        if (const Character::PlayerDieManager* die = Character::PlayerDieManager::Instance())
            if (engine::GameObject* specific = die->GetSpecificRagdoll(LastDamageType)) prefab = specific;
    engine::Transform* self = GetTransform();
    // A missing pool also ends in the test below, so later uses of pool need no check.
    engine::GameObject* rd = pool ? pool->GetFromPool(prefab, self->Position(), self->Rotation()) : nullptr;
    if (!rd) {
        engine::Log::Error("Current ragdoll for object " + GetGameObject()->Name() + " not inited!");
        return;
    }
    currentRagdoll = engine::Handle<engine::GameObject>(rd);
    pool->AddBeforeReturnEvent(rd, GlobalComponent::PoolEventProcessor::PoolEvent(this, &HumanoidStatusNPC::OnRagdollReturn));
    rd->GetTransform()->SetPositionAndRotation(self->Position(), self->Rotation());

    // Limits the launch speed, and overwrites LastDamage itself. With a VelocityTreshold of 100
    // and a VelocityReduction of 10, a damage of 300 counts as 100 and the speed is LastHitVector
    // times 10. It must be set before the pose copy, which takes it as an argument.
    LastDamage = std::min(LastDamage, VelocityTreshold);
    ragdollStartVelocity = LastHitVector * (LastDamage / VelocityReduction);

    // Inactive during the copy, so the bodies are not simulated in a half-copied pose.
    rd->SetActive(false);
    CopyTransformRecurse(PoseSource(), rd->GetTransform());
    rd->SetActive(true);
    // Activation brings bodies back at rest: the hit's speed goes on now.
    for (engine::Rigidbody* body : rd->GetComponentsInChildren<engine::Rigidbody>()) body->SetVelocity(ragdollStartVelocity);
    rd->GetTransform()->SetParent(nullptr, true);
    initedRagdoll = rd;
    GetGameObject()->SetActive(false);

    engine::Transform* hips = rd->GetTransform()->Find(kRagdollHipsPath);
    if (IsInWater) {
        auto* drowning = rd->AddComponent<RagdollDrowning>();
        drowning->Init(hips, LastWaterHeight);
        // The ragdoll is pooled: without the removal its next user would keep this component.
        pool->AddBeforeReturnEvent(rd, GlobalComponent::PoolEventProcessor::PoolEvent(drowning, &RagdollDrowning::RemoveOnReturn));
    }
    if (canWakeUp) {
        if (!RagdollWakeUper.Get()) return;
        // A reused ragdoll may still carry a wake-up component, even an inactive one; another is
        // taken from the pool only if none is found.
        NPC::RagdollWakeUper* wake = rd->GetComponentInChildren<NPC::RagdollWakeUper>(true);
        if (!wake && hips) {
            wake = pool->GetFromPool<NPC::RagdollWakeUper>(RagdollWakeUper.Get());
            if (wake) {
                wake->GetTransform()->SetParent(hips, false);
                wake->GetTransform()->SetLocalPosition(Vector3::Zero());
                wake->GetTransform()->SetLocalRotation(engine::Quaternion::Identity());
            }
        }
        if (!wake) {
            engine::Log::Error(GetGameObject()->Name() + ": the ragdoll gets no wake-up component");
            return;
        }
        currentWakeUper = engine::Handle<NPC::RagdollWakeUper>(wake);
        wake->Init(GetGameObject(), Health.Max, Health.Current, Defence, Faction);
        return;
    }
    // The mark may remain from an earlier use, so it is added only when absent. With a
    // RagdollDestroyTime of 0 or less no return is scheduled here.
    if (hips && !hips->GetGameObject()->GetComponent<RagdollMark>()) hips->GetGameObject()->AddComponent<RagdollMark>();
    if (RagdollDestroyTime > 0) pool->ReturnToPoolWithDelay(rd, RagdollDestroyTime);
}

void HumanoidStatusNPC::OnRagdollReturn(engine::GameObject* ragdoll) {
    // An old corpse can return after DeInit, when the body already has a newer ragdoll; that one
    // must not be forgotten.
    if (currentRagdoll.Get() != ragdoll) return;
    currentRagdoll.Reset();
    currentWakeUper.Reset();
}

engine::Transform* HumanoidStatusNPC::PoseSource() {
    if (const NPC::BaseNPC* npc = BaseNPC.Get())
        if (engine::GameObject* model = npc->RootModel.Get()) return model->GetTransform();
    // Without an authored model: whichever object holds the skeleton.
    engine::Transform* self = GetTransform();
    // Looks at this object, then at its direct children only, and falls back to this object.
    if (self->Find("metarig")) return self;
    for (int32_t i = 0; i < self->ChildCount(); ++i)
        if (self->GetChild(i)->Find("metarig")) return self->GetChild(i);
    return self;
}

void HumanoidStatusNPC::CopyTransformRecurse(engine::Transform* source, engine::Transform* ragdoll) {
    CopyPoseRecurse(source, ragdoll, SmallDynamicLayerNumber, ragdollStartVelocity);
}

engine::Transform* HumanoidStatusNPC::GetRagdollHips() const {
    engine::GameObject* rd = currentRagdoll.Get();
    if (!rd) return nullptr;
    // Falls back to the first rigidbody when the hips path does not exist; null means there is no
    // ragdoll or it has no body.
    if (engine::Transform* hips = rd->GetTransform()->Find(kRagdollHipsPath)) return hips;
    const engine::Rigidbody* first = rd->GetComponentInChildren<engine::Rigidbody>();
    return first ? first->GetTransform() : nullptr;
}

}  // namespace Game::NPC
