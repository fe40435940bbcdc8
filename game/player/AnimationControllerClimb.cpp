// Vaulting low and medium obstacles, sticking to and climbing steep walls, the pull-up over
// their top and the jump off them.
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/math/Quaternion.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/Rigidbody.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/combat/WeaponController.h"
#include "game/player/AnimationController.h"
#include "game/player/ClimbingSensors.h"
#include "game/player/Tweener.h"

namespace Game::Character {

using engine::Quaternion;
using engine::Vector3;

namespace {
// The yaw that faces a face of the given outward normal.
Quaternion Facing(const Vector3& normal) {
    // The normal points out of the face, so it is negated to look into it, and its height is
    // dropped to keep the body upright: normal (0, 0.6, -0.8) gives (0, 0, 0.8), a look along +z.
    Vector3 flat(-normal.x, 0, -normal.z);
    // A floor or ceiling normal leaves no horizontal direction to look along, so the result falls
    // back to identity.
    if (flat.Magnitude() < 1e-4f) return Quaternion::Identity();
    return Quaternion::LookRotation(flat.Normalized(), Vector3::Up());
}
}  // namespace

// --- vaulting

void AnimationController::CheckObstacle() {
    if (!input.jump || ropeIsActive || !AnimOnGround) return;
    if (animState != AnimState::Move && animState != AnimState::MoveAim && animState != AnimState::GetInOutVehicle)
        return;
    const engine::Transform* t = GetTransform();
    obstacle = ObstacleHelper::FindObstacle(t->Position(), t->Forward(), ObstacleSearchDistance, MaxmaxHeightObstacle,
                                            ObstaclesLayerMask.value);
    const Params& p = P();
    switch (obstacle.Type) {
        case ObstacleType::ObstacleLow:
            pendingClimbParam = p.ClimbLow;
            climbVelocity = advancedSettings.climbVelocityLow;
            break;
        case ObstacleType::ObstacleMedium:
            pendingClimbParam = p.ClimbMedium;
            climbVelocity = advancedSettings.climbVelocityMedium;
            break;
        default:
            return;  // an ordinary jump follows
    }
    // The trigger is only marked as pending here. Until ClimbStart runs, startClimbEvent stays
    // false and ObstacleMove does nothing, so the body waits in the Obstacle state while it turns
    // to the wall.
    pendingClimbTrigger = true;
    startClimbEvent = false;
    // SmoothDamp carries its speed in this field from call to call; a value left from the last
    // vault would kick off the new one.
    obstacleVelocity = Vector3::Zero();
    animState = AnimState::Obstacle;
    if (auto* tweener = CharacterController::Tweener::Instance())
        tweener->RotateTo(GetTransform(), Facing(obstacle.WallNormal), FaceObstacleTime, nullptr);
}

// From here ObstacleMove carries the body. Gravity would drag it off the path and the capsule
// would catch on the obstacle, so both stay off until ClimbEnd.
void AnimationController::ClimbStart() {
    startClimbEvent = true;
    if (engine::Rigidbody* rb = rbody.Get()) rb->SetUseGravity(false);
    if (engine::CapsuleCollider* c = capsule.Get()) c->SetEnabled(false);
}

// Also the resurrection's, and a clip's end after its vault was cut short: only a running
// vault hands the state back.
void AnimationController::ClimbEnd() {
    startClimbEvent = false;
    if (animState == AnimState::Obstacle) animState = defAnimState;
    if (engine::Rigidbody* rb = rbody.Get()) rb->SetUseGravity(true);
    if (engine::CapsuleCollider* c = capsule.Get()) c->SetEnabled(true);
}

// The pending trigger is dropped in any case, but gravity, capsule and state are restored only
// when a vault is waiting or moving, so a call at another time changes nothing else.
void AnimationController::AbortVault() {
    pendingClimbTrigger = false;
    if (animState != AnimState::Obstacle && !startClimbEvent) return;
    ClimbEnd();
}

void AnimationController::ObstacleMove() {
    if (!startClimbEvent) return;
    engine::Rigidbody* rb = rbody.Get();
    const float dt = engine::Time::DeltaTime();
    const Vector3 target = obstacle.WallPoint + Vector3::Up() * ObstacleTopLift;
    // The smoothing time is climbVelocity frames long, so a larger value makes a slower climb: at
    // dt 0.02 a value of 10 gives 0.2 seconds.
    const Vector3 to = Vector3::SmoothDamp(rb->Position(), target, obstacleVelocity, dt * climbVelocity,
                                           engine::Mathf::Infinity, dt);
    rb->SetPosition(to);
    // The position is set by hand, so leftover velocity must not move the body as well.
    rb->SetVelocity(Vector3::Zero());
}

// --- walls

void AnimationController::SetHasWall(bool on) {
    // Only a change goes on, so the camera configuration is set once per transition and not on
    // each sensor check.
    if (on == hasWall) return;
    hasWall = on;
    const Camera::CameraManager* cams = Camera::CameraManager::Instance();
    if (Camera::CameraMode* mode = cams ? cams->GetCurrentCameraMode() : nullptr)
        mode->SetCameraConfigMode(on ? "WallClimb" : "Default");
}

bool AnimationController::IsClimbAngle(const Vector3& normal) const {
    // For a unit normal the dot is 0 on a vertical wall and 1 on a floor; a 60 degree slope gives
    // 0.5. The absolute value holds overhangs to the same limit as slopes.
    return std::fabs(Vector3::Dot(Vector3::Up(), normal)) < climbDotParameter;
}

// The wall flag is refreshed first, because the jump and the fall back to Move below both judge by
// its result. On the ground the sensors are not asked and the wall is simply let go.
void AnimationController::CheckWallClimb() {
    if (AnimOnGround) SetHasWall(false);
    else WallSensorCheck();
    if (animState != AnimState::WallClimb) return;
    Weapons::WeaponController* wc = weaponController.Get();
    // StickToWall clears the normal on a fresh grab, so a jump has to wait until OnCollisionStay
    // has recorded a contact and there is a direction to jump in.
    if (input.jump && WallNormal != Vector3::Zero()) {
        if (wc && !wc->IsShowWeapon()) wc->ShowWeapon();
        JumpOffTheWall();
        return;
    }
    if (AnimOnGround || !hasWall) {
        if (wc && !wc->IsShowWeapon()) wc->ShowWeapon();
        animState = AnimState::Move;
    }
}

void AnimationController::WallSensorCheck() {
    bool sensed = false;
    bool shouldClimbToTop = false;
    if (ClimbingSensors* sensors = climbingSensors.Get()) {
        sensors->CheckWall(sensed, shouldClimbToTop);
        SetHasWall(sensed);
    }
    // While a jump is still rising the wall is noted but not grabbed; sticking becomes possible
    // once the upward speed is gone.
    if (animState == AnimState::Jump && hasWall && velocity.y > 0) return;

    engine::Rigidbody* rb = rbody.Get();
    if (animState == AnimState::WallClimb && shouldClimbToTop && !tweening) {
        const ClimbingSensors* sensors = climbingSensors.Get();
        const engine::Transform* top = sensors ? sensors->TopPoint.Get() : nullptr;
        auto* tweener = CharacterController::Tweener::Instance();
        if (top && tweener) {
            engine::Transform* body = GetTransform();
            // The forward step is added in the body's own space, so the pull-up ends beyond the
            // edge whichever way the wall faces.
            const Vector3 local = body->InverseTransformPoint(top->Position()) + Vector3::Forward() * PullUpForward;
            tweening = true;
            // The tween can outlast the controller, so the callback holds a handle and checks it
            // instead of capturing this. Until it clears tweening, neither a second pull-up nor
            // StickToWall can start.
            const engine::Handle<AnimationController> self(this);
            tweener->MoveTo(body, body->TransformPoint(local), PullUpTime, [self] {
                if (AnimationController* c = self.Get()) c->tweening = false;
            });
        }
    }
    if (ropeState == RopeState::Flying && shouldClimbToTop && animState != AnimState::WallClimb) {
        ropeState = RopeState::Default;
        ropeIsActive = false;
    }
    if (hasWall && !AnimOnGround && !tweening && !input.jump && ropeState != RopeState::FlyStarting && rb) StickToWall();
}

void AnimationController::StickToWall() {
    // A normal left from an earlier wall would throw a jump off this one the wrong way.
    if (animState != AnimState::WallClimb) WallNormal = Vector3::Zero();
    ropeState = RopeState::Default;
    ropeIsActive = false;
    animState = AnimState::WallClimb;
    rbody.Get()->SetUseGravity(false);
    strafeAmount = input.inputMove.x;
    forwardAmount = input.inputMove.y;
    if (Weapons::WeaponController* wc = weaponController.Get(); wc && wc->IsShowWeapon()) wc->HideWeapon();
}

void AnimationController::JumpOffTheWall() {
    animState = defAnimState;
    if (ClimbingSensors* sensors = climbingSensors.Get()) sensors->DisableSensorsForJumpOffTheWall();
    // The normal sets the direction of the push, so a zero normal, possible when a rope shot
    // leaves the wall early, adds no force.
    if (engine::Rigidbody* rb = rbody.Get()) rb->AddForce(WallNormal * JumpOffTheWallForce, engine::ForceMode::Impulse);
}

void AnimationController::OnCollisionStay(const engine::Collision& collision) {
    if (animState != AnimState::WallClimb) return;
    // Each wall is a collision of its own: an inner corner shows only across them.
    const float now = engine::Time::FixedTime();
    // The first callback of a physics step clears the sum and the later ones of that step add to
    // it. Comparing the fixed time tells them apart.
    if (now != wallContactTime) {
        wallContactTime = now;
        WallNormal = Vector3::Zero();
        reverseTurn = false;
    }
    for (const engine::ContactPoint& contact : collision.Contacts()) {
        // A contact facing well away from the normal gathered so far means a second wall: (1, 0,
        // 0) against (0, 0, 1) gives a dot of 0. WallClimbMove then stops pressing forward.
        if (WallNormal != Vector3::Zero() && Vector3::Dot(contact.normal, WallNormal.Normalized()) < InnerCornerDot)
            reverseTurn = true;
        // Summing lets the body face into a corner: one contact from each of those two walls ends
        // as (0.71, 0, 0.71). Surfaces too flat to climb are left out.
        if (IsClimbAngle(contact.normal)) WallNormal += contact.normal;
    }
    if (WallNormal == Vector3::Zero() || !hasWall) return;
    WallNormal = WallNormal.Normalized();
    engine::Rigidbody* rb = rbody.Get();
    if (!rb) return;
    const Quaternion facing = Facing(WallNormal);
    if (!(facing == rb->Rotation())) rb->SetRotation(facing);
}

void AnimationController::WallClimbMove() {
    engine::Rigidbody* rb = rbody.Get();
    const engine::Animator* an = MainAnimator.Get();
    const engine::Transform* t = GetTransform();
    Vector3 local = t->InverseTransformDirection(an->Velocity());
    // The clip's own forward motion is replaced by a constant push into the wall, which keeps the
    // contacts that OnCollisionStay needs. In an inner corner the push is dropped.
    local.z = reverseTurn ? 0 : ClimbingForwardSpeed;
    Vector3 v = t->TransformDirection(local);
    // Only the vertical part is scaled by wallSpeed; sideways speed stays as the clip gives it.
    v.y *= wallSpeed;
    rb->SetVelocity(v);
}

}  // namespace Game::Character
