#pragma once
// The humanoid body the user controls. Once per physics step it reads the input slots, keeps
// stamina and health, tests swimming and drowning, picks the move state and with it the
// camera parameter set, hands attack requests to the weapon holder and one input record to
// its movement controller. Vehicle entry, flight and the ceiling come with their moves.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/object/Delegate.h"
#include "engine/object/Handle.h"
#include "engine/object/Routine.h"
#include "game/input/InputFilter.h"
#include "game/player/Human.h"
#include "game/player/PlayerMoveState.h"

namespace engine {
class AudioClip;
class AudioSource;
class Collider;
class Rigidbody;
class Transform;
class NavMeshAgent;
}  // namespace engine

namespace Game::Shop {
class StatsManager;
}

namespace Game::NPC {
class DriverStatus;
}

namespace Game::Vehicle {
class DrivableVehicle;
}

namespace Game::Character::Camera {
class CameraMode;
}
namespace Game::Character::CameraEffects {
class SprintShake;
}

namespace Game::Character {

class CharacterSensor;
class DontGoThroughThings;
class RenderAlpha;

class Player : public Human {
public:
    using MoveState = PlayerMoveState;

    // The slots read in this step.
    struct Inputs {
        bool crouch = false;
        engine::Vector2 moveInput;
        bool sprint = false, reset = false, jump = false, shootRope = false, fly = false;
    };

    static constexpr float FallVelocityTreshhold = 10;
    static constexpr float MoveToCarTimeout = 10;
    static constexpr float BlocketMoveToCarSpeed = 7;
    static constexpr float StaminaRefillDelayTimeout = 1.5f;
    static constexpr float RangeToStop = 15;
    static constexpr float DistanceForDoor = 0.5f;
    // Flight toggles at most this often.
    static constexpr float MoveStateSwitchGuard = 0.3f;
    // Below this share of the maximum the breathing sound plays.
    static constexpr float LowStaminaShare = 0.15f;
    // A fall's damage is (v - 10)^2 x mass / FallDamageMassDivisor.
    static constexpr float FallDamageMassDivisor = 75;
    // The fall shake plays only this long after the scene load.
    static constexpr float FallEffectAfterLoad = 5;
    static constexpr float SuperLandingAfterLoad = 2;

    bool UseFPSAim = false;
    bool DebugLog = false;
    engine::Handle<Shop::StatsManager> stats;
    float moveToCarOutTime = 10;
    engine::Handle<engine::AudioSource> StaminaAduioSource;
    bool WalkByDefault = false;
    bool MoveToCar = false;
    engine::Handle<engine::Transform> CarToMove;
    engine::Handle<engine::NavMeshAgent> agent;
    engine::Handle<engine::Collider> collider;
    engine::Handle<engine::Rigidbody> rigidbody;
    engine::Handle<Character::CharacterSensor> CharacterSensor;
    int32_t BlockedLayerMask = 0;
    float StaminaPerSprint = 0.4f;
    float StaminaPerFlySprint = 0.4f;
    float StaminaPerSwim = 0.4f;
    float StaminaPerJump = 5;
    float StaminaRefillDelay = 1.5f;
    bool UseSuperLandingExplosion = false;
    engine::Handle<engine::GameObject> LandingExplosionPrefab;
    engine::Vector3 LandingExplosionOffset{0, 0.03f, 0};
    float TriggerSpeed = 5;
    engine::Vector3 TriggerSpeedMults{0, 1, 0};
    // The seat's damage proxy while the player drives.
    engine::Handle<engine::GameObject> DriverStatusPrefab;
    engine::Handle<NPC::DriverStatus> InitiatedDriverStatus;
    engine::Handle<engine::GameObject> initiatedDriverStatusGO;
    std::vector<std::shared_ptr<engine::AudioClip>> FlySounds;
    engine::Delegate<void()> PlayerDisableEvent;
    engine::Delegate<void()> PlayerEnableEvent;
    engine::Delegate<void(bool)> PlayerGetInOutVehicleEvent;
    float JumpOutCarVelocityForce = 3;
    float JumpOutCarUpForce = 0.2f;
    engine::Vector3 lookPos;
    engine::Handle<engine::Transform> cam;
    engine::Vector3 camForward;
    engine::Vector3 move;
    Input::InputFilter velocityFilter{10, 1};
    MoveState state = MoveState::Default;
    float MoveToCarTimer = 0;
    Inputs inputs;
    engine::Handle<Camera::CameraMode> mode;
    engine::Handle<DontGoThroughThings> dontGoThroughThings;
    float moveStateSwitchTime = -1000;
    MoveState defMoveState = MoveState::Default;
    bool needToSwitchDefMoveState = false;
    bool nearWalls = false;
    bool FlyingSound = false;
    engine::Handle<RenderAlpha> alphaRd;

    bool IsFlying() const { return defMoveState == MoveState::Fly; }
    bool IsSprinting() const { return state == MoveState::Sprint || state == MoveState::FlySprint; }
    // Flying above the controller's ceiling.
    bool ToHighToFly() const;
    engine::Vector3 LookVector() const;
    Weapons::WeaponController* WeaponController();

    void Initialization(bool setUpHealth = true) override;
    void UpdateStats();
    void Resurrect() override;
    void ResetHp();
    void ResetStamaina();
    void AddHealth(float amount);
    void ResetMoveState();
    // Keeps only the yaw.
    void ResetRotation();
    void ShowWeapon();
    void AbortMoveToCar() { MoveToCar = false; }
    void ResetRagdoll();
    void LostCurrentWeapon();
    // The delayed half of Resurrect: the body active again and on its own.
    void PlayerTest();

    // --- vehicles (PlayerVehicle.cpp)
    // The body into (isInOut) or out of the vehicle: at once, by the door animation, or put
    // beside it (a blocked door, a crash, a vehicle without the animation).
    void GetInOutVehicle(bool isInOut, bool force, Vehicle::DrivableVehicle* vehicle, bool crash);
    void EnterToVehicleInstantly(Vehicle::DrivableVehicle* vehicle);
    void ForcedOutOfTheVehicle(const engine::Vector3& offset, Vehicle::DrivableVehicle* vehicle);
    // Out of a moving vehicle with the jump clip, then (when asked) as a ragdoll thrown along.
    void JumpOutFromVehicle(bool canWakeUp, float animationTimeLength, bool isReplaceOnRagdoll,
                            bool lookOnVehicleFirst, bool jumpInAir, bool revertYRotateOnFinish,
                            Vehicle::DrivableVehicle* vehicle);
    // Takes (getting in) or gives back the seat's damage proxy.
    void ProceedDriverStatus(Vehicle::DrivableVehicle* vehicle, bool isGettingIn, float delayedActivateTime);
    void DelayedDriverStatusActivator();
    bool IsJumpingOut() const { return jumpingOut; }

    // Fall callbacks handed to the controller; the jump's stamina.
    void OnFallImpact(engine::Vector3 velocity);
    void OnFallImpactSuperhero(engine::Vector3 velocity);
    void ChangeStaminaForJump();
    void LandingExplosion();

    // Human.
    void OnDie() override;
    void OnDieAction(bool fromVehicle);
    void OnDieSpecific() override;
    void Footsteps() override;
    void Swim() override;
    void ReplaceOnRagdoll(bool canWakeUp, engine::GameObject*& ragdoll, bool isDrowning = false) override;
    using Human::ReplaceOnRagdoll;
    void DropPickup() override {}
    void OnCollisionSpecific(const engine::Collision& collision) override;
    void VelocityCheck() override;

    // Read-outs for the HUD and tests.
    bool StaminaFlashed() const { return staminaFlashed; }
    bool NeedBreath() const { return breathing; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

protected:
    bool IsPlayerClass() const override { return true; }

private:
    bool SwimTest();
    bool DrownTest() const;
    void ProceedStamina();
    void MoveToCarFunction();
    void ChooseMoveState(bool aimRanged);
    void ApplyStateView(MoveState previous);
    void ClearAttackState();
    void SetConfig(std::string_view name);
    void StopSprintShake();
    Camera::CameraMode* CurrentMode() const;
    static float SceneTime();

    engine::Routine JumpOutRoutine(bool canWakeUp, float animationTimeLength, bool isReplaceOnRagdoll, bool jumpInAir,
                                   bool revertYRotateOnFinish, engine::Handle<Vehicle::DrivableVehicle> vehicle);
    void ForgetDriverStatus(engine::GameObject* proxy);

    engine::Handle<CameraEffects::SprintShake> sprintShake;
    bool jumpingOut = false;
    engine::Handle<Vehicle::DrivableVehicle> statusVehicle;
    bool staminaFlashed = false;
    bool breathing = false;
    bool subscribed = false;
    static int32_t smallDynamicLayerNumber;
};

}  // namespace Game::Character
