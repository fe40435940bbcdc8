#pragma once
// Lets a knocked-down ragdoll stand up again: waits (through its status' rest check) until
// the body lies still, blends the ragdoll into a get-up animation and hands the character its
// body back where the ragdoll lay. A pooled copy rides under the ragdoll's spine bone.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/Routine.h"
#include "game/npc/Faction.h"
#include "game/npc/RagdollState.h"
#include "game/player/Defence.h"
#include "game/player/Human.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine


namespace Game::NPC {

class HumanoidStatusNPC;
class RagdollStatus;

class RagdollWakeUper : public engine::Behaviour {
public:
    struct BodyPart {
        engine::Handle<engine::Transform> Transform;
        engine::Vector3 StoredPosition;
        engine::Quaternion StoredRotation;
    };

    static constexpr float getUpTransTime = 0.05f;
    static constexpr float ForceWakeupTime = 10;
    static constexpr float PushRigidbodiesRadius = 10;
    static constexpr float PeriodicDamage = 10;
    static constexpr float ResistTimeout = 3;
    // Where the downward ray starts above the root, in root scales.
    static constexpr float kRayLift = 1.2f;

    float BlendTime = 0.5f;
    int32_t RayLayerMask = 0;
    // Resource name of the controller with the get-up animations.
    std::string WakeUpAnimController;
    float WakeUpFromChestAnimLength = 0;
    float WakeUpFromBackAnimationLength = 0;
    int32_t TryWakeUpPushForce = 500;
    RagdollState CurrentState = RagdollState::Ragdolled;

    Character::HitEntity* OriginHitEntity() const;
    bool IsPlayer() const { return mainHuman.Get() != nullptr; }
    RagdollStatus* Status() const;
    engine::GameObject* MainObject() const { return mainObject.Get(); }
    engine::Transform* RootTransform() const { return rootTransform.Get(); }

    // Takes over a knocked-down character (rootObject: its own object, inactive meanwhile).
    void Init(engine::GameObject* rootObject, float maxHp, float currentHp, const Character::Defence& newDefence,
              GlobalComponent::Faction newFaction);
    // true: begin getting up (only while Ragdolled); false: limp again (only while Animated).
    void SetRagdollWakeUpStatus(bool wakeUp);
    // Ends the ragdoll: the character back alive at the ragdoll's place, or dead.
    void DeInitRagdoll(bool mainObjectDead, bool callOnDieEvent, bool instantly);
    void Drowning(float waterDepth);
    void OnHealthChange(float amount);
    // Frees a player still tumbling long after the knock-down.
    void TryWakeup();

    void LateUpdate() override;

private:
    engine::Routine ReplaceAfter(float seconds);
    void SetBodiesKinematic(bool kinematic);

    float rdEndTime = -100;
    engine::Vector3 rdHipPosition;
    engine::Vector3 rdHeadPosition;
    engine::Vector3 rdFeetPosition;
    std::vector<BodyPart> bodyParts;
    engine::Handle<engine::Animator> anim;
    engine::Handle<engine::Transform> rootTransform;
    engine::Handle<engine::GameObject> mainObject;
    engine::Handle<Character::HitEntity> mainHitEntity;
    engine::Handle<Character::Human> mainHuman;
    engine::Handle<HumanoidStatusNPC> humanoidNPC;
    float currentReplaceTime = 0;
    engine::Handle<RagdollStatus> rdStatus;
    float ragDollDestroyTime = 0;
    float knockdownTime = 0;
    float resistTime = 0;

    static int32_t BigDynamicLayerNumber;
};

}  // namespace Game::NPC
