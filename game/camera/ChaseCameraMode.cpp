/*
 * Follows a moving target from behind and swings the view toward its direction of travel once the
 * player stops turning it. The physics step samples the target and runs the collision pull;
 * PostUpdate then turns the view, sets the look point and puts the camera targetDistance behind
 * it. SetVelocity feeds two paths: the raw value steers the automatic turn, the filtered one
 * drives the pull-back and the elevation. The pull-back computed in PostUpdate reaches the
 * collision in a later physics step.
 */
#include "game/camera/ChaseCameraMode.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/object/Time.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraCollision.h"
#include "game/camera/Math.h"
#include "game/camera/RingPrimitive.h"
#include "game/devtools/DebugDraw.h"
#include "game/input/Controls.h"
#include "game/input/InputManager.h"

namespace Game::Character::Camera {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using Utils::Math;

namespace {
// "WhenRotateSpeed" is compared in km/h while the velocity is in m/s: 10 m/s counts as 36.
constexpr float kKmhPerMs = 3.6f;
// The turn to the direction of travel holds down to this share of "WhenRotateSpeed".
constexpr float kKeepTurnShare = 0.1f;
// Turn input this recent counts as turning now.
constexpr float kTurningWindow = 0.1f;
}  // namespace

engine::Transform* ChaseCameraMode::CamTransform() const {
    engine::Camera* cam = NexilCamera.Get();
    return cam ? cam->GetTransform() : nullptr;
}

void ChaseCameraMode::Init() {
    CameraMode::Init();
    const engine::Transform* target = Target.Get();
    const Vector3 at = target ? target->Position() : cameraTarget;
    if (LerpFromLastPos) targetPos = at;
    if (engine::Transform* ct = CamTransform()) ct->LookAt(cameraTarget);
    FindModeConfig();
    lastTargetPos = at;
    targetVelocity = Vector3::Zero();
    if (dbgRing) {
        // The ring is made once and reused when Init runs again.
        if (!debugRing.Get()) debugRing = Utils::RingPrimitive::Create(3, 3, 0.1f, 50, engine::Color::Red())->GetHandle();
        debugRing.Get()->SetActive(true);
    }
    // Both filters are emptied and given one fresh sample, so values from before this Init cannot
    // pull the camera away.
    targetFilter.Reset(at);
    targetFilter.AddSample(at);
    velocityFilter.Reset(Vector3::Zero());
    velocityFilter.AddSample(Vector3::Zero());
    Utils::DebugDraw::SetEnabled(true);
    resetTimeout = 0;
}

void ChaseCameraMode::OnActivate() {
    if (Config* c = config.Get()) c->SetCameraMode(DefaultConfiguration);
    targetVelocity = Vector3::Zero();
    // For this one second PostUpdate holds the view to the target's facing.
    activateTimeout = 1;
}

Vector3 ChaseCameraMode::Offset() const { return Chase::TargetOffset(config.Get(), CamTransform(), 0); }

void ChaseCameraMode::SetVelocity(const Vector3& v) {
    targetVelocity = v;
    velocityFilter.AddSample(v);
}

float ChaseCameraMode::VelocityElevation() const {
    const Vector3 v = velocityFilter.GetValue();
    // Near standstill the direction means nothing, so the elevation is level. Otherwise a velocity
    // of (3, 5, 4) has a ground speed of 5 and gives 45 degrees, about 0.79 radians.
    if (v.SqrMagnitude() <= Mathf::Epsilon) return 0;
    return std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z));
}

void ChaseCameraMode::FixedStepUpdate() {
    const engine::Transform* target = Target.Get();
    // CollisionStep uses the config without a check of its own and relies on this one.
    if (!target || !config.Get()) return;
    targetFilter.AddSample(target->Position());
    CollisionStep();
    AfterCollisionStep();
}

void ChaseCameraMode::CollisionStep() {
    const Config* c = config.Get();
    // The speed's pull-back counts as distance the collision must allow for.
    pull.Step(collision.Get(), targetPos + Offset(), GetTargetHeadPos(), CamTransform(),
              c->GetFloat("Distance") + rollbackDistance, targetDistance);
}

void ChaseCameraMode::PostUpdate() {
    const Input::InputManager* input = InputManager.Get();
    engine::Camera* cam = NexilCamera.Get();
    const Config* c = config.Get();
    // Turn and AutoTurn use the config unchecked, so this return must stay ahead of them.
    if (!cam || !c) return;
    const float dt = engine::Time::DeltaTime();
    if (input && input->GetInput<bool>(Input::InputType::Reset, false)) activateTimeout = 0.1f;
    cam->SetFieldOfView(c->GetFloat("FOV"));
    Turn(dt);
    // At a share of 1 the camera looks at the offset point, at 0 at the head; a share of 0.25 puts
    // the look point three quarters of the way to the head.
    cameraTarget = Vector3::Lerp(targetPos + Offset(), GetTargetHeadPos(), 1 - pull.currCollisionTargetDist);

    activateTimeout -= dt;
    if (activateTimeout > 0)
        if (const engine::Transform* target = Target.Get()) {
            // Heading is measured from +z toward +x, so a target facing (1, 0, 0) gives a quarter
            // turn.
            rotX = std::atan2(target->Forward().x, target->Forward().z);
            rotY = RestPitch();
        }
    AutoTurn(dt);
    Vector3 dir;
    Math::ToCartesian(rotX, rotY, dir);
    // Grows with speed up to one full "Distance": with 6, a "SpeedRollback" of 0.01 and 20 m/s it
    // is 1.2.
    rollbackDistance =
        c->GetFloat("Distance") * Mathf::Clamp01(c->GetFloat("SpeedRollback") * velocityFilter.GetValue().Magnitude());
    engine::Transform* ct = cam->GetTransform();
    // The forward must be set first, because the position is found by stepping back along it.
    ct->SetForward(dir);
    ct->SetPosition(cameraTarget - ct->Forward() * targetDistance);
}

// The view turns by the look pad's axes directly, ten times the third-person rate.
void ChaseCameraMode::Turn(float dt) {
    const Config* c = config.Get();
    const Vector2 v(Input::Controls::GetAxis("Horizontal_R"), Input::Controls::GetAxis("Vertical_R"));
    rotationInput = v.SqrMagnitude() > Mathf::Epsilon;
    // Counts the time since the last turn input; AutoTurn reads it to tell whether the player is
    // still turning.
    rotationInputTimeout += dt;
    if (rotationInput) {
        rotationInputTimeout = 0;
        autoRotSpeed = c->GetFloat("AutoTurnMinSpeed");
    }
    if (const engine::Transform* ct = CamTransform()) Math::ToSpherical(ct->Forward(), rotX, rotY);
    rotY += c->GetFloat("RotationSpeedY") * v.y;
    rotX += c->GetFloat("RotationSpeedX") * v.x;
    // Pitch in degrees is positive downward.
    const float pitch = rotY * -Mathf::Rad2Deg;
    // The limits are in degrees downward, so they change sign on the way back to rotY. With a
    // maximum of 60, a rotY of -1.2 is a pitch of 68.8 and is set to -1.05.
    const float maxPitch = c->GetFloat("RotationYMax"), minPitch = c->GetFloat("RotationYMin");
    if (pitch > maxPitch) rotY = -maxPitch * Mathf::Deg2Rad;
    if (pitch < minPitch) rotY = -minPitch * Mathf::Deg2Rad;
}

void ChaseCameraMode::AutoTurn(float dt) {
    const Config* c = config.Get();
    if (!c->GetBool("AutoReset")) return;
    resetTimeout -= dt;
    // Recent input restarts the wait, so the full timeout runs from the moment the player lets go.
    if (rotationInputTimeout < kTurningWindow) resetTimeout = c->GetFloat("AutoResetTimeout");
    if (resetTimeout > 0) {
        autoCameraVelocityTurn = false;
        return;
    }
    resetTimeout = 0;

    const float minSpeed = c->GetFloat("AutoTurnMinSpeed");
    float h = rotX;
    const float s = targetVelocity.Magnitude() * kKmhPerMs;
    const float w = c->GetFloat("WhenRotateSpeed");
    // Starting and stopping use different speeds, so the turn does not flicker around one limit.
    // With 20 km/h it starts above 20 and holds until the speed drops to 2.
    if (s > w || (autoCameraVelocityTurn && s > kKeepTurnShare * w)) {
        h = std::atan2(targetVelocity.x, targetVelocity.z);
        autoCameraVelocityTurn = true;
    } else {
        // The heading stays as it is below that speed, but the pitch still returns to its rest
        // value.
        autoRotSpeed = minSpeed;
        if (autoCameraVelocityTurn && s < kKeepTurnShare * w) autoCameraVelocityTurn = false;
    }

    Vector3 goal, cur;
    Math::ToCartesian(h, RestPitch(), goal);
    Math::ToCartesian(rotX, rotY, cur);
    const Quaternion q = Quaternion::FromToRotation(cur, goal);
    const float a = Quaternion::Angle(Quaternion::Identity(), q);
    // The speed aims at the remaining angle in degrees, but may grow only by the acceleration
    // factor per frame. From speed 10 with factor 1.5, 40 degrees left gives 15, 12 left gives 12
    // and 5 left keeps 10.
    const float top = std::min(autoRotSpeed * c->GetFloat("AutoTurnAcceleration"), c->GetFloat("AutoTurnMaxSpeed"));
    // The inner min keeps the lower bound from passing the upper one, which std::clamp requires; a
    // factor below 1 would otherwise break that.
    autoRotSpeed = std::clamp(a, std::min(autoRotSpeed, top), top);
    // RotateTowards stops at the goal, so a large step cannot overshoot it.
    const Quaternion step =
        Quaternion::RotateTowards(Quaternion::Identity(), q, TurnStepScale(a) * autoRotSpeed * dt);
    // Only a step of nothing restarts the speed: a small step still accelerates.
    if (1 - std::fabs(Quaternion::Dot(Quaternion::Identity(), step)) <= Mathf::Epsilon) autoRotSpeed = minSpeed;
    // Turning the direction as a whole moves heading and pitch together along the shortest arc;
    // PostUpdate then uses the angles read back from it.
    cur = step * cur;
    Math::ToSpherical(cur, rotX, rotY);
}

}  // namespace Game::Character::Camera
