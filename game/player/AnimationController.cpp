/*
 * Drives a character's body and animator from one input record per step. Move picks the animation
 * state, turns the input into forward, strafe and turn amounts, senses the ground, builds the new
 * velocity in a member and writes it to the rigid body at the end. OnAnimatorMove and OnAnimatorIK
 * then apply root motion, aim turning and the look direction from the state Move left behind.
 * FixedUpdate counts physics steps, which pace the sampling of the fall speed used on landing.
 * Vaults, wall climbing, rope and flight hook into the same step and share its state and velocity.
 */
#include "game/player/AnimationController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/animation/Animator.h"
#include "engine/math/Mathf.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "game/combat/Explosion.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponController.h"
#include "game/core/PointSoundManager.h"
#include "game/core/PoolManager.h"
#include "game/economy/StatsManager.h"
#include "game/player/ClimbingSensors.h"
#include "game/player/Human.h"
#include "game/player/SurfaceSensor.h"
#include "game/player/TargetManager.h"
#include "game/quests/GameEventManager.h"

namespace Game::Character {

using engine::Animator;
using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {
constexpr std::array<std::pair<AnimState, std::string_view>, 10> kStateNames{{
    {AnimState::Move, "Move"},
    {AnimState::MoveAim, "MoveAim"},
    {AnimState::Crouch, "Crouch"},
    {AnimState::Death, "Death"},
    {AnimState::Obstacle, "Obstacle"},
    {AnimState::Jump, "Jump"},
    {AnimState::WallClimb, "WallClimb"},
    {AnimState::GetInOutVehicle, "GetInOutVehicle"},
    {AnimState::Fly, "Fly"},
    {AnimState::FlyAim, "FlyAim"},
}};

// Damp time for Forward and Turn; StrafeDir and the other parameters are set without smoothing.
constexpr float kParamDamp = 0.1f;
// The kerb probe starts a little above the soles, so flat ground under them never counts.
constexpr float kGroundProbeLift = 0.05f;

bool IsFlyState(AnimState s) { return s == AnimState::Fly || s == AnimState::FlyAim; }

// Gives null when there is no manager, so callers test the result before raising an event.
GlobalComponent::Qwest::GameEventManager::GameEvent* EventBus() {
    auto* manager = GlobalComponent::Qwest::GameEventManager::Existing();
    return manager ? &manager->Event : nullptr;
}
}  // namespace

std::string_view AnimStateName(AnimState state) {
    for (const auto& [value, name] : kStateNames)
        if (value == state) return name;
    return {};
}

const AnimationController::Params& AnimationController::P() {
    // Filled by position: the order of these names must match the order of the fields in Params,
    // or parameters get swapped without a compile error. The hashes are computed once, on the
    // first call.
    static const Params p{
        Animator::StringToHash("Forward"),
        Animator::StringToHash("Turn"),
        Animator::StringToHash("Crouch"),
        Animator::StringToHash("OnGround"),
        Animator::StringToHash("Jump"),
        Animator::StringToHash("JumpLeg"),
        Animator::StringToHash("Strafe"),
        Animator::StringToHash("StrafeDir"),
        Animator::StringToHash("Sprint"),
        Animator::StringToHash("Reset"),
        Animator::StringToHash("Die"),
        Animator::StringToHash("IsMoving"),
        Animator::StringToHash("IsOnWater"),
        Animator::StringToHash("IsFlying"),
        Animator::StringToHash("Flying"),
        Animator::StringToHash("NearWall"),
        Animator::StringToHash("Gliding"),
        Animator::StringToHash("UseSuperheroLandings"),
        Animator::StringToHash("GroundedSpeedMultiplier"),
        Animator::StringToHash("DoMelee"),
        Animator::StringToHash("Melee"),
        Animator::StringToHash("MeleeWeaponType"),
        Animator::StringToHash("MeleeWeaponAttackSpeed"),
        Animator::StringToHash("DoSmash"),
        Animator::StringToHash("RangedWeaponShoot"),
        Animator::StringToHash("RangedWeaponRecharge"),
        Animator::StringToHash("RangedWeaponType"),
        Animator::StringToHash("ClimbLow"),
        Animator::StringToHash("ClimbMedium"),
        Animator::StringToHash("ClimbHigh"),
    };
    return p;
}

// --- set-up

void AnimationController::RegisterMessages(engine::MessageTable& table) {
    // The methods are found by these texts, so renaming a method here does not rename the message
    // that reaches it.
    table.Add("Smash", &AnimationController::Smash);
    table.Add("ClimbStart", &AnimationController::ClimbStart);
    table.Add("ClimbEnd", &AnimationController::ClimbEnd);
    table.Add("StartTweak", &AnimationController::StartTweak);
    table.Add("ExitAnimStart", &AnimationController::ExitAnimStart);
    table.Add("ExitAnimEnd", &AnimationController::ExitAnimEnd);
}

void AnimationController::Awake() { Initialization(); }

void AnimationController::Initialization() {
    SetUpComponents();
    SetUpAnimator();
    if (engine::Camera* cam = engine::Camera::Main()) cameraTransform = cam->GetTransform();
    SimpleObjectsLH = engine::LayerMask::NameToLayer("SimpleStaticObject");
    ComplexObjectsLH = engine::LayerMask::NameToLayer("ComplexStaticObject");
    SmallDynamicLH = engine::LayerMask::NameToLayer("SmallDynamic");
}

// Leaves out SetUpAnimator, the part that takes over a child's avatar and destroys that child's
// animator. The player's stats are not refreshed here either.
void AnimationController::InicializeWithoutDestroyChildAnimator() { SetUpComponents(); }

void AnimationController::SetUpComponents() {
    if (auto* rb = GetComponent<engine::Rigidbody>()) {
        rbody = rb;
        defaultDrag = rb->Drag();
    }
    coll = GetComponent<engine::Collider>();
    weaponController = GetComponent<Weapons::WeaponController>();
    human = GetComponent<Human>();
    // A sensor or animator that is already set is kept; the search covers just the empty case, so
    // the set-up can run again.
    if (!SurfaceSensor.Get()) SurfaceSensor = GetComponentInChildren<Character::SurfaceSensor>(true);
    if (!MainAnimator.Get()) MainAnimator = GetComponentInChildren<Animator>(true);
    climbingSensors = GetComponentInChildren<ClimbingSensors>(true);
    // Null when the collider is missing or of another shape. ScaleCapsule then does nothing and
    // the body keeps its size.
    capsule = dynamic_cast<engine::CapsuleCollider*>(coll.Get());
    if (engine::CapsuleCollider* c = capsule.Get()) {
        originalHeight = c->Height();
        c->SetCenter(Vector3::Up() * (originalHeight * half));
    } else {
        engine::Log::Error(GetGameObject()->Name() + " collider cannot be cast to CapsuleCollider");
    }
}

void AnimationController::SetUpAnimator() {
    Animator* own = GetComponent<Animator>();
    // An animator on the object itself takes precedence over the one SetUpComponents found or
    // kept.
    if (own) MainAnimator = own;
    if (own) {
        // A model brought its own animator: its avatar moves to ours and it goes.
        for (Animator* other : GetComponentsInChildren<Animator>(true)) {
            if (other == own || !other->GetAvatar()) continue;
            own->SetAvatar(other->GetAvatar());
            engine::Destroy(other);
            break;
        }
    }
    UpdatePlayerStats();
}

void AnimationController::SetAnimator(Animator* animator) { MainAnimator = animator; }

void AnimationController::UpdatePlayerStats() {
    // Other characters keep the multipliers they were set up with.
    if (!isPlayer) return;
    if (const Shop::StatsManager* stats = Shop::StatsManager::Instance())
        meleeWeaponAttackSpeedMultipler = stats->GetPlayerStat(Shop::StatsList::MeleeWeaponAttackSpeed);
    UpdateFlightStats();
}

// --- state tests

bool AnimationController::Swimming() const {
    const Human* h = human.Get();
    return h && h->IsSwiming;
}

bool AnimationController::CanShootInCurrentState() const {
    // Rope and wall climb are tested first, so they forbid shooting even where flight or water
    // would allow it.
    if (ropeIsActive || animState == AnimState::WallClimb) return false;
    if (IsSuperFlying || Swimming()) return true;
    return AnimOnGround;
}

bool AnimationController::NeedCollisionCheckInCurrentState() const {
    if (ropeIsActive || gliding) return false;
    // In flight the check depends on the invulnerability switch: with it on, collisions are not
    // checked.
    if (IsSuperFlying) return !RDCollInvulOnFly;
    return true;
}

// The speed knock-down is for a body on its own feet: never during a vehicle animation.
bool AnimationController::NeedSpeedCheckInCurrentState() const {
    return !IsSuperFlying && !useSuperheroLandings && !ropeIsActive && AnimOnGround && !isGetinOutState;
}

bool AnimationController::ShouldStickToGround() const {
    // In these states the height belongs to the jump, the climb or the flight, and pulling the
    // body to the floor would fight it.
    switch (animState) {
        case AnimState::Jump:
        case AnimState::WallClimb:
        case AnimState::Fly:
        case AnimState::FlyAim:
            return false;
        default:
            return !ropeIsActive && !Swimming();
    }
}

bool AnimationController::CanJump() const {
    // GroundCheck renews lastAirTime on each step it ends off the ground, so the delay runs from
    // landing: with 0.25 s and a last air step at 10.0, jumping is possible after 10.25.
    if (!(engine::Time::GetTime() > lastAirTime + advancedSettings.jumpRepeatDelayTime)) return false;
    const Animator* an = MainAnimator.Get();
    if (!an) return false;
    const engine::AnimatorStateInfo info = an->GetCurrentAnimatorStateInfo(BaseLayer);
    // The animator must have returned to one of its ground states; while it still plays a landing
    // or another move the jump is refused.
    if (!info.IsName("Grounded") && !info.IsName("Sprint")) return false;
    if (const engine::Collider* c = coll.Get()) {
        const engine::Transform* t = GetTransform();
        // Starts 0.2 below the upper corner of the bounds, so a ceiling touching the head lies in
        // front of the ray and not behind its start.
        const Vector3 from = c->GetBounds().Max() - t->Up() * 0.2f;
        if (engine::Physics::Raycast(from, t->Up(), CeilingProbeLength, advancedSettings.GroundLayerMask,
                                     engine::QueryTriggerInteraction::Ignore))
            return false;
    }
    // MoveAim and Crouch fall to the default: an aiming or crouching body must go back to Move
    // before it can jump.
    switch (animState) {
        case AnimState::Move:
        case AnimState::Jump:
        case AnimState::WallClimb:
        case AnimState::GetInOutVehicle:
            return true;
        default:
            return false;
    }
}

// --- the step

void AnimationController::Move(const Input& in) {
    if (animState != lastLoggedState) {
        lastLoggedState = animState;
        if (engine::Platform::IsDebugBuild()) engine::Log::Infof("this.animState {}", AnimStateName(animState));
    }
    Animator* an = MainAnimator.Get();
    engine::Rigidbody* rb = rbody.Get();
    if (!an || !rb) return;
    // storedInput keeps the record as it was given, for Reset to replay; input is the working copy
    // that ConvertInput scales. Replaying a scaled record would scale it twice.
    storedInput = in;
    input = in;

    // Runs first because the state choice and most later steps depend on IsSuperFlying.
    if (isPlayer) ManageSuperFlying();
    ChooseAnimState();
    if (!IsSuperFlying) CheckObstacle();
    lookPos = input.lookPos;
    // From here to the end of the step this member is the working velocity. A velocity written
    // straight to the body in between is lost when the last line writes this one.
    velocity = rb->Velocity();

    // These four go in order: the first sets turnAmount, the second may add to it, and ExtraTurn
    // spends it on the rotation.
    ConvertInput();
    TurnTowardsCamera();
    ScaleCapsule();
    ExtraTurn();
    // During a vault AnimOnGround, gravity and lastAirTime keep the values they had when it began.
    if (animState != AnimState::Obstacle) GroundCheck();
    SetFriction();

    const bool superFlyingPlayer = isPlayer && IsSuperFlying;
    // Swimming takes the ground branch to stay clear of the air forces, but ShouldStickToGround
    // refuses it, so a swimmer's velocity is changed by neither.
    if (AnimOnGround || Swimming()) {
        if (ShouldStickToGround() && !superFlyingPlayer) GroundedVelocities();
    } else if (!superFlyingPlayer) {
        AirborneVelocities();
    }

    if (isPlayer) {
        if (EnableClimbWalls && !IsSuperFlying) CheckWallClimb();
        // The rope works on foot, or in flight where that is allowed, but not while sprinting in
        // the Fly state.
        if ((useRope || (IsSuperFlying && UseRopeWhileFlying)) && !(animState == AnimState::Fly && input.sprint))
            RopeStage();
    }

    // Runs before the velocity is written but after all steps that change it, so the Jump
    // parameter gets the final vertical speed.
    UpdateAnimator();
    rb->SetVelocity(velocity);
}

void AnimationController::ChooseAnimState() {
    // The resting state follows flight, so the last branch below moves a body between Move and Fly
    // without a case of its own.
    if (IsSuperFlying && defAnimState == AnimState::Move) defAnimState = AnimState::Fly;
    else if (!IsSuperFlying && defAnimState == AnimState::Fly) defAnimState = AnimState::Move;

    switch (animState) {
        case AnimState::Move:
        case AnimState::MoveAim:
        case AnimState::Crouch:
        case AnimState::Fly:
        case AnimState::FlyAim: {
            const bool flying = IsFlyState(animState);
            // The order is the priority: death over crouch, crouch over aim, aim over the resting
            // state. A flying body ignores crouch and can go on to aim.
            if (input.die) animState = AnimState::Death;
            else if (input.crouch && !flying) animState = AnimState::Crouch;
            else if (Aiming()) animState = flying ? AnimState::FlyAim : AnimState::MoveAim;
            else animState = defAnimState;
            break;
        }
        case AnimState::Death:
            // Death holds against all other input until a reset arrives.
            if (input.reset) animState = defAnimState;
            break;
        case AnimState::Jump:
            if (IsSuperFlying) animState = AnimState::Fly;
            break;
        default:
            break;  // the special moves leave their own states
    }
}

void AnimationController::ConvertInput() {
    if (!input.sprint) {
        // Without sprint both vectors shrink: with a multiplier of 0.5 a full push of 1 becomes
        // 0.5. Later steps read the scaled values, the jump's sideways speed included.
        input.camMove *= moveToSprintMultiplier;
        input.inputMove *= moveToSprintMultiplier;
    }
    // Here the stick maps straight to sideways and forward movement and the body does not turn
    // into its direction.
    if (Aiming() || (IsSuperFlying && !input.sprint)) {
        strafeAmount = input.inputMove.x;
        forwardAmount = input.inputMove.y;
        turnAmount = 0;
    } else {
        const Vector3 d = GetTransform()->InverseTransformDirection(input.camMove);
        forwardAmount = d.z;
        strafeAmount = d.x;
        // The angle in radians between the body's front and the wanted direction: a push to the
        // right (x 1, z 0) gives about 1.57, one straight ahead 0. With no input both parts are 0
        // and so is the angle.
        turnAmount = Mathf::Atan2(d.x, d.z);
    }
}

void AnimationController::TurnTowardsCamera() {
    // Applies to a body that is not moving forward or back; a walking one turns by its input
    // alone.
    if (std::fabs(forwardAmount) >= 0.01f) return;
    const Vector3 local = GetTransform()->InverseTransformPoint(lookPos);
    const float angle = Mathf::Atan2(local.x, local.z) * Mathf::Rad2Deg;
    // Inside the threshold the body stays put and the view can move freely. Beyond it, 90 degrees
    // at an autoTurnSpeed of 2 adds 90 * 2 * 0.001 = 0.18 to turnAmount.
    if (std::fabs(angle) > advancedSettings.autoTurnThresholdAngle)
        turnAmount += angle * advancedSettings.autoTurnSpeed * 0.001f;
}

void AnimationController::ScaleCapsule() {
    engine::CapsuleCollider* c = capsule.Get();
    if (!c) return;
    float factor = 1;
    if (animState == AnimState::Crouch && AnimOnGround) factor = advancedSettings.crouchHeightFactor;
    else if (IsFlyState(animState)) factor = advancedSettings.FlyHeightFactor;
    const float target = originalHeight * factor;
    // Close enough counts as done, so the collider is not written on steps that change nothing.
    if (std::fabs(c->Height() - target) <= 0.01f) return;
    const float dt = engine::Time::DeltaTime();
    // Height moves by 4 units a second and the centre by 2, so the change is gradual: from 1.8 to
    // 1.2 it takes 0.15 s.
    c->SetHeight(Mathf::MoveTowards(c->Height(), target, 4 * dt));
    c->SetCenter(Vector3::MoveTowards(c->Center(), Vector3::Up() * (target * half), 2 * dt));
}

void AnimationController::ExtraTurn() {
    if (animState != AnimState::Move && animState != AnimState::Crouch && animState != AnimState::Fly) return;
    // The turn rate blends with forward movement: between 180 standing and 360 moving, a
    // forwardAmount of 0.5 gives 270. A turnAmount of 0.5 over 0.02 s then turns 0.5 * 270 * 0.02
    // = 2.7 degrees.
    const float speed =
        Mathf::Lerp(advancedSettings.stationaryTurnSpeed, advancedSettings.movingTurnSpeed, forwardAmount);
    const float angle = turnAmount * speed * engine::Time::DeltaTime();
    // A turn of nothing would still move the body's colliders.
    if (angle != 0) GetTransform()->Rotate(Vector3(0, angle, 0));
}

void AnimationController::GroundCheck() {
    engine::Rigidbody* rb = rbody.Get();
    const bool swimming = Swimming();
    // Water without a rope returns the body to Move from whatever state it was in, ends gliding
    // and takes gravity away.
    if (swimming && !ropeIsActive) {
        rb->SetUseGravity(false);
        animState = AnimState::Move;
        SetGliding(false);
    }
    // Saved before the sensing below overwrites it; the landing test compares the two.
    previousIsAnimOnGround = AnimOnGround;

    bool sense = true;
    // A body rising at or above this speed has just jumped. The sensor would still report the
    // floor and end the Jump state at once, so it is not asked and AnimOnGround keeps the false
    // that the jump set.
    if (velocity.y < jumpPower * half) {
        AnimOnGround = false;
        rb->SetUseGravity(!IsSuperFlying && !swimming);
    } else if (IsSuperFlying) {
        AnimOnGround = false;
    } else {
        sense = false;  // rising fast: still leaving the ground
    }
    if (sense) {
        const Character::SurfaceSensor* sensor = SurfaceSensor.Get();
        // Without a sensor the body counts as airborne whenever it is sensed.
        AnimOnGround = sensor && sensor->AboveGround();
        if (AnimOnGround) {
            if (ShouldStickToGround() && !IsSuperFlying) {
                StickToGround();
                SetGliding(false);
                // On the ground StickToGround holds the height, so gravity is off. The branch
                // above turns it on again at the next check, which lets the body fall once the
                // sensor loses the floor.
                rb->SetUseGravity(false);
            }
            if (animState == AnimState::Jump) animState = defAnimState;
        }
    }

    if (!AnimOnGround) lastAirTime = engine::Time::GetTime();

    // True on the single step that goes from air to ground. The callback is part of the condition:
    // without one, neither the sound nor the stop of the sideways speed takes place.
    if (!previousIsAnimOnGround && AnimOnGround && !IsSuperFlying && OnFallImpactCallback) {
        // A fall sampled at more than 30 units a second gets the heavy impact sound, a slower one
        // the plain landing sound.
        if (prevFallVelocity.y < 0) {
            if (auto* sounds = GlobalComponent::PointSoundManager::Instance())
                sounds->PlayPlayerSound(prevFallVelocity.Magnitude() > 30 ? GlobalComponent::TypeOfSound::FallImpact
                                                                          : GlobalComponent::TypeOfSound::FallJump);
        }
        OnFallImpactCallback(prevFallVelocity);
        velocity.x = velocity.z = 0;
    }

    // Sampled after the landing test and at most once in five physics steps, so the callback
    // receives a speed from before the impact, when the contact has not yet stopped the body. It
    // is in the body's own axes.
    if (FUCounts >= 5) {
        prevFallVelocity = GetTransform()->InverseTransformDirection(velocity);
        FUCounts = 0;
    }
}

void AnimationController::StickToGround() {
    engine::Rigidbody* rb = rbody.Get();
    const engine::Transform* t = GetTransform();
    const Vector3 position = rb->Position();
    const float groundHeight = SurfaceSensor.Get()->CurrGroundSurfaceHeight();
    // A rising body is left alone, so the pull does not cancel an upward push.
    if (velocity.y > 0) return;
    // Something solid just ahead at foot height also stops the pull, which would otherwise hold
    // the body down against a step.
    if (engine::Physics::Raycast(position + t->Up() * kGroundProbeLift, t->Forward(), GroundProbeLength,
                                 advancedSettings.GroundLayerMask, engine::QueryTriggerInteraction::Ignore))
        return;
    const float sticky = advancedSettings.groundStickyEffect;
    // The step is speed * time * sticky. With a sticky effect of 5 and a standing body, a gap of
    // 0.1 closes by 0.1 * 0.02 * 5 = 0.01 per 0.02 s; a gap over 0.2 raises the speed to 5 and the
    // step to 0.5. MoveTowards keeps it from passing the ground height.
    float speed = std::max(0.1f, Vector3::Dot(velocity, t->Forward()));
    if (std::fabs(position.y - groundHeight) > 0.2f) speed = std::max(speed, sticky);
    const Vector3 target(position.x, groundHeight, position.z);
    const Vector3 to = Vector3::MoveTowards(position, target, speed * engine::Time::DeltaTime() * sticky);
    if (to != position) rb->SetPosition(to);
    // Drops any tilt and keeps the heading.
    const Quaternion upright = Quaternion::Euler(0, rb->Rotation().EulerAngles().y, 0);
    if (!(upright == rb->Rotation())) rb->SetRotation(upright);
}

void AnimationController::SetFriction() {
    engine::Collider* c = coll.Get();
    if (!c) return;
    const bool still = input.camMove.Magnitude() < Mathf::Epsilon;
    // High friction holds a standing body on a slope; a moving, airborne or flying one gets none,
    // so walls and edges do not hold it back. The comparisons skip writes that would change
    // nothing.
    if (AnimOnGround && !IsSuperFlying && still) {
        if (c->SharedMaterial() != advancedSettings.highFrictionMaterial)
            c->SetSharedMaterial(advancedSettings.highFrictionMaterial);
    } else {
        if (c->SharedMaterial() != advancedSettings.zeroFrictionMaterial)
            c->SetSharedMaterial(advancedSettings.zeroFrictionMaterial);
        engine::Rigidbody* rb = rbody.Get();
        // Adds the two tilt locks to whatever constraints are already set, so locks placed
        // elsewhere remain.
        const auto frozen = rb->Constraints() | engine::RigidbodyConstraints::FreezeRotationX |
                            engine::RigidbodyConstraints::FreezeRotationZ;
        if (rb->Constraints() != frozen) rb->SetConstraints(frozen);
    }
}

void AnimationController::GroundedVelocities() {
    velocity.y = 0;
    // Without input the body stops at once and does not coast.
    if (input.camMove.Magnitude() < Mathf::Epsilon) velocity.x = velocity.z = 0;
    if (input.jump && CanJump()) {
        // Cleared here because the next GroundCheck does not ask the sensor while the body rises
        // fast, and UpdateAnimator in this same step must already see it airborne.
        AnimOnGround = false;
        animState = AnimState::Jump;
        // The run speed is replaced, not added to: the sideways speed of the jump comes from the
        // scaled input alone.
        velocity = input.camMove * airSpeed;
        velocity.y = jumpPower;
        JumpEvent.Invoke();
    }
    if (engine::GameObject* model = CharacterModel.Get()) {
        engine::Transform* mt = model->GetTransform();
        // Takes back any turn the model has relative to the body once it is on its feet.
        if (!(mt->LocalRotation() == Quaternion::Identity())) mt->SetLocalRotation(Quaternion::Identity());
    }
}

void AnimationController::AirborneVelocities() {
    engine::Rigidbody* rb = rbody.Get();
    // A body on a rope or a wall must not be pulled down; this also brings gravity back once
    // neither holds.
    rb->SetUseGravity(!(ropeIsActive || animState == AnimState::WallClimb));
    // Two ways of handling the air: either gravity gets a multiplier chosen by state, or the input
    // steers the sideways speed gradually. With the multipliers on, the input does not steer here.
    if (useGravityMults) {
        gravityMultiplier = animState != AnimState::Move ? jumpGravityMultiplier : fallGravityMultiplier;
    } else {
        const Vector3 airMove = input.camMove * airSpeed;
        const float t = engine::Time::DeltaTime() * airControl;
        velocity.x = Mathf::Lerp(velocity.x, airMove.x, t);
        velocity.z = Mathf::Lerp(velocity.z, airMove.z, t);
    }
    if (rb->UseGravity()) {
        const Vector3 g = engine::Physics::Gravity();
        // The engine already applies gravity once, so just the difference is added: a multiplier
        // of 2 adds one more g, a multiplier of 1 adds nothing. Multiplying by the mass makes the
        // acceleration the same for heavy and light bodies.
        rb->AddForce((g * gravityMultiplier - g) * rb->Mass());
    }
    if (isPlayer) {
        const engine::Transform* t = GetTransform();
        // Added anew on each airborne step of the player: a push ahead during a jump, ahead and
        // down during a plain fall.
        if (animState != AnimState::Move) velocity += t->Forward() * ForwardMulipiler;
        else velocity += t->Forward() * InTheAirMultipiler - t->Up() * InTheAirMultipiler;
    }
    // Tests the body's actual velocity, not the working one that the pushes above have changed.
    // From here on the jump is treated as a fall.
    if (animState == AnimState::Jump && rb->Velocity().y < -jumpToFallSpeed) animState = AnimState::Move;
    GlideStep();
    // Comes last, so neither the pushes nor the glide step can leave the body falling faster than
    // the limit.
    velocity.y = std::max(velocity.y, -MaxFallSpeed);
}

// --- animator

void AnimationController::UpdateAnimator() {
    Animator* an = MainAnimator.Get();
    if (!an || !an->IsInitialized()) return;
    const Params& p = P();
    auto* bus = EventBus();
    const float dt = engine::Time::DeltaTime();
    const bool swimming = Swimming();

    const bool ropeFlying = ropeState == RopeState::FlyStarting || ropeState == RopeState::Flying;
    // Flying stands for travel on the rope; IsFlying, set further down, stands for super flight.
    an->SetBool(p.Flying, ropeFlying);
    if (bus) bus->FlyingEvent(ropeFlying);

    // In the air without flight or water, the movement comes from physics and not from the
    // animation.
    an->SetApplyRootMotion(AnimOnGround || IsSuperFlying || swimming);

    an->SetBool(p.NearWall, hasWall);
    an->SetBool(p.Gliding, gliding);
    an->SetBool(p.UseSuperheroLandings, useSuperheroLandings);
    an->SetBool(p.Strafe, Aiming());
    an->SetFloat(p.StrafeDir, strafeAmount);
    an->SetFloat(p.Forward, forwardAmount, kParamDamp, dt);
    an->SetBool(p.IsOnWater, swimming);
    an->SetBool(p.Sprint, input.sprint);
    an->SetBool(p.IsFlying, IsSuperFlying);

    if (const Human* h = human.Get(); h && h->IsTransformer) {
        if (h->IsDrowning) {
            an->SetFloat(p.GroundedSpeedMultiplier, advancedSettings.UnderWaterSpeedMult);
            // Overrides the value set from swimming above, so this must stay after it.
            an->SetBool(p.IsOnWater, false);
        } else {
            an->SetFloat(p.GroundedSpeedMultiplier, advancedSettings.DefaultSpeedMult);
        }
    }

    // Any sideways amount counts as moving, while forward movement needs more than 0.1, so small
    // leftovers do not start the walk.
    const bool moving = strafeAmount != 0 || std::fabs(forwardAmount) > 0.1f;
    an->SetBool(p.IsMoving, moving);
    if (bus) bus->MoveEvent(moving);

    // While aiming, Turn and Crouch keep the values they last had.
    if (!Aiming()) {
        an->SetFloat(p.Turn, turnAnimMult * turnAmount, kParamDamp, dt);
        an->SetBool(p.Crouch, animState == AnimState::Crouch);
    }

    if (input.reset) {
        an->SetTrigger(p.Reset);
        an->ResetTrigger(p.Die);
    }
    // Each trigger clears the other so that a stale one cannot fire later. With both inputs set,
    // death wins because it comes second.
    if (input.die) {
        an->SetTrigger(p.Die);
        an->ResetTrigger(p.Reset);
    }

    an->SetBool(p.OnGround, AnimOnGround);
    // On the ground or in water the last vertical speed stays in the parameter.
    if (!AnimOnGround && !swimming) an->SetFloat(p.Jump, velocity.y);
    // Vaults start on the ground.
    if (pendingClimbTrigger) {
        // Fired once for a climb requested earlier; the flag is cleared so that the trigger is not
        // set again on the next step.
        an->SetTrigger(pendingClimbParam);
        pendingClimbTrigger = false;
    }
    if (AnimOnGround) {
        // The place within the current stride: a normalized time of 3.25 with an offset of 0.5
        // gives 3.75, repeated to 0.75. It decides the sign of JumpLeg, and forwardAmount gives
        // the size.
        const float cycle =
            Mathf::Repeat(an->GetCurrentAnimatorStateInfo(BaseLayer).normalizedTime + advancedSettings.runCycleLegOffset, 1);
        an->SetFloat(p.JumpLeg, (cycle < half ? 1.f : -1.f) * forwardAmount);
    }

    // A multiplier below 1 is not applied, and without movement input the animator keeps its last
    // speed.
    if (animSpeedMultiplier >= 1 && input.camMove.Magnitude() > 0)
        an->SetSpeed(AnimOnGround && !IsSuperFlying ? animSpeedMultiplier : 1);

    StartAttack();

    const Weapons::AttackState& attack = input.AttackState;
    an->SetBool(p.RangedWeaponShoot, attack.RangedAttackState == Weapons::RangedAttackState::Shoot);
    an->SetInteger(p.RangedWeaponType, int32_t(attack.RangedWeaponType));
    an->SetBool(p.RangedWeaponRecharge, attack.RangedAttackState == Weapons::RangedAttackState::Recharge);
}

bool AnimationController::StrikeTargetAhead() const {
    // The ray starts above the body's origin by the length of the weapon's aim offset, or at the
    // origin itself when there is no weapon.
    float raise = 0;
    if (const Weapons::WeaponController* wc = weaponController.Get())
        if (const Weapons::Weapon* w = wc->CurrentWeapon()) raise = w->AimOffset.Magnitude();
    const TargetManager* targets = TargetManager::Instance();
    const int32_t mask = targets ? targets->ShootingLayerMask : engine::Physics::kDefaultRaycastLayers;
    const engine::Transform* t = GetTransform();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(t->Position() + t->Up() * raise, t->Forward(), hit, MeleeReach, mask,
                                  engine::QueryTriggerInteraction::Ignore))
        return false;
    const engine::Collider* c = hit.collider.Get();
    if (!c) return false;
    const engine::GameObject* go = c->GetGameObject();
    // Just the nearest hit counts: a wall in front of a target makes the answer false.
    return go->CompareTag("Player") || go->CompareTag("Robot");
}

void AnimationController::StartAttack() {
    Animator* an = MainAnimator.Get();
    const Params& p = P();
    const Weapons::AttackState& attack = input.AttackState;
    TargetManager* targets = TargetManager::Instance();
    // Set again on each call; the smash branch below is the one place here that turns it off, so
    // the head does not follow the target during a smash.
    useIKLook = true;
    an->SetBool(p.DoSmash, false);
    if (attack.MeleeAttackState == Weapons::MeleeAttackState::None) {
        // The first step after a melee attack clears the flag in the animator; the crosshair comes
        // back on the step after that.
        if (meleePerformed) {
            an->SetBool(p.DoMelee, false);
            meleePerformed = false;
        } else if (targets) {
            targets->HideCrosshair = false;
        }
        return;
    }
    // Without a smash template the attack is always a melee strike. With one, a target in reach
    // gets the strike and an empty reach leads to the smash.
    if (!SmashPrefab.Get() || StrikeTargetAhead()) {
        const bool fists = attack.MeleeWeaponType == Weapons::MeleeWeaponType::Hand;
        an->SetBool(p.DoMelee, true);
        an->SetFloat(p.MeleeWeaponAttackSpeed, fists ? fistsAttackSpeedMultipler : meleeWeaponAttackSpeedMultipler);
        an->SetInteger(p.Melee, int32_t(attack.MeleeAttackState));
        an->SetInteger(p.MeleeWeaponType, int32_t(attack.MeleeWeaponType));
        meleePerformed = true;
    } else {
        useIKLook = false;
        an->SetBool(p.DoMelee, false);
        an->SetBool(p.DoSmash, true);
    }
    if (targets) targets->HideCrosshair = true;
}

void AnimationController::Smash() {
    engine::GameObject* prefab = SmashPrefab.Get();
    auto* pool = GlobalComponent::PoolManager::Existing();
    if (!prefab) return;
    if (!pool) {
        engine::Log::Error(GetGameObject()->Name() + ": no pool to take the smash from");
        return;
    }
    // The offset is measured along the body's own axes: x to its right, y up, z ahead.
    const engine::Transform* t = GetTransform();
    const Vector3 at = t->Position() + t->Right() * SmashOffset.x + t->Up() * SmashOffset.y + t->Forward() * SmashOffset.z;
    engine::GameObject* blast = pool->GetFromPool(prefab, at, Quaternion::Identity());
    auto* explosion = blast ? blast->GetComponent<Effects::Explosion>() : nullptr;
    // Also covers a pool that gave no object.
    if (!explosion) {
        engine::Log::Error(GetGameObject()->Name() + ": the smash template " + prefab->Name() + " has no explosion");
        return;
    }
    engine::GameObject* const self[] = {GetGameObject()};
    explosion->Init(human.Get(), self);
}

// --- animator callbacks

void AnimationController::OnAnimatorMove() {
    // During a vehicle animation the root motion neither turns nor moves the body, and isAiming
    // keeps its value.
    if (isGetinOutState) return;
    Animator* an = MainAnimator.Get();
    engine::Rigidbody* rb = rbody.Get();
    if (!an || !rb) return;
    engine::Transform* t = GetTransform();
    const float dt = engine::Time::DeltaTime();

    if (animState == AnimState::MoveAim) {
        const Vector3 d = t->InverseTransformPoint(lookPos);
        float angle = Mathf::Atan2(d.x, d.z) * Mathf::Rad2Deg;
        // Turns a share of the remaining angle per frame: at 0.02 s the share is 0.2, so 30
        // degrees turn by 6 and the next frame starts from 24. Without smoothing the body faces
        // the point at once.
        if (input.smoothAimRotation) angle *= dt * 10;
        t->Rotate(Vector3(0, angle, 0));
        rb->SetRotation(t->Rotation());
    }
    if (animState == AnimState::Obstacle) ObstacleMove();
    else if (animState == AnimState::WallClimb) WallClimbMove();

    if (IsSuperFlying) {
        SuperFlyMove();
    } else {
        // The root turn goes on from where the body stands now (an aim turn included).
        const Quaternion turned = (t->Rotation() * an->DeltaRotation()).Normalized();
        if (!(turned == rb->Rotation())) rb->SetRotation(turned);
        // A frame of zero length would divide by zero below.
        if ((AnimOnGround || Swimming()) && dt > 0) {
            // Makes a speed of the animation's shift: 0.04 units in 0.02 s with a multiplier of 1
            // is 2 units a second. It replaces the body's velocity, and the vertical part is
            // dropped so that the animation cannot lift it.
            Vector3 v = an->DeltaPosition() * moveSpeedMultiplier / dt;
            v.y = 0;
            rb->SetVelocity(v);
        }
    }
    // Reloading suspends aiming although the state stays an aiming one.
    isAiming = (animState == AnimState::MoveAim || animState == AnimState::FlyAim) &&
               input.AttackState.RangedAttackState != Weapons::RangedAttackState::Recharge;
}

void AnimationController::OnAnimatorIK(int32_t) {
    Animator* an = MainAnimator.Get();
    if (!an || !useIKLook) return;
    const Weapons::AttackState& attack = input.AttackState;
    const LookAtWeights* w = &advancedSettings.IdlelookAtWeights;
    engine::Vector2 offset;
    if (attack.Aim || attack.CanAttack) {
        w = IsSuperFlying ? &advancedSettings.FlyAimlookAtWeights : &advancedSettings.AimlookAtWeights;
        if (const Weapons::WeaponController* wc = weaponController.Get())
            if (const Weapons::Weapon* weapon = wc->CurrentWeapon()) offset = weapon->AimOffset;
    }
    // A set target replaces the look point from the input, also for the aim turn in
    // OnAnimatorMove, until Move stores the next one.
    if (const engine::Transform* target = lookTarget.Get()) lookPos = target->Position();
    const engine::Transform* t = GetTransform();
    const float dist = Vector3::Distance(t->Position(), lookPos);
    // Scaling by distance keeps the offset at about the same angle: 0.05 shifts the point by 0.5
    // at 10 units and by 1 at 20.
    an->SetLookAtPosition(lookPos + t->Right() * (offset.x * dist) + Vector3::Up() * (offset.y * dist));
    an->SetLookAtWeight(w->weight, w->bodyWeight, w->headWeight, w->eyesWeight, w->clampWeight);
}

// Counts physics steps for the fall sampling; the landing turn-back is the player's.
void AnimationController::FixedUpdate() {
    // GroundCheck takes its fall sample once this reaches 5 and sets it back to 0.
    FUCounts += 1;
    FlightFixedStep();
}

void AnimationController::OnCollisionEnter(const engine::Collision& collision) {
    FlightCollisionEnter(collision);
    RopeCollisionEnter(collision);
}

void AnimationController::OnCollisionExit(const engine::Collision& collision) { FlightCollisionExit(collision); }

void AnimationController::Reset() {
    if (Animator* an = MainAnimator.Get()) an->StopPlayback();
    // The stored record is replayed below, so the one-time actions are cleared first; otherwise
    // the replay would jump, die or aim again.
    storedInput.AttackState.Aim = false;
    storedInput.crouch = storedInput.die = storedInput.jump = storedInput.shootRope = false;
    AnimOnGround = true;
    AbortVault();
    animState = defAnimState;
    SetHasWall(false);
    forwardAmount = turnAmount = strafeAmount = 0;
    velocity = prevFallVelocity = Vector3::Zero();
    if (engine::Rigidbody* rb = rbody.Get()) rb->SetVelocity(Vector3::Zero());
    // Together with AnimOnGround set above, this makes the replayed step start and stay on the
    // ground, so no landing is reported.
    if (Character::SurfaceSensor* sensor = SurfaceSensor.Get()) sensor->SetAboveGround(true);
    ReleaseFlightInvulnerabilities();
    IsSuperFlying = false;
    EndRopeOnReset();
    // A copy: Move stores the record it is given.
    const Input again = storedInput;
    // Runs a whole step at once, so the animator and the body take on the cleared values without
    // waiting for the next input.
    Move(again);
}

}  // namespace Game::Character
