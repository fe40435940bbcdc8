/*
 * Keeps a smoothed follow point and two view angles, and places the camera from them.
 * FixedStepUpdate filters the target's position, works out the collision pull and moves targetPos;
 * PostUpdate then turns rotX and rotY by input and automatic steps, and sets the camera behind
 * cameraTarget. The two angles are in radians, while the configured pitches are in degrees with
 * the opposite sign. The steps in PostUpdate depend on their order, since later ones use or
 * override the angles left by earlier ones.
 */
#include "game/camera/ThirdPersonCameraMode.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/object/Time.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraCollision.h"
#include "game/camera/ConfigTables.h"
#include "game/camera/ChaseSteps.h"
#include "game/camera/Math.h"
#include "game/camera/RingPrimitive.h"
#include "game/devtools/DebugDraw.h"
#include "game/input/InputManager.h"
#include "game/player/TargetManager.h"

namespace Game::Character::Camera {

using engine::Mathf;
using engine::Vector2;
using engine::Vector3;
using Utils::Math;

namespace {
// Heading of a transform's forward axis: the view straight behind it.
float HeadingOf(const engine::Transform& t) {
    // Zero along +z and growing toward +x, so a target facing +x has a heading of PI / 2.
    const Vector3 f = t.Forward();
    return std::atan2(f.x, f.z);
}
}  // namespace

engine::Transform* ThirdPersonCameraMode::CamTransform() const {
    engine::Camera* cam = NexilCamera.Get();
    return cam ? cam->GetTransform() : nullptr;
}

void ThirdPersonCameraMode::FindModeConfig() { FindConfig<ThirdPersonConfig>(); }

void ThirdPersonCameraModeBIG::FindModeConfig() { FindConfig<ThirdPersonConfigBIG>(); }

void ThirdPersonCameraMode::Init() {
    CameraMode::Init();
    const engine::Transform* target = Target.Get();
    const Vector3 at = target ? target->Position() : cameraTarget;
    // With the flag set the follow point starts on the target; otherwise it keeps its earlier
    // value.
    if (LerpFromLastPos) targetPos = at;
    if (engine::Transform* ct = CamTransform()) ct->LookAt(cameraTarget);
    FindModeConfig();
    lastTargetPos = at;
    targetVelocity = 0;
    if (dbgRing) {
        if (!debugRing.Get())
            debugRing = Utils::RingPrimitive::Create(3, 3, 0.1f, 50, engine::Color::Red())->GetHandle();
        debugRing.Get()->SetActive(true);
    }
    targetFilter = Input::PositionFilter(10, 1.0f);
    targetFilter.Reset(at);
    // A reset filter must read its reset value before its first sample.
    targetFilter.AddSample(at);
    Utils::DebugDraw::SetEnabled(true);
    resetTimeout = 0;
}

void ThirdPersonCameraMode::OnActivate() {
    if (Config* c = config.Get()) c->SetCameraMode(DefaultConfiguration);
    // While this runs down, DirectionStep forces the view behind the target at the default pitch,
    // overriding any rotate input.
    activateTimeout = 1;
    targetVelocity = 0;
}

Vector3 ThirdPersonCameraMode::Offset() const {
    return Chase::TargetOffset(config.Get(), CamTransform(), OffsetDrop());
}

float ThirdPersonCameraMode::Pitch() const { return rotY * (-180.0f / Mathf::PI); }

void ThirdPersonCameraMode::SetPitch(float degrees) { rotY = degrees * (-Mathf::PI / 180.0f); }

void ThirdPersonCameraMode::FixedStepUpdate() {
    const engine::Transform* target = Target.Get();
    if (!target || !config.Get()) return;
    // The sample comes first so that FollowPointStep sees this step's position. CollisionStep
    // still works with the follow point of the previous step.
    targetFilter.AddSample(target->Position());
    CollisionStep();
    FollowPointStep();
}

void ThirdPersonCameraMode::CollisionStep() {
    const Config* c = config.Get();
    pull.Step(collision.Get(), targetPos + Offset(), GetTargetHeadPos(), CamTransform(), c->GetFloat("Distance"),
              targetDistance);
}

void ThirdPersonCameraMode::FollowPointStep() {
    Chase::FollowPoint(*config.Get(), targetPos, targetFilter.GetValue(), CamTransform(), springVelocity,
                       dbgRing ? debugRing.Get() : nullptr);
}

void ThirdPersonCameraMode::GameUpdate() {
    CameraMode::GameUpdate();
    const Config* c = config.Get();
    // Without spring or dead zone there is nothing to simulate, so the point takes the filtered
    // position here as well, not just on physics steps.
    if (c && c->GetFloat("Spring") <= 0 && c->GetVector2("DeadZone").SqrMagnitude() <= Mathf::Epsilon)
        targetPos = targetFilter.GetValue();
}

void ThirdPersonCameraMode::PostUpdate() {
    const Input::InputManager* input = InputManager.Get();
    engine::Camera* cam = NexilCamera.Get();
    // The steps below use the config, input manager and camera without checking them again, so
    // they must run only after this test.
    if (disableInput || !input || !cam || !config.Get()) return;
    const float dt = engine::Time::DeltaTime();
    if (input->GetInput<bool>(Input::InputType::Reset, false)) activateTimeout = 0.1f;
    cam->SetFieldOfView(config.Get()->GetFloat("FOV"));
    const Input::Input& rotate = input->GetInput(Input::InputType::Rotate);
    if (rotate.Valid)
        if (const auto* v = std::get_if<Vector2>(&rotate.Value)) Rotate(*v);
    FollowStep(dt);
    // currCollisionTargetDist of 1 looks at the offset follow point and 0 at the head; 0.75 moves
    // a quarter of the way to the head.
    cameraTarget = Vector3::Lerp(targetPos + Offset(), GetTargetHeadPos(), 1 - pull.currCollisionTargetDist);
    LevelPitch(dt);
    DirectionStep(dt);
    AutoAimStep(dt);
}

void ThirdPersonCameraMode::Rotate(const Vector2& v) {
    const Config* c = config.Get();
    rotationInput = v.SqrMagnitude() > Mathf::Epsilon;
    rotationInputTimeout += engine::Time::DeltaTime();
    if (rotationInput) {
        rotationInputTimeout = 0;
        hasRotated = true;
    }
    // The angles are read back from the camera because AutoReturn and AutoAimStep change only its
    // direction, not rotX and rotY. Without this their turn would be lost on the next frame.
    if (const engine::Transform* ct = CamTransform()) Math::ToSpherical(ct->Forward(), rotX, rotY);
    rotY += c->GetFloat("RotationSpeedY") * v.y * RotationInputScale();
    rotX += c->GetFloat("RotationSpeedX") * v.x * RotationInputScale();
    const float pitch = Pitch();
    const float maxPitch = c->GetFloat("RotationYMax");
    const float minPitch = c->GetFloat("RotationYMin");
    if (pitch > maxPitch) SetPitch(maxPitch);
    if (pitch < minPitch) SetPitch(minPitch);
}

void ThirdPersonCameraMode::FollowStep(float dt) {
    const Vector3 moved = targetPos - lastTargetPos;
    // The cap limits a sudden jump of the follow point to 5 units of travel; height changes do not
    // count as speed.
    const float horizontal = Mathf::Clamp(Vector3(moved.x, 0, moved.z).Magnitude(), 0.0f, 5.0f);
    targetVelocity = dt > Mathf::Epsilon ? horizontal / dt : 0;
    const Input::Input& move = InputManager.Get()->GetInput(Input::InputType::Move);
    if (!move.Valid) return;
    const auto* mv = std::get_if<Vector2>(&move.Value);
    if (!mv) return;
    const Vector2 m = mv->Normalized();
    // The sine is 1 for pure sideways input and 0 for straight ahead. Since velocity times dt is
    // the distance moved, 0.1 units sideways with a FollowCoef of 1 turn the view by 0.02 radians,
    // once a second has passed since the last turn.
    rotX += Mathf::Clamp01(rotationInputTimeout) * targetVelocity * config.Get()->GetFloat("FollowCoef") *
            std::sin(std::atan2(m.x, m.y)) * dt * 0.2f;
}

void ThirdPersonCameraMode::LevelPitch(float dt) {
    if (rotationInput || targetVelocity <= 0.1f) return;
    const Config* c = config.Get();
    // At speed 5, AutoYRotation 1 and dt 0.02 the weight is 0.1, so a pitch of 30 with a default
    // of 10 becomes 28. It grows from zero during the first second after a turn.
    const float w = Mathf::Clamp01(rotationInputTimeout) *
                    Mathf::Clamp01(targetVelocity * c->GetFloat("AutoYRotation") * dt);
    SetPitch(Mathf::Lerp(Pitch(), c->GetFloat("DefaultYRotation"), w));
}

void ThirdPersonCameraMode::DirectionStep(float dt) {
    const engine::Transform* target = Target.Get();
    activateTimeout -= dt;
    if (activateTimeout > 0 && target) {
        SetPitch(config.Get()->GetFloat("DefaultYRotation"));
        rotX = HeadingOf(*target);
    }
    Vector3 dir;
    Math::ToCartesian(rotX, rotY, dir);
    AutoReturn(dir, dt);
    engine::Transform* ct = CamTransform();
    ct->SetForward(dir);
    // The forward must be set first, as the position is measured back along it.
    ct->SetPosition(cameraTarget - ct->Forward() * targetDistance);
    lastTargetPos = targetPos;
}

void ThirdPersonCameraMode::AutoReturn(Vector3& dir, float dt) {
    const engine::Transform* target = Target.Get();
    if (!AutoReset || !target) return;
    resetTimeout -= dt;
    // Recent turning restarts the wait, so the return begins only after AutoResetTimeout has run
    // out without input.
    if (rotationInputTimeout < 0.1f) resetTimeout = AutoResetTimeout;
    if (resetTimeout >= 0 || !hasRotated) return;
    const float h = HeadingOf(*target);
    const float p = config.Get()->GetFloat("DefaultYRotation") * (-Mathf::PI / 180.0f);
    // Headings compare the short way round.
    float dh = h - rotX;
    Math::ToPIRange(dh);
    // Within 0.1 radians on both angles the view counts as returned, and the return stays off
    // until the player turns again.
    if (std::fabs(dh) < 0.1f && std::fabs(p - rotY) < 0.1f) hasRotated = false;
    Vector3 goal;
    Math::ToCartesian(h, p, goal);
    // Turns by a share of the remaining angle, so it slows near the goal: dt 0.02 at speed 1
    // covers a fifth of it.
    const engine::Quaternion turn = engine::Quaternion::Slerp(
        engine::Quaternion::Identity(), engine::Quaternion::FromToRotation(dir, goal), dt * AutoResetSpeed * 10);
    dir = turn * dir;
}

void ThirdPersonCameraMode::AutoAimStep(float dt) {
    const TargetManager* targets = TargetManager::Instance();
    if (!targets || !targets->UseAutoAim) return;
    const engine::Transform* t = targets->AutoAimTarget.Get();
    if (t && !t->GetGameObject()->ActiveInHierarchy()) return;
    const bool aiming = InputManager.Get()->GetInput<bool>(Input::InputType::Aim, false);
    if (!currentAutoAimPerformed) {
        if (!aiming || !t) return;
        engine::Transform* ct = CamTransform();
        const Vector3 toTarget = t->Position() + targets->TargetLocalOffset() - ct->Position();
        ct->SetForward(Vector3::Lerp(ct->Forward(), toTarget, AutoAimSensitivity * dt));
        currentAutoAimDuration += dt;
        // The pull lasts for AutoAimDuration of aiming time, then stops until aiming ends or the
        // target is gone.
        if (currentAutoAimDuration >= AutoAimDuration) currentAutoAimPerformed = true;
    } else if (!aiming || !t) {
        currentAutoAimPerformed = false;
        currentAutoAimDuration = 0;
    }
}

}  // namespace Game::Character::Camera
