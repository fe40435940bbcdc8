#pragma once
// The hit entity of a lying ragdoll: the character's health, defence and faction, fed by a
// receiver on each main bone. Checks once a second whether the body has come to rest and
// then lets the wake-up component stand it up.
#include <array>
#include <string_view>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/Routine.h"
#include "engine/physics/Rigidbody.h"
#include "game/npc/RagdollWakeUper.h"
#include "game/player/CharacterWaterSensor.h"
#include "game/player/HitEntity.h"

namespace Game::NPC {

class RagdollDamageReciever;

class RagdollStatus : public Character::HitEntity {
public:
    static constexpr std::array<std::string_view, 12> SourcedBonesNames = {
        "Bip001",           "Bip001 Head",      "Bip001 Spine",      "Bip001 L UpperArm",
        "Bip001 L Forearm", "Bip001 R UpperArm", "Bip001 R Forearm", "Bip001 L Thigh",
        "Bip001 L Calf",    "Bip001 R Thigh",   "Bip001 R Calf",     "Bip001 Spine1"};
    static constexpr float HeadDamageMultiplier = 5;
    static constexpr float DefaultDamageMultiplier = 1;
    static constexpr float ToSpecificBodyForceCounter = 1.5f;
    static constexpr float BeginCheckWakeUpAbilityTime = 1;
    static constexpr float CheckWakeUpAbilityPeriod = 1;

    bool collisionDamage = true;
    float canNotWakeUpSpeedNPC = 0.1f;
    float canNotWakeUpSpeedPlayer = 3;
    engine::Handle<engine::GameObject> BoneSource;
    engine::Handle<Character::CharacterWaterSensor> WaterSensor;
    engine::Handle<RagdollWakeUper> wakeUper;

    void Init(float maxHp, float currentHp, const Character::Defence& defence, engine::GameObject* rootObject,
              GlobalComponent::Faction faction);
    void DeInit();
    void CheckWakeUpAbility();
    // Every bone gets the force as a change of velocity, the hit bone 1.5 times as much.
    void ApplyForce(engine::Rigidbody* appliedBodyPart, const engine::Vector3& force);

    void Drowning(float waterDepth, float drowningDamageCounter) override;
    void OnHit(Character::DamageType damageType, Character::HitEntity* owner, float damage,
               const engine::Vector3& hitPos, const engine::Vector3& hitVector, float defenceReduction = 0) override;
    void OnDie() override;

    const std::vector<engine::Handle<RagdollDamageReciever>>& DamageRecievers() const { return damageRecievers; }
    engine::GameObject* MainRootObject() const { return mainRootObject.Get(); }
    float CanNotWakeUpSpeed() const { return canNotWakeUpSpeed; }
    // Whether every receiver but the hips' moves at most CanNotWakeUpSpeed.
    bool AtRest() const;

    void Awake() override {}

private:
    engine::Routine RestCheck();

    std::vector<engine::Handle<RagdollDamageReciever>> damageRecievers;
    float canNotWakeUpSpeed = 0.1f;
    engine::Handle<engine::GameObject> mainRootObject;
    std::vector<engine::Handle<engine::Rigidbody>> rigidbodies;
    bool rigidbodiesGathered = false;
    engine::RoutineHandle restCheck;
};

}  // namespace Game::NPC
