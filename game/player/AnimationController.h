#pragma once
// Turns the body's input record into motion of its rigid body and into the parameters of its
// animator. Move runs once per physics step; the animator (physics mode, on the same object)
// evaluates after it and hands its root motion and look-at pass back here before the
// simulation. On the ground the body moves only by root motion, so the locomotion clips'
// speeds decide how fast it goes.
//
// The special moves (rope, super-flight and gliding, wall climbing and vaulting, vehicle
// animations) keep their fields and states here; their switches are off and their steps do
// nothing until they are built.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Delegate.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/Message.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/RaycastHit.h"
#include "game/combat/AttackState.h"
#include "game/player/ObstacleHelper.h"
#include "game/vehicles/VehicleType.h"

namespace engine {
class Animator;
class CapsuleCollider;
class Collision;
class Collider;
struct Ray;
class Rigidbody;
class Transform;
}  // namespace engine

namespace Game::Weapons {
class WeaponController;
}

namespace Game::Vehicle {
class DrivableVehicle;
}

namespace Game::Character {

class ClimbingSensors;
class Human;
class Rope;
class SurfaceSensor;

enum class AnimState : int32_t {
    Move = 0,
    MoveAim = 1,
    Crouch = 2,
    Death = 3,
    Obstacle = 4,
    Jump = 5,
    WallClimb = 6,
    GetInOutVehicle = 7,
    Fly = 8,
    FlyAim = 9,
};
std::string_view AnimStateName(AnimState state);

// Stages of a rope action.
enum class RopeShootState : int32_t { FlyStarting = 0, DragStarting = 1, Flying = 2, Default = 3 };
using RopeState = RopeShootState;

class AnimationController : public engine::Behaviour {
public:
    struct Input {
        engine::Vector3 camMove;    // world-space wish, camera relative
        engine::Vector3 inputMove;  // raw stick: x side, y forward
        engine::Vector3 lookPos;
        bool crouch = false, jump = false, die = false, reset = false;
        bool smoothAimRotation = false, aimTurn = false;
        bool sprint = false, shootRope = false, fly = false;
        Weapons::AttackState AttackState;
    };

    struct LookAtWeights {
        float weight = 1, bodyWeight = 0.2f, headWeight = 2.5f, eyesWeight = 0, clampWeight = 0.5f;
    };

    struct AdvancedSettings {
        float stationaryTurnSpeed = 180;
        float movingTurnSpeed = 360;
        float headLookResponseSpeed = 2;
        float crouchHeightFactor = 0.6f;
        float FlyHeightFactor = 1.2f;
        float crouchChangeSpeed = 4;
        float autoTurnThresholdAngle = 100;
        float autoTurnSpeed = 2;
        std::shared_ptr<engine::PhysicMaterial> zeroFrictionMaterial;
        std::shared_ptr<engine::PhysicMaterial> highFrictionMaterial;
        float jumpRepeatDelayTime = 0.25f;
        float runCycleLegOffset = 0.2f;
        engine::LayerMask GroundLayerMask;
        float groundStickyEffect = 1;
        float climbVelocityLow = 1, climbVelocityMedium = 1, climbVelocityHigh = 1;
        float wallClimbDistanceLow = 0.6f, wallClimbDistanceMedium = 0.6f, wallClimbDistanceHigh = 0.6f;
        LookAtWeights IdlelookAtWeights, AimlookAtWeights, FlyAimlookAtWeights;
        float DefaultSpeedMult = 1;
        float UnderWaterSpeedMult = 0.5f;
    };

    static constexpr float MaxmaxHeightObstacle = 3;
    static constexpr float ExitTimeMultipler = 0.7f;
    static constexpr int32_t BaseLayer = 0;
    static constexpr float half = 0.5f;
    // Ray lengths of the kerb probe ahead and the ceiling probe above.
    static constexpr float GroundProbeLength = 0.7f;
    static constexpr float CeilingProbeLength = 0.7f;
    // Strikes find their target this far ahead.
    static constexpr float MeleeReach = 4;

    float jumpPower = 12;
    float airSpeed = 6;
    float airControl = 2;
    float gravityMultiplier = 1;
    float moveToSprintMultiplier = 0.8f;
    float moveSpeedMultiplier = 1;
    float animSpeedMultiplier = 1;
    AdvancedSettings advancedSettings;
    bool isAiming = false;
    engine::Delegate<void(engine::Vector3)> OnFallImpactCallback;

    engine::Handle<Weapons::WeaponController> weaponController;
    engine::Handle<engine::Rigidbody> rbody;
    engine::Handle<engine::Collider> coll;
    engine::Handle<engine::CapsuleCollider> capsule;
    engine::Handle<engine::Animator> MainAnimator;
    engine::Handle<Character::SurfaceSensor> SurfaceSensor;

    bool AnimOnGround = false;
    bool useIKLook = true;
    engine::Handle<engine::GameObject> SmashPrefab;
    engine::Vector3 SmashOffset{0, 0, 1};
    float originalHeight = 0;
    float lastAirTime = 0;
    float forwardAmount = 0;
    float turnAmount = 0;
    float strafeAmount = 0;
    float turnAnimMult = 1;
    engine::Vector3 lookPos;
    AnimState animState = AnimState::Move;
    AnimState defAnimState = AnimState::Move;
    engine::Vector3 velocity;
    bool isGetinOutState = false;
    bool meleePerformed = false;
    // Set by the player it belongs to.
    bool isPlayer = false;
    float fistsAttackSpeedMultipler = 1;
    float meleeWeaponAttackSpeedMultipler = 1;
    float defaultDrag = 0;
    engine::Vector3 prevFallVelocity;
    int32_t FUCounts = 0;
    bool previousIsAnimOnGround = false;
    engine::Handle<engine::GameObject> CharacterModel;
    bool useGravityMults = false;
    float jumpGravityMultiplier = 1;
    float fallGravityMultiplier = 1;
    float MaxFallSpeed = 110;
    float jumpToFallSpeed = 3;
    float InTheAirMultipiler = 0.4f;
    float ForwardMulipiler = 0.1f;
    engine::Handle<engine::Transform> cameraTransform;
    engine::Delegate<void()> JumpEvent;
    engine::Handle<engine::Transform> lookTarget;
    int32_t SimpleObjectsLH = -1, ComplexObjectsLH = -1, SmallDynamicLH = -1;
    bool useSuperheroLandings = false;

    // Special moves, off until they are built.
    bool useRope = false;
    bool ropeIsActive = false;
    RopeState ropeState = RopeState::Default;
    bool UseSuperFly = false;
    bool IsSuperFlying = false;
    bool RDCollInvulOnFly = false;
    bool UseRopeWhileFlying = false;
    bool EnableClimbWalls = false;
    engine::Handle<ClimbingSensors> climbingSensors;
    bool hasWall = false;
    bool flyNearWalls = false;
    float fallToGlideSpeed = 10;
    engine::Delegate<void()> StartSuperFlyEvent;
    engine::Delegate<void()> StopSuperFlyEvent;

    // --- super-flight and gliding (AnimationControllerFlight.cpp)
    // Buttons that go off for FlyInputsCD seconds each time flight starts or stops.
    std::vector<engine::Handle<engine::GameObject>> FlyInputs;
    float FlyInputsCD = 1;
    float FlyInputsCDstart = 0;
    float SuperFlyDefaultSpeed = 10;
    float SuperFlyDefaultSprintSpeed = 30;
    float SuperFlySpeed = 10;
    float SuperFlyBackwardsSpeed = 5;
    float SuperFlyStrafeSpeed = 5;
    float SuperFlySprintSpeed = 30;
    // Degrees of downward pitch allowed near ground or water.
    float MaxAngleNearTheGround = 5;
    float FlyRotationLerpMult = 10;
    bool KeepFlyingAfterRagdoll = true;
    bool RDExpInvulOnFly = false;
    float MaxHigh = 100;
    float OverHighDamagePerTic = 25;
    engine::Vector3 collisionNormal;
    bool resetNearWalls = false;
    float superheroAirSpeed = 5;
    float superheroFastAirSpeed = 10;
    float MinHeightForGlide = 5;
    float maxGlideAngle = 45;
    bool flyCameraEnabled = false;

    void SetGliding(bool on);
    bool EnoughHeightForGlide() const;
    void StartSuperFlying();
    void StopSuperFlying();
    // Flips every button's active state once the cool-down has passed; returns the new start.
    static float SwitchButtonsState(std::vector<engine::Handle<engine::GameObject>>& buttons, float cdStart, float cd);
    static void AutoResetButtonsState(std::vector<engine::Handle<engine::GameObject>>& buttons, float cdStart, float cd);
    void SetCollisionInvulStatus(bool on);
    void SetExplosionInvulStatus(bool on);
    void SetCapsuleToVertical();
    void SetCapsuleToHorizontal();
    void ResetDrag();
    // The fly camera mode for a rope launch (fast) or a glide, and back to the start mode
    // (unless something else has taken the camera since).
    void SwitchToFlyCamera(bool fast);
    void LeaveFlyCamera();
    // Counts the current flight took from the body, for tests.
    bool FlightHoldsCollisionInvul() const { return flightCollInvul; }
    bool FlightHoldsExplosionInvul() const { return flightExpInvul; }
    // --- wall climbing and vaulting
    engine::LayerMask ObstaclesLayerMask;
    Obstacle obstacle;
    engine::Vector3 obstacleVelocity;
    float climbVelocity = 1;
    // The vault has reached its lift: gravity and the capsule are off.
    bool startClimbEvent = false;
    // Sum of the climbable contact normals.
    engine::Vector3 WallNormal;
    // The pull-up over the top runs.
    bool tweening = false;
    // In an inner corner: no push into the wall.
    bool reverseTurn = false;
    float ClimbingForwardSpeed = 3;
    float wallSpeed = 5;
    float JumpOffTheWallForce = 500;
    float climbDotParameter = 0.5f;
    float ClimbingSpeed = 2;
    // Vault reach ahead and the tallest top looked for.
    static constexpr float ObstacleSearchDistance = 3;
    // Time of the turn to face an obstacle, of the pull-up, and the pull-up's reach past the hands.
    static constexpr float FaceObstacleTime = 0.3f;
    static constexpr float PullUpTime = 0.2f;
    static constexpr float PullUpForward = 1 / 1.5f;
    static constexpr float ObstacleTopLift = 0.1f;
    // Contacts more apart than this from the others mean an inner corner.
    static constexpr float InnerCornerDot = 0.8f;

    // Turning on switches the camera to its "WallClimb" parameter set, off to "Default".
    void SetHasWall(bool on);
    bool IsClimbAngle(const engine::Vector3& normal) const;
    void JumpOffTheWall();
    // Frames of the vault clips: the lift begins, the lift is done.
    void ClimbStart();
    void ClimbEnd();
    void OnCollisionStay(const engine::Collision& collision) override;

    // --- grappling rope
    using RopeShootState = Character::RopeShootState;
    // What a rope shot found under the crosshair.
    enum class RopeAim : int32_t { Miss = 0, Wall = 1, Drag = 2, Refused = 3 };
    // Longest slanted shot, as a multiple of the horizontal reach (looking straight up the
    // horizontal rule would give no bound at all).
    static constexpr float kRopeReachCap = 3;
    static constexpr int32_t kRopeHitCapacity = 32;
    static constexpr const char* kRopeRefusedText = "无法对目标使用勾爪";
    engine::Handle<Rope> rope;
    std::vector<engine::Handle<engine::GameObject>> ShootRopeButtons;
    engine::Handle<engine::GameObject> SprintButton;
    engine::LayerMask WallsLayerMask, DragLayerMask, DoNotShootThroughThisLayerMask, FlyingObjstaclesLayerMask;
    float maxRopeXZDistance = 100;
    float ropeStartForce = 1000;
    float ropeForce = 800;
    float flyStartDelay = 0.4f;
    float dragDelay = 0.5f;
    float ropeExpandTime = 0.2f, ropeStraighteningTime = 0.2f;
    float dragVerticalSpeedComponent = 5;
    engine::Vector3 targetOffset{0, 1, 0};
    engine::Vector3 movingTargetOffset;
    engine::RaycastHit target;
    float startTime = 0;
    float cooldownTime = 1, cooldownStartTime = 0;
    float StaminaCost = 0;
    float activateTimer = 0;

    engine::Vector3 targetDirection() const;
    float targetDistance() const;
    void ShootRope();
    void RopeFlyReshoot();
    // The yank's strength by distance: a hump that peaks at 50 and is never negative.
    static float ForceScale(float distance);
    // The slanted reach that keeps the horizontal reach at maxXZ along the direction.
    static float RopeReach(const engine::Vector3& direction, float maxXZ);
    // Hits of the rope's layers along the ray within the reach, nearest first, and what the
    // nearest one is worth; target holds that hit.
    RopeAim FindRopeTarget(const engine::Ray& ray, float reach);

    // --- vehicle enter and exit animations (AnimationControllerVehicle.cpp)
    // Set by the get-in clip when the skeleton may be snapped to the seat; cleared by the
    // seat blending when it is done and by the jump-out.
    bool tweakStart = false;
    int32_t TestAnimHash = 0;

    // The animator's vehicle parameters for getting in or out; getting out marks the clip's
    // time (0.9 of the clip playing now) as the get-in/get-out state.
    void GetInOutVehicle(Vehicle::VehicleType vehicleType, Vehicle::VehicleSize size, bool isGettingIn, bool force,
                         bool isLeft, bool jump, bool jumpInAir);
    void SetGetInTrigger(Vehicle::DrivableVehicle* vehicle);
    // Seated at once; the state lasts ExitTimeMultipler of the clip playing now.
    void StartInCar(Vehicle::VehicleType vehicleType, bool force, bool driverDead);
    // The exit clip's first frame: the body's own step stops (once).
    void ExitAnimStart();
    // The body is handed back to the player: only in the state.
    void ExitAnimEnd();
    void ExitAnimEndDelay(float delay);
    // Frames of the vehicle clips.
    void StartTweak() { tweakStart = true; }
    void NotAnimatedGetInOutVehicle(bool on, engine::GameObject* hidedObject);
    void TestAnim(std::string_view name, bool on);

    AnimationController() = default;
    AnimationController(const AnimationController&) = default;

    void Initialization();
    void InicializeWithoutDestroyChildAnimator();
    void SetAnimator(engine::Animator* animator);

    void Move(const Input& input);
    // Back on its feet: playback stopped, requests cleared, on ground, amounts zero, then one
    // step with the last record.
    virtual void Reset();
    virtual void ResetCollisionNormal();
    void UpdatePlayerStats();
    // The strike frame of the ground-smash animation.
    void Smash();
    bool CanJump() const;

    AnimState CurAnimState() const { return animState; }
    bool IsGettingInOrOut() const { return isGetinOutState; }
    bool IsWallClimbing() const { return animState == AnimState::WallClimb; }
    bool IsRopeFlying() const { return ropeIsActive; }
    bool IsGliding() const { return gliding; }
    void SetIsGliding(bool on) { gliding = on; }
    bool FlyNearWalls() const { return flyNearWalls; }
    bool CanStartSuperFly() const { return animState != AnimState::WallClimb && !ropeIsActive; }
    bool IsAming() const { return isAiming; }
    float GetForwardAmount() const { return forwardAmount; }
    float GetStrafeAmount() const { return strafeAmount; }
    engine::Vector2 SpeedMults() const { return {moveSpeedMultiplier, animSpeedMultiplier}; }
    void SetSpeedMults(const engine::Vector2& m) {
        moveSpeedMultiplier = m.x;
        animSpeedMultiplier = m.y;
    }
    float AirSpeed() const { return airSpeed; }
    void SetAirSpeed(float s) { airSpeed = s; }
    // The record of the last step as it came in.
    const Input& LastInput() const { return storedInput; }

    bool CanShootInCurrentState() const;
    bool NeedCollisionCheckInCurrentState() const;
    bool NeedSpeedCheckInCurrentState() const;

    // The clips' strike-frame event "Smash".
    static void RegisterMessages(engine::MessageTable& table);

    void Awake() override;
    void FixedUpdate() override;
    void OnAnimatorMove() override;
    void OnAnimatorIK(int32_t layer) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;

private:
    // Animator parameter ids, looked up once.
    struct Params {
        int32_t Forward, Turn, Crouch, OnGround, Jump, JumpLeg, Strafe, StrafeDir, Sprint, Reset, Die, IsMoving,
            IsOnWater, IsFlying, Flying, NearWall, Gliding, UseSuperheroLandings, GroundedSpeedMultiplier, DoMelee,
            Melee, MeleeWeaponType, MeleeWeaponAttackSpeed, DoSmash, RangedWeaponShoot, RangedWeaponRecharge,
            RangedWeaponType, ClimbLow, ClimbMedium, ClimbHigh;
    };
    static const Params& P();

    void SetUpComponents();
    void SetUpAnimator();
    void ChooseAnimState();
    void ConvertInput();
    void TurnTowardsCamera();
    void ScaleCapsule();
    void ExtraTurn();
    void GroundCheck();
    void StickToGround();
    void SetFriction();
    void GroundedVelocities();
    void AirborneVelocities();
    void UpdateAnimator();
    void StartAttack();
    bool StrikeTargetAhead() const;
    bool ShouldStickToGround() const;
    bool Swimming() const;
    bool Aiming() const { return input.AttackState.Aim; }
    // Flight's share of the airborne step, the physics-step hook and the contact callbacks.
    void GlideStep();
    void UpdateFlightStats();
    void FlightFixedStep();
    void FlightCollisionEnter(const engine::Collision& collision);
    void FlightCollisionExit(const engine::Collision& collision);
    // Gives back what the flight took, without the other stop steps.
    void ReleaseFlightInvulnerabilities();

    // Special-move steps; nothing until their moves are built.
    void ManageSuperFlying();
    void CheckObstacle();
    void CheckWallClimb();
    void RopeStage();
    void SuperFlyMove();
    // Climbing and vaulting steps (AnimationControllerClimb.cpp).
    void WallSensorCheck();
    void StickToWall();
    void ObstacleMove();
    void WallClimbMove();
    // A vault cut short gives back gravity and the capsule.
    void AbortVault();
    // Physics time of the contacts summed in WallNormal: every wall touched in one step counts.
    float wallContactTime = -1;

    Input storedInput;
    // The step's working copy: the movement wish scaled for running.
    Input input;
    engine::Handle<Human> human;
    bool gliding = false;
    bool parametersReady = false;
    bool pendingClimbTrigger = false;
    int32_t pendingClimbParam = 0;
    AnimState lastLoggedState = AnimState::Move;
    bool flightCollInvul = false;
    bool flightExpInvul = false;

    // Rope steps.
    void UpdateRopeButtons();
    void ResetRope();
    // A body set back on its feet (knocked down, resurrected) drops any rope action.
    void EndRopeOnReset();
    void RopeFlyBegin();
    void RopeFlyStart();
    void RopeFlight();
    void RopeFlyFinish();
    void CancelRopeFly();
    void RopeDragBegin();
    void RopeDrag();
    void RopePush(engine::Rigidbody* body, float d, float u, const engine::Vector3& offset) const;
    void SpendRopeStamina();
    void PlayRopeSound() const;
    bool RopeCooledDown() const;
    // A flight's contact with a wall or an obstacle.
    void RopeCollisionEnter(const engine::Collision& collision);
};

}  // namespace Game::Character
