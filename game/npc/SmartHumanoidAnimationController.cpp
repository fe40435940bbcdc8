/*
 * Turns a wanted move and a look point into body rotation, rigid body velocity and animator
 * parameters. Init caches the components and has to run before Move, which returns at once without
 * an animator and a root transform. The order inside Move matters: the world move is first
 * converted into turn, forward and strafe amounts, then the ground test settles onGround, and
 * friction, velocity, gravity and the animator all read that flag. On the ground OnAnimatorMove
 * replaces the velocity with the animation's own motion, while in the air the velocity set by Move
 * stands.
 */
#include "game/npc/SmartHumanoidAnimationController.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/Explosion.h"
#include "game/core/GameLayers.h"
#include "game/core/PoolManager.h"
#include "game/npc/BaseNPC.h"
#include "game/player/TargetManager.h"

namespace Game::NPC {

using engine::Mathf;
using engine::Vector3;

namespace {
constexpr float kMoveEpsilon = std::numeric_limits<float>::epsilon();
}

// Handles already set on the NPC win, and a component lookup fills in only what is missing.
// Starting with onGround true keeps the first ground test from reporting a landing.
void SmartHumanoidAnimationController::Init(BaseNPC* npc) {
    if (!npc) return;
    controlledAnimator = npc->NPCAnimator;
    rbody = npc->NPCRigidbody;
    if (!controlledAnimator.Get()) controlledAnimator = npc->GetComponent<engine::Animator>();
    if (!rbody.Get()) rbody = npc->GetComponent<engine::Rigidbody>();
    engine::GameObject* model = npc->RootModel.Get();
    mainCollider = (model ? model : npc->GetGameObject())->GetComponent<engine::Collider>();
    rootTransform = npc->GetTransform();
    onGround = true;
    velocity = Vector3::Zero();
}

// Undoes what Move leaves behind on the components: gravity off from standing, root motion off
// from falling, and a friction material. It has to happen before the handles are reset, since they
// are the way to reach those components.
void SmartHumanoidAnimationController::DeInit() {
    if (engine::Rigidbody* body = rbody.Get()) body->SetUseGravity(true);
    if (engine::Animator* a = controlledAnimator.Get()) a->SetApplyRootMotion(true);
    if (engine::Collider* c = mainCollider.Get()) c->SetSharedMaterial(nullptr);
    input = {};
    controlledAnimator.Reset();
    rbody.Reset();
    mainCollider.Reset();
    rootTransform.Reset();
    offCar = false;
}

bool SmartHumanoidAnimationController::CantMove() const {
    const engine::Animator* a = controlledAnimator.Get();
    return a && a->GetBool(kForceGet);
}

void SmartHumanoidAnimationController::Move(const Input& newInput) {
    engine::Animator* animator = controlledAnimator.Get();
    engine::Transform* root = rootTransform.Get();
    if (offCar || !animator || !root) return;
    // Stored first because ConvertMove and UpdateAnimator read the member, not the parameter.
    input = newInput;
    lookPos = newInput.LookPos;
    engine::Rigidbody* body = rbody.Get();
    velocity = body ? body->Velocity() : Vector3::Zero();
    ConvertMove();
    const float dt = engine::Time::DeltaTime();
    // The turn speed grows with the forward amount: at 0.5 the default speeds blend to 270, so a
    // turn amount of 1 over 0.02 s rotates the body by 5.4 degrees.
    root->Rotate(Vector3::Up(),
                 Mathf::Lerp(StationaryTurnSpeed, MovingTurnSpeed, forwardAmount) * turnAmount * dt, engine::Space::World);
    CheckGround();
    // High friction is used only when standing on the ground without a wanted move, where it
    // resists sliding. A moving or falling body gets the frictionless material, so contacts do not
    // hold it back.
    const bool still = input.CamMove.Magnitude() < kMoveEpsilon;
    if (engine::Collider* c = mainCollider.Get())
        c->SetSharedMaterial(onGround && still ? HighFrictionMaterial : ZeroFrictionMaterial);
    if (onGround) {
        velocity.y = 0;
        if (still) velocity.x = velocity.z = 0;
    } else {
        // The target keeps the current vertical speed, so the blend steers sideways and leaves the
        // fall to gravity. With a full move of 1 and a step of 0.02 s the factor is 0.04, and a
        // sideways speed of 0 becomes 0.24.
        const Vector3 air(input.CamMove.x * AirSpeed, velocity.y, input.CamMove.z * AirSpeed);
        velocity = Vector3::Lerp(velocity, air, dt * AirControl);
        if (body) {
            body->SetUseGravity(true);
            // The body's own gravity supplies the first share, so only the rest is added: a
            // multiplier of 2 adds one more gravity vector, and 1 adds nothing.
            body->AddForce(engine::Physics::Gravity() * (GravityMultiplier - 1));
        }
    }
    UpdateAnimator();
    if (body) body->SetVelocity(velocity);
}

void SmartHumanoidAnimationController::ConvertMove() {
    const engine::Transform* root = rootTransform.Get();
    // In the body's own axes z is ahead and x is to the right. A move straight to the right
    // therefore gives a turn of pi/2 radians and a forward amount of 0, and no move at all gives a
    // turn of 0.
    const Vector3 local = root->InverseTransformDirection(input.CamMove);
    turnAmount = Mathf::Atan2(local.x, local.z);
    forwardAmount = local.z;
    strafeAmount = local.x;
    // While aiming, the legs follow InputMove, with y as forward and x as strafe, but the turn
    // still comes from CamMove.
    if (input.AttackState && input.AttackState->Aim) {
        forwardAmount = input.InputMove.y;
        strafeAmount = input.InputMove.x;
    }
    // The look point affects the turn only when there is almost no forward amount. With the
    // default threshold a point 90 degrees aside changes nothing, while one at 120 degrees does.
    if (std::fabs(forwardAmount) >= 0.01f) return;
    const Vector3 toLook = root->InverseTransformDirection(lookPos - root->Position());
    const float angle = Mathf::Atan2(toLook.x, toLook.z) * Mathf::Rad2Deg;
    // Kept as a sum: the turn speed only nudges the angle.
    if (std::fabs(angle) > AutoTurnThresholdAngle) turnAmount += angle + AutoTurnSpeed * 0.001f;
}

void SmartHumanoidAnimationController::CheckGround() {
    const engine::Transform* root = rootTransform.Get();
    engine::Rigidbody* body = rbody.Get();
    const Vector3 origin = root->Position() + Vector3::Up() * 0.1f;
    // The ray starts 0.1 above the root and is 0.5 long, so ground as far as 0.4 below the root
    // still counts.
    const int32_t n = engine::Physics::RaycastNonAlloc(origin, Vector3::Down(), currentHits, 0.5f, GroundLayerMask);
    // The loop below stops at the first solid hit, so the nearest has to come first. Only the
    // first n entries are sorted, as the rest of the array is left over from earlier casts.
    std::sort(currentHits.begin(), currentHits.begin() + n,
              [](const engine::RaycastHit& a, const engine::RaycastHit& b) { return a.distance < b.distance; });
    // A body rising at this speed or faster keeps its previous onGround and gravity setting.
    if (velocity.y >= GroundCheckVerticalSpeed) return;
    const bool wasOnGround = onGround;
    onGround = false;
    // Gravity is switched on in advance, so a body with no solid hit below it falls. A solid hit
    // switches it off again.
    if (body) body->SetUseGravity(true);
    for (int32_t i = 0; i < n; ++i) {
        const engine::RaycastHit& hit = currentHits[size_t(i)];
        if (hit.isTrigger) continue;
        onGround = true;
        // The body is drawn to the ground only when it is not rising and nothing of the ground
        // mask is within 0.4 ahead. At a stickiness of 1 and a step of 0.02 s it moves at most
        // 0.02 per call, and keeping just the yaw holds it upright.
        if (velocity.y <= 0 && body &&
            !engine::Physics::Raycast(root->Position(), root->Forward(), 0.4f, GroundLayerMask)) {
            const Vector3 pos = body->Position();
            const float step = engine::Time::DeltaTime() * GroundStickyEffect;
            body->SetPosition(Vector3::MoveTowards(pos, hit.point, step));
            body->SetRotation(engine::Quaternion::Euler(0, root->Rotation().EulerAngles().y, 0));
        }
        if (body) body->SetUseGravity(false);
        break;
    }
    // Reported once, on the change from air to ground. The impact speed is still there because
    // Move clears velocity.y only after this method returns.
    if (!wasOnGround && onGround && OnFallImpactCallback) OnFallImpactCallback(std::fabs(velocity.y));
}

void SmartHumanoidAnimationController::UpdateAnimator() {
    engine::Animator* a = controlledAnimator.Get();
    const float dt = engine::Time::DeltaTime();
    a->SetApplyRootMotion(onGround);
    const Weapons::AttackState none{};
    const Weapons::AttackState& attack = input.AttackState ? *input.AttackState : none;
    a->SetBool(kStrafe, attack.Aim);
    a->SetFloat(kStrafeDir, strafeAmount);
    a->SetFloat(kForward, forwardAmount, 0.1f, dt);
    a->SetBool(kIsMoving, std::fabs(strafeAmount) >= 0.1f || forwardAmount > 0.1f || forwardAmount < -0.1f);
    // The turn parameter is not written while aiming and keeps its last value.
    if (!attack.Aim) a->SetFloat(kTurn, turnAmount, 0.1f, dt);
    a->SetBool(kOnGround, onGround);
    a->SetSpeed(AnimSpeedMultiplier);
    // The melee flags are lowered on each call and raised again only while a melee attack is in
    // progress.
    a->SetBool(kDoMelee, false);
    const bool robot = CompareTag(GameTags::Robot);
    if (robot) a->SetBool(kDoSmash, false);
    if (attack.MeleeAttackState == Weapons::MeleeAttackState::None) {
        a->SetInteger(kRangedWeaponType, int32_t(attack.RangedWeaponType));
        a->SetBool(kRangedWeaponShoot, attack.RangedAttackState == Weapons::RangedAttackState::Shoot);
        a->SetBool(kRangedWeaponRecharge, attack.RangedAttackState == Weapons::RangedAttackState::Recharge);
        return;
    }
    a->SetBool(kDoMelee, true);
    // A robot smashes unless the ray ahead meets the player or another robot, in which case it
    // uses the ordinary melee parameters.
    if (robot && SmashPrefab.Get() && !HasRobotInFront()) {
        a->SetBool(kDoSmash, true);
        return;
    }
    a->SetInteger(kMelee, int32_t(attack.MeleeAttackState));
    a->SetInteger(kMeleeWeaponType, int32_t(attack.MeleeWeaponType));
}

bool SmartHumanoidAnimationController::HasRobotInFront() const {
    const engine::Transform* root = rootTransform.Get();
    if (!root) return false;
    const auto* targets = Character::TargetManager::Instance();
    const int32_t mask = targets ? targets->ShootingLayerMask : engine::Physics::kDefaultRaycastLayers;
    engine::RaycastHit hit;
    // The first thing hit decides: an obstacle in front hides a robot behind it. The player counts
    // as well as a robot.
    if (!engine::Physics::Raycast(root->Position() + Vector3::Up() * 3, root->Forward(), hit, 5, mask)) return false;
    const engine::Collider* c = hit.collider.Get();
    return c && (c->CompareTag(GameTags::Player) || c->CompareTag(GameTags::Robot));
}

void SmartHumanoidAnimationController::StartInCar(int32_t vehicleType, bool force, bool driverDead) {
    engine::Animator* a = controlledAnimator.Get();
    if (!a) return;
    a->SetInteger(kVehicleType, vehicleType);
    a->SetBool(kForceGet, force);
    a->SetBool(kDeadInCar, driverDead);
    a->SetTrigger(kStartInCar);
}

void SmartHumanoidAnimationController::Smash(Character::HitEntity* owner, std::span<engine::GameObject* const> ignored) {
    engine::GameObject* prefab = SmashPrefab.Get();
    const engine::Transform* root = rootTransform.Get();
    auto* pool = GlobalComponent::PoolManager::Existing();
    if (!prefab || !root || !pool) return;
    engine::GameObject* copy =
        pool->GetFromPool(prefab, root->Position() + root->Forward(), engine::Quaternion::Identity());
    if (auto* explosion = copy ? copy->GetComponent<Effects::Explosion>() : nullptr) explosion->Init(owner, ignored);
}

void SmartHumanoidAnimationController::OnAnimatorMove() {
    engine::Animator* a = controlledAnimator.Get();
    engine::Rigidbody* body = rbody.Get();
    if (!a || !body) return;
    body->SetRotation(a->RootRotation());
    const float dt = engine::Time::DeltaTime();
    if (onGround && dt > 0) {
        // A step of 0.04 in a frame of 0.02 s becomes a speed of 2 at a multiplier of 1. The test
        // of dt above prevents a division by zero.
        Vector3 v = a->DeltaPosition() * (MoveSpeedMultiplier / dt);
        v.y = 0;
        body->SetVelocity(v);
    }
}

void SmartHumanoidAnimationController::OnAnimatorIK(int32_t) {
    engine::Animator* a = controlledAnimator.Get();
    if (!a) return;
    const auto& w = LookAtWeights;
    a->SetLookAtWeight(w.weight, w.bodyWeight, w.headWeight, w.eyesWeight, w.clampWeight);
    // A live LookTarget overrides the look point given to Move, until the next Move sets it again.
    if (const engine::Transform* t = LookTarget.Get()) lookPos = t->Position();
    a->SetLookAtPosition(lookPos);
}

}  // namespace Game::NPC
