#pragma once
// A combat NPC's body motion: one input record per frame turns the body, keeps it on the
// ground or lets it fall, and drives the animator, whose root motion moves the rigid body.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "engine/animation/AnimatorStateInfo.h"
#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/physics/RaycastHit.h"
#include "game/combat/AttackState.h"
#include "game/player/AnimationController.h"

namespace engine {
class Animator;
class Collider;
class PhysicMaterial;
class Rigidbody;
class Transform;
}  // namespace engine

namespace Game::Character {
class HitEntity;
}

namespace Game::NPC {

class BaseNPC;

class SmartHumanoidAnimationController : public engine::Behaviour {
public:
    struct Input {
        engine::Vector3 CamMove;
        engine::Vector3 InputMove;
        engine::Vector3 LookPos;
        bool SmoothAimRotation = false;
        bool AimTurn = false;
        // The weapon hand's record of this frame; none when nothing attacks.
        const Weapons::AttackState* AttackState = nullptr;
    };

    static constexpr float MaxCheckGroundVerticalVelocity = 5;
    static constexpr float AirSpeed = 6;
    static constexpr float AirControl = 2;
    static constexpr float AnimSpeedMultiplier = 1;
    // Below this upward speed the ground is looked for.
    static constexpr float GroundCheckVerticalSpeed = 2.5f;

    bool DebugLog = false;
    float AutoTurnThresholdAngle = 100;
    float AutoTurnSpeed = 2;
    float StationaryTurnSpeed = 180;
    float MovingTurnSpeed = 360;
    float MoveSpeedMultiplier = 1;
    float GroundStickyEffect = 1;
    float GravityMultiplier = 2;
    int32_t GroundLayerMask = 1 << 8;
    std::shared_ptr<engine::PhysicMaterial> ZeroFrictionMaterial;
    std::shared_ptr<engine::PhysicMaterial> HighFrictionMaterial;
    Character::AnimationController::LookAtWeights LookAtWeights;
    std::function<void(float)> OnFallImpactCallback;
    engine::Handle<engine::GameObject> SmashPrefab;
    engine::Handle<engine::Transform> LookTarget;

    static constexpr int32_t kForward = engine::AnimatorNameHash("Forward");
    static constexpr int32_t kTurn = engine::AnimatorNameHash("Turn");
    static constexpr int32_t kOnGround = engine::AnimatorNameHash("OnGround");
    static constexpr int32_t kStrafe = engine::AnimatorNameHash("Strafe");
    static constexpr int32_t kStrafeDir = engine::AnimatorNameHash("StrafeDir");
    static constexpr int32_t kDoMelee = engine::AnimatorNameHash("DoMelee");
    static constexpr int32_t kMelee = engine::AnimatorNameHash("Melee");
    static constexpr int32_t kDoSmash = engine::AnimatorNameHash("DoSmash");
    static constexpr int32_t kRangedWeaponType = engine::AnimatorNameHash("RangedWeaponType");
    static constexpr int32_t kRangedWeaponShoot = engine::AnimatorNameHash("RangedWeaponShoot");
    static constexpr int32_t kRangedWeaponRecharge = engine::AnimatorNameHash("RangedWeaponRecharge");
    static constexpr int32_t kForceGet = engine::AnimatorNameHash("ForceGet");
    static constexpr int32_t kMeleeWeaponType = engine::AnimatorNameHash("MeleeWeaponType");
    static constexpr int32_t kIsMoving = engine::AnimatorNameHash("IsMoving");
    static constexpr int32_t kStartInCar = engine::AnimatorNameHash("StartInCar");
    static constexpr int32_t kDeadInCar = engine::AnimatorNameHash("DeadInCar");
    static constexpr int32_t kVehicleType = engine::AnimatorNameHash("VehicleType");

    void Init(BaseNPC* npc);
    void DeInit();
    // One frame of motion; nothing while seated or without an animator.
    void Move(const Input& newInput);
    void StartInCar(int32_t vehicleType, bool force, bool driverDead);
    // The robot's smash: a pooled explosion a metre ahead that spares the given objects.
    void Smash(Character::HitEntity* owner, std::span<engine::GameObject* const> ignored);
    // While a driver is being thrown out the body is the animation's.
    bool CantMove() const;
    bool HasRobotInFront() const;

    bool offCar = false;
    bool OnGround() const { return onGround; }
    float TurnAmount() const { return turnAmount; }
    float ForwardAmount() const { return forwardAmount; }
    float StrafeAmount() const { return strafeAmount; }
    const Input& LastInput() const { return input; }

    void OnAnimatorMove() override;
    void OnAnimatorIK(int32_t layer) override;

private:
    void ConvertMove();
    void CheckGround();
    void UpdateAnimator();

    engine::Handle<engine::Animator> controlledAnimator;
    engine::Handle<engine::Rigidbody> rbody;
    engine::Handle<engine::Collider> mainCollider;
    engine::Handle<engine::Transform> rootTransform;
    Input input;
    engine::Vector3 velocity;
    engine::Vector3 lookPos;
    float turnAmount = 0;
    float forwardAmount = 0;
    float strafeAmount = 0;
    bool onGround = true;
    std::array<engine::RaycastHit, 5> currentHits;
};

}  // namespace Game::NPC
