/*
 * Takes a limp body back to a standing character, or ends it as dead. CurrentState moves from
 * Ragdolled to BlendToAnim to Animated: Init makes the bones limp and starts the status' rest
 * check, SetRagdollWakeUpStatus(true) stores the pose and turns on the animator, and LateUpdate
 * fades from the stored pose into the animated one. A timer then calls DeInitRagdoll, which hands
 * place and health to the main object and returns this one to the pool. A hit in the Animated
 * state makes a body that is not a Human limp again. After DeInitRagdoll, Init has to run anew.
 */
#include "game/npc/RagdollWakeUper.h"

#include <algorithm>
#include <array>

#include "engine/animation/Animator.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/math/Mathf.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/core/GameLayers.h"
#include "game/core/PoolManager.h"
#include "game/npc/HumanoidStatusNPC.h"
#include "game/npc/RagdollDrowning.h"
#include "game/npc/RagdollMark.h"
#include "game/npc/RagdollStatus.h"
#include "game/player/AnimationController.h"
#include "game/player/Human.h"

namespace Game::NPC {

using engine::Vector3;
using engine::Quaternion;
using GlobalComponent::PoolManager;

int32_t RagdollWakeUper::BigDynamicLayerNumber = -1;

namespace {

engine::Vector3 Level(engine::Vector3 v) {
    v.y = 0;
    return v;
}

engine::Transform* Bone(engine::Animator* anim, engine::HumanBodyBones bone) {
    return anim ? anim->GetBoneTransform(bone) : nullptr;
}

// The fallback lets callers go on without an animator or a bone; equal fallbacks make a zero
// direction, which LateUpdate skips.
Vector3 BonePosition(engine::Animator* anim, engine::HumanBodyBones bone, const Vector3& fallback) {
    engine::Transform* t = Bone(anim, bone);
    return t ? t->Position() : fallback;
}

}  // namespace

Character::HitEntity* RagdollWakeUper::OriginHitEntity() const { return mainHitEntity.Get(); }

RagdollStatus* RagdollWakeUper::Status() const { return rdStatus.Get(); }

void RagdollWakeUper::Init(engine::GameObject* rootObject, float maxHp, float currentHp,
                           const Character::Defence& newDefence, GlobalComponent::Faction newFaction) {
    engine::Animator* animator = GetTransform()->Parent() ? GetTransform()->Parent()->GetGameObject()
                                                                ->GetComponentInParent<engine::Animator>()
                                                          : nullptr;
    anim = engine::Handle<engine::Animator>(animator);
    if (animator) {
        if (!WakeUpAnimController.empty()) animator->SetController(WakeUpAnimController);
        animator->Rebind();
        animator->SetEnabled(false);
        rootTransform = engine::Handle<engine::Transform>(animator->GetTransform());
    } else {
        rootTransform = engine::Handle<engine::Transform>(GetTransform()->Root());
    }
    mainObject = engine::Handle<engine::GameObject>(rootObject);
    Character::HitEntity* entity = rootObject ? rootObject->GetComponent<Character::HitEntity>() : nullptr;
    mainHitEntity = engine::Handle<Character::HitEntity>(entity);
    auto* human = dynamic_cast<Character::Human*>(entity);
    // Set before status->Init below, which asks IsPlayer for its speed limit. A non-null handle
    // means a Human, so IsPlayer alone does not tell the actual player from another Human.
    mainHuman = engine::Handle<Character::Human>(human);
    auto* npc = dynamic_cast<HumanoidStatusNPC*>(entity);
    humanoidNPC = engine::Handle<HumanoidStatusNPC>(npc);
    // Zero keeps DeInitRagdoll from scheduling the removal of a dead body.
    ragDollDestroyTime = human ? human->DestroyTime : npc ? npc->RagdollDestroyTime : 0;
    CurrentState = RagdollState::Ragdolled;
    SetBodiesKinematic(false);
    RagdollStatus* status = GetComponent<RagdollStatus>();
    rdStatus = engine::Handle<RagdollStatus>(status);
    if (status) {
        status->Init(maxHp, currentHp, newDefence, rootTransform.Get()->GetGameObject(), newFaction);
        status->CheckWakeUpAbility();
    }
    knockdownTime = engine::Time::GetTime();
    bodyParts.clear();
    // Parents enter bodyParts before their children. LateUpdate sets world rotations in that
    // order, and turning a parent after its child would carry the child out of place.
    std::vector<engine::Transform*> stack{rootTransform.Get()};
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        // An Untweakable object is left out of the blend, but its children are still walked.
        if (!t->GetGameObject()->CompareTag(GameTags::Untweakable))
            bodyParts.push_back({engine::Handle<engine::Transform>(t), t->Position(), t->Rotation()});
        for (int32_t i = t->ChildCount() - 1; i >= 0; --i) {
            // The wake-up component's own object is not a bone.
            if (t->GetChild(i) != GetTransform()) stack.push_back(t->GetChild(i));
        }
    }
}

void RagdollWakeUper::SetBodiesKinematic(bool kinematic) {
    // Animated bones are carried by the animator, limp ones by the physics.
    engine::Transform* root = rootTransform.Get();
    if (!root) return;
    for (engine::Rigidbody* body : root->GetGameObject()->GetComponentsInChildren<engine::Rigidbody>(true))
        if (body->GetGameObject() != GetGameObject()) body->SetIsKinematic(kinematic);
}

void RagdollWakeUper::SetRagdollWakeUpStatus(bool wakeUp) {
    engine::Animator* animator = anim.Get();
    if (!wakeUp) {
        // Calls during BlendToAnim do nothing: this branch needs Animated and the one below needs
        // Ragdolled.
        if (CurrentState != RagdollState::Animated) return;
        // Cancels a pending ReplaceAfter, which would otherwise hand back a body that has just
        // gone limp.
        StopAllRoutines();
        if (RagdollStatus* status = rdStatus.Get()) status->CheckWakeUpAbility();
        if (animator) animator->SetEnabled(false);
        SetBodiesKinematic(false);
        CurrentState = RagdollState::Ragdolled;
        return;
    }
    if (CurrentState != RagdollState::Ragdolled) return;
    rdEndTime = engine::Time::GetTime();
    CurrentState = RagdollState::BlendToAnim;
    // Stored before the animator is enabled, as it overwrites the bones and LateUpdate needs the
    // lying pose to fade from.
    for (BodyPart& part : bodyParts)
        if (engine::Transform* t = part.Transform.Get()) {
            part.StoredPosition = t->Position();
            part.StoredRotation = t->Rotation();
        }
    const Vector3 here = GetTransform()->Position();
    rdFeetPosition = (BonePosition(animator, engine::HumanBodyBones::LeftToes, here) +
                      BonePosition(animator, engine::HumanBodyBones::RightToes, here)) *
                     0.5f;
    rdHeadPosition = BonePosition(animator, engine::HumanBodyBones::Head, here);
    engine::Transform* hips = Bone(animator, engine::HumanBodyBones::Hips);
    rdHipPosition = hips ? hips->Position() : here;
    SetBodiesKinematic(true);
    if (animator) animator->SetEnabled(true);
    // Both tests are needed: IsPlayer here is true for a Human in general, and the second one
    // picks the real player.
    if (IsPlayer() && mainHuman.Get()->IsPlayer())
        if (auto* camera = Character::Camera::CameraManager::Instance()) camera->SetCameraTarget(rootTransform.Get());
    // The bools are named the other way round from the lengths; the pairs are kept as they are.
    if (hips && hips->Up().y > 0) {
        currentReplaceTime = WakeUpFromBackAnimationLength;
        if (animator) animator->SetBool("GetUpFromChest", true);
    } else {
        currentReplaceTime = WakeUpFromChestAnimLength;
        if (animator) animator->SetBool("GetUpFromBack", true);
    }
    knockdownTime = engine::Time::GetTime();
}

void RagdollWakeUper::LateUpdate() {
    if (CurrentState != RagdollState::BlendToAnim) return;
    engine::Animator* animator = anim.Get();
    engine::Transform* root = rootTransform.Get();
    if (!root) return;
    const float now = engine::Time::GetTime();
    engine::Transform* hips = Bone(animator, engine::HumanBodyBones::Hips);
    if (now - rdEndTime <= getUpTransTime) {
        // Shifts the root so that the animated hips land where the ragdoll's lay: stored hips at x
        // 5, animated ones at 3 and a root at 2 put the root at 4.
        if (hips) root->SetPosition(root->Position() + (rdHipPosition - hips->Position()));
        // Down onto the highest ground under the new place that is not the body itself.
        const Vector3 from = root->Position() + Vector3::Up() * (kRayLift * root->LossyScale().y);
        std::array<engine::RaycastHit, 16> hits;
        const int32_t n = engine::Physics::RaycastNonAlloc(from, Vector3::Down(), hits, engine::Physics::kInfinity,
                                                            RayLayerMask, engine::QueryTriggerInteraction::Ignore);
        bool found = false;
        float height = root->Position().y;
        for (int32_t i = 0; i < n; ++i) {
            const engine::Collider* c = hits[size_t(i)].collider.Get();
            if (!c || c->GetTransform()->IsChildOf(root)) continue;
            // Hits come in no fixed order, so the whole set is compared. The first ground found
            // replaces the root's own height even when lower: a root at 1 with hits at 0.2 and 0.6
            // ends at 0.6.
            if (!found || hits[size_t(i)].point.y > height) height = hits[size_t(i)].point.y;
            found = true;
        }
        // Without ground under it the root keeps its height.
        Vector3 p = root->Position();
        p.y = height;
        root->SetPosition(p);
        const Vector3 animFeet = (BonePosition(animator, engine::HumanBodyBones::LeftFoot, p) +
                                  BonePosition(animator, engine::HumanBodyBones::RightFoot, p)) *
                                 0.5f;
        const Vector3 animDir = Level(BonePosition(animator, engine::HumanBodyBones::Head, p) - animFeet);
        const Vector3 ragdollDir = Level(rdHeadPosition - rdFeetPosition);
        // A nearly vertical or missing direction has no heading, so the turn is skipped. Otherwise
        // an animation lying along z and a ragdoll lying along x give a quarter turn.
        if (animDir.SqrMagnitude() > 1e-6f && ragdollDir.SqrMagnitude() > 1e-6f)
            root->SetRotation(Quaternion::FromToRotation(animDir, ragdollDir) * root->Rotation());
    }
    // Share of the stored pose still shown. With BlendTime 0.5 it stays 1 up to 0.05 seconds, is
    // 0.5 at 0.3 and reaches 0 at 0.55.
    const float b = engine::Mathf::Clamp01(1 - (now - rdEndTime - getUpTransTime) / BlendTime);
    for (BodyPart& part : bodyParts) {
        engine::Transform* t = part.Transform.Get();
        if (!t || t == root) continue;
        // Only the hips get a position; the other bones turn alone and so keep their lengths.
        if (t == hips) t->SetPosition(Vector3::Lerp(t->Position(), part.StoredPosition, b));
        t->SetRotation(Quaternion::Slerp(t->Rotation(), part.StoredRotation, b));
    }
    if (b > 0) return;
    const Vector3 e = root->Rotation().EulerAngles();
    // Keeps the heading and drops the tilt, so that the character stands upright.
    root->SetRotation(Quaternion::Euler(0, e.y, 0));
    if (animator) {
        animator->SetBool("GetUpFromChest", false);
        animator->SetBool("GetUpFromBack", false);
    }
    CurrentState = RagdollState::Animated;
    StartRoutine(ReplaceAfter(currentReplaceTime));
}

engine::Routine RagdollWakeUper::ReplaceAfter(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    // callOnDieEvent is read on the dead path alone, so its value changes nothing here.
    DeInitRagdoll(false, true, false);
}

void RagdollWakeUper::DeInitRagdoll(bool mainObjectDead, bool callOnDieEvent, bool instantly) {
    engine::GameObject* main = mainObject.Get();
    // mainObject is reset further down, so a second call, such as a late timer after a death, ends
    // here.
    if (!main) return;
    engine::Transform* root = rootTransform.Get();
    engine::Animator* animator = anim.Get();
    if (root) {
        engine::Transform* hips = Bone(animator, engine::HumanBodyBones::Hips);
        Vector3 p = root->Position();
        if (hips) p = Vector3(hips->Position().x, root->Position().y, hips->Position().z);
        // A dead or instant end pulls the root under the hips' x and z at its own height; a normal
        // one keeps the root where LateUpdate placed it.
        if (mainObjectDead || instantly) root->SetPosition(p);
        else p = root->Position();
        main->GetTransform()->SetPositionAndRotation(p, root->Rotation());
    }
    if (animator) {
        animator->SetController(std::shared_ptr<const engine::AnimatorController>());
        animator->SetEnabled(false);
    }
    SetBodiesKinematic(false);
    RagdollStatus* status = rdStatus.Get();
    // Read before DeInit. Without a status the character comes back with 0 health.
    const float ragdollHealth = status ? status->Health.Current : 0;
    if (status) status->DeInit();
    Character::HitEntity* entity = mainHitEntity.Get();
    Character::Human* human = mainHuman.Get();
    PoolManager* pool = PoolManager::Existing();
    engine::GameObject* ragdollObject = root ? root->GetGameObject() : nullptr;
    mainObject.Reset();
    if (mainObjectDead) {
        if (callOnDieEvent && entity) entity->OnDieEventCaller();
        if (ragDollDestroyTime > 0) {
            if (human) human->DestroyRagdollTime = engine::Time::GetTime() + ragDollDestroyTime;
            else if (pool && ragdollObject) pool->ReturnToPoolWithDelay(ragdollObject, ragDollDestroyTime);
        }
    } else {
        if (entity) {
            // 130 health against a maximum of 100 comes back as 100, and a negative value as 0.
            // std::clamp needs a maximum not below zero.
            entity->Health.Setup(std::clamp(ragdollHealth, 0.0f, entity->Health.Max), entity->Health.Max);
        }
        if (human) {
            human->ClearCurrentRagdoll();
            if (human->IsPlayer()) {
                if (auto* camera = Character::Camera::CameraManager::Instance()) {
                    if (camera->GetCurrentCameraMode() != camera->ActivateModeOnStart.Get()) camera->ResetCameraMode();
                    camera->SetCameraTarget(human->GetTransform());
                    if (auto* mode = camera->GetCurrentCameraMode()) mode->SetCameraConfigMode("Default");
                }
                if (auto* controller = human->animController.Get()) controller->ResetCollisionNormal();
                human->ShowCustomShadow(true);
            }
            human->CheckReloadOnWakeUp();
        } else if (pool && ragdollObject) {
            pool->ReturnToPool(ragdollObject);
        }
        // Last on this path, so the character wakes up with its place, health and camera already
        // set.
        main->SetActive(true);
    }
    if (engine::Transform* parent = GetTransform()->Parent())
        if (!parent->GetGameObject()->GetComponent<RagdollMark>()) parent->GetGameObject()->AddComponent<RagdollMark>();
    if (RagdollDrowning* drowning = GetTransform()->Parent()
                                        ? GetTransform()->Parent()->GetGameObject()->GetComponent<RagdollDrowning>()
                                        : nullptr)
        drowning->SetEnabled(false);
    // Comes last, since the steps above still need the parent that this object rides on.
    if (pool) pool->ReturnToPool(GetGameObject());
}

void RagdollWakeUper::Drowning(float waterDepth) {
    if (IsPlayer()) return;
    // Has an effect only on a body in the Animated state, which goes limp again.
    SetRagdollWakeUpStatus(false);
    engine::Transform* parent = GetTransform()->Parent();
    if (!parent) return;
    RagdollDrowning* drowning = parent->GetGameObject()->GetComponent<RagdollDrowning>();
    if (!drowning) drowning = parent->GetGameObject()->AddComponent<RagdollDrowning>();
    drowning->SetEnabled(true);
    drowning->Init(parent, waterDepth);
}

void RagdollWakeUper::OnHealthChange(float amount) {
    // A Human's health follows at once; for others it is copied by DeInitRagdoll, and the hit
    // knocks a rising body limp again. The amount is the loss, hence the minus sign.
    if (Character::Human* human = mainHuman.Get()) {
        human->Health.Change(-amount);
        return;
    }
    SetRagdollWakeUpStatus(false);
}

void RagdollWakeUper::TryWakeup() {
    if (!IsPlayer()) return;
    const float now = engine::Time::GetTime();
    // RestCheck calls this once a second while the body moves; nothing happens in the first ten
    // seconds.
    if (now - knockdownTime <= ForceWakeupTime) return;
    if (BigDynamicLayerNumber == -1) BigDynamicLayerNumber = engine::LayerMask::NameToLayer("BigDynamic");
    const Vector3 here = GetTransform()->Position();
    // Guards the shift below, which must not get a negative layer; layer 9 would give the mask
    // 512.
    if (BigDynamicLayerNumber >= 0) {
        std::array<engine::Collider*, 32> near{};
        const int32_t n = engine::Physics::OverlapSphereNonAlloc(here, PushRigidbodiesRadius, near,
                                                                 1 << BigDynamicLayerNumber);
        for (int32_t i = 0; i < n; ++i)
            if (engine::Rigidbody* body = near[size_t(i)] ? near[size_t(i)]->AttachedRigidbody() : nullptr)
                body->AddExplosionForce(float(TryWakeUpPushForce), here, PushRigidbodiesRadius);
    }
    // Goes through the ordinary hit path, so the loss also reaches the Human's health.
    if (RagdollStatus* status = rdStatus.Get())
        status->OnHit(Character::DamageType::Instant, nullptr, PeriodicDamage, here, Vector3::Zero(), 0);
    if (now - resistTime > ResistTimeout) {
        for (BodyPart& part : bodyParts) {
            engine::Transform* t = part.Transform.Get();
            if (!t) continue;
            if (engine::Rigidbody* body = t->GetGameObject()->GetComponent<engine::Rigidbody>()) {
                body->SetVelocity(Vector3::Zero());
                // Halves the bone's turn away from its neutral local pose: 40 degrees become 20.
                t->SetLocalRotation(Quaternion::Slerp(t->LocalRotation(), Quaternion::Identity(), 0.5f));
            }
        }
        resistTime = now;
    }
}

}  // namespace Game::NPC
