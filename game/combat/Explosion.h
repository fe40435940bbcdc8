#pragma once
// A pooled blast: shows its effect, damages and pushes everything in its radius with linear
// fall-off, and is back in the pool when Init returns.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/player/DamageType.h"
#include "game/player/ForceMultipliers.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace Game::Character {
class HitEntity;
}

namespace Game::Effects {

class Effect : public engine::Behaviour {
public:
    virtual void Init() {}
    virtual void DeInit() {}
};

enum class ExplodableTypes : int32_t { None = 0, Rigidbody = 1, HitEntity = 2, BodyPartDMGReceiver = 3, PDO = 4, Ragdoll = 5 };

class Explosion : public Effect {
public:
    // Rigid bodies lighter than this are not pushed.
    static constexpr float MinMassToBeExploded = 4.5f;

    // Entities whose lower-cased object name contains it are never hurt or pushed; empty: nobody.
    std::string GodNameTag = "boss";
    int32_t AffectedLayerMask = 0;
    int32_t ExplosionBlockerLayerMask = 0;
    engine::Handle<engine::GameObject> ExplosionFxPrefab;
    float ExplosionRange = 10;
    float MaxDamage = 100;
    Character::DamageType DamageType = Character::DamageType::Explosion;
    float MinDamageToReplaceHumanOnRagdoll = 10;
    // Whether the blast throws living bodies and vehicles physically.
    bool ChangeHumanOnRagdoll = false;
    float MaxForce = 1000;
    Character::ForceMultipliers ForceMultipliers;
    engine::Handle<Character::HitEntity> explosionInitiator;
    engine::Vector3 currentTargetPos;
    engine::Vector3 currentDirection;
    float currentMaxDamage = 0;
    float currentForce = 0;
    float currentDistance = 0;
    float currentDamage = 0;
    std::vector<int32_t> oldLayersList;
    std::vector<engine::Handle<Character::HitEntity>> explodedEntities;

    using Effect::Init;
    // The blast with this explosion's own damage, range and force; `ignore` are objects it skips.
    virtual void Init(Character::HitEntity* initiator, std::span<engine::GameObject* const> ignore);
    // The blast with these values. They serve this blast only: the pooled explosion keeps its own.
    virtual void Init(Character::HitEntity* initiator, float maxDamage, float explosionRange,
                      std::span<engine::GameObject* const> ignore);
    virtual void Init(Character::HitEntity* initiator, float maxDamage, float explosionRange, float explosionForce,
                      std::span<engine::GameObject* const> ignore);

    // Whether the line from the blast to the current target point meets a blocker.
    bool Shielded() const;
    // Lower-cased name holds the tag.
    bool Protected(const engine::GameObject& object) const;
    static ExplodableTypes Classify(const engine::Collider& collider);

private:
    void ExplosionProcess(std::span<engine::GameObject* const> ignore);
    void ExplodeHitEntity(Character::HitEntity* entity, engine::Collider& collider);
    void ExplodeVehicle(engine::Rigidbody* body, bool tank);
    // A push along the current direction scaled by the factor, no torque.
    void ExplodeRigidbody(engine::Rigidbody* body, float factor);
    void ExplodeRigidbody(engine::Rigidbody* body, const engine::Vector3& force, const engine::Vector3& torque);
    bool AlreadyExploded(const Character::HitEntity* entity) const;

    // Overlap results of the running blast; raw pointers live only inside it.
    std::vector<engine::Collider*> hits;
};

}  // namespace Game::Effects
