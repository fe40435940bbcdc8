#pragma once
// The damage model of a humanoid NPC: who may hurt it, the player's attacks and kills reported
// to the factions, the body swapped for a physical ragdoll when it is knocked down or killed,
// and drowning.
#include <cstdint>

#include "engine/math/Vector3.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/npc/BaseStatusNPC.h"
#include "game/player/CharacterWaterSensor.h"

namespace engine {
class Transform;
}

namespace Game::NPC {

class RagdollWakeUper;

class HumanoidStatusNPC : public BaseStatusNPC {
public:
    static constexpr float DeductedHpForDrowning = 12;
    static constexpr float VelocityTreshold = 30;
    static constexpr float VelocityReduction = 5;
    static constexpr const char* kRagdollHipsPath = "metarig/Bip001";

    engine::Handle<Character::CharacterWaterSensor> WaterSensor;
    // Whether bumps knock the NPC over into a ragdoll.
    bool Ragdollable = true;
    // The ragdoll template the body falls as (taken from the pool).
    engine::Handle<engine::GameObject> Ragdoll;
    // Seconds a dead ragdoll lies before it goes back to the pool; 0 or less keeps it.
    float RagdollDestroyTime = 0;
    // The wake-up component template for a ragdoll that can get up.
    engine::Handle<engine::GameObject> RagdollWakeUper;
    // A transforming robot never falls as a damage-specific ragdoll.
    bool IsTransformer = false;
    float LastWaterHeight = 0;
    // Only the player's side may hurt it; hits without an attacker still do.
    bool OnlyPlayAtk = false;

    HumanoidStatusNPC();

    void Init() override;
    void DeInit() override;
    void OnHit(Character::DamageType damageType, Character::HitEntity* owner, float damage,
               const engine::Vector3& hitPos, const engine::Vector3& hitVector, float defenceReduction = 0) override;
    // The crime, the ragdoll (or the knocked-down one's end as dead), then the common death.
    void OnDie() override;
    void Drowning(float waterHight, float drowningDamageCounter) override;
    void OnCollisionReaction(const engine::Collision* collision) override;

    virtual void ReplaceOnRagdoll(bool canWakeUp);
    // The same, throwing the ragdoll's skeleton with the impulse.
    virtual void ReplaceOnRagdoll(bool canWakeUp, const engine::Vector3& forceVector);
    // Falls alive while health is left.
    virtual void ReplaceOnRagdoll(float health, engine::GameObject*& initedRagdoll);
    // Puts the ragdoll in the body's pose and speed where it stands and hides the body;
    // initedRagdoll is null when no ragdoll was made.
    virtual void ReplaceOnRagdoll(bool canWakeUp, engine::GameObject*& initedRagdoll);

    // The ragdoll's hips, or none without a ragdoll.
    engine::Transform* GetRagdollHips() const;
    engine::GameObject* CurrentRagdoll() const { return currentRagdoll.Get(); }
    NPC::RagdollWakeUper* CurrentWakeUper() const;
    const engine::Vector3& RagdollStartVelocity() const { return ragdollStartVelocity; }

    void Awake() override;

protected:
    // The pose of the model onto the ragdoll, part by part by name.
    void CopyTransformRecurse(engine::Transform* source, engine::Transform* ragdoll);

private:
    // The object whose skeleton ("metarig") the ragdoll copies.
    engine::Transform* PoseSource();
    void OnRagdollReturn(engine::GameObject* ragdoll);

    engine::Handle<engine::GameObject> currentRagdoll;
    engine::Handle<NPC::RagdollWakeUper> currentWakeUper;
    engine::Vector3 ragdollStartVelocity;

    static int32_t SmallDynamicLayerNumber;
};

}  // namespace Game::NPC
