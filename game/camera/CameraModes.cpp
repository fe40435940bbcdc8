/*
 * Places the camera for the dead, first-person, shop, debug and empty modes. The dead and
 * first-person modes read heading and elevation from the camera's forward, change them and write
 * the pose back in PostUpdate. The debug mode reads its angles on activation and then rewrites
 * them each frame, while the shop mode eases the camera toward a helper object in GameUpdate. Init
 * has to come first, because it fills the camera, target and config handles that the other steps
 * resolve.
 */
#include "game/camera/CameraModes.h"

#include "engine/math/Mathf.h"
#include "engine/object/Time.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraCollision.h"
#include "game/camera/ConfigTables.h"
#include "game/camera/Debug.h"
#include "game/camera/Math.h"
#include "game/input/InputManager.h"

namespace Game::Character::Camera {

using engine::Mathf;
using engine::Vector3;
using Utils::Math;

namespace {
engine::Transform* CamT(const engine::Handle<engine::Camera>& cam) {
    engine::Camera* c = cam.Get();
    return c ? c->GetTransform() : nullptr;
}
// Pitch limits in degrees, positive = down; rotY is elevation in radians, positive = up.
void ClampPitch(float& rotY, const Config* config) {
    if (!config) return;
    // The two scales run in opposite directions, so each limit changes sign and the bounds swap.
    // With RotationYMin -80 and RotationYMax 60, rotY stays between -1.05 and 1.40 radians.
    const float maxUp = -config->GetFloat("RotationYMin") * Mathf::Deg2Rad;
    const float maxDown = config->GetFloat("RotationYMax") * Mathf::Deg2Rad;
    rotY = Mathf::Clamp(rotY, -maxDown, maxUp);
}
}  // namespace

void DeadCameraMode::Init() {
    CameraMode::Init();
    if (engine::Transform* t = CamT(NexilCamera)) t->LookAt(cameraTarget);
    FindConfig<DeadConfig>();
}

// Measures from where the camera stands now, so the orbit begins at that distance. With
// "Collision" off, PostUpdate leaves the distance as it is; the "Distance" setting only takes part
// in the collision step.
void DeadCameraMode::OnActivate() {
    if (engine::Transform* t = CamT(NexilCamera)) targetDistance = Vector3::Distance(t->Position(), cameraTarget);
}

void DeadCameraMode::PostUpdate() {
    engine::Camera* cam = NexilCamera.Get();
    Config* c = config.Get();
    if (!cam || !c) return;
    engine::Transform* ct = cam->GetTransform();
    cam->SetFieldOfView(c->GetFloat("FOV"));
    // Only the heading read here survives, as the elevation is replaced below. Taking it from the
    // camera lets the orbit go on from the present view.
    Math::ToSpherical(ct->Forward(), rotX, rotY);
    angle = c->GetFloat("RotationSpeed") * engine::Time::DeltaTime();
    rotX += angle;
    // Degrees downward become radians upward: an "Angle" of 30 gives about -0.52.
    rotY = c->GetFloat("Angle") * (-Mathf::PI / 180.0f);
    if (c->GetBool("Collision")) {
        if (CameraCollision* col = collision.Get()) {
            float target = 1, free = targetDistance;
            col->ProcessCollision(cameraTarget, GetTargetHeadPos(), ct->Forward(), c->GetFloat("Distance"), target,
                                  free);
            // Moving in and moving out have separate speeds. The speed is used directly as the
            // share covered per frame: 0.5 takes a distance of 10 to 7 when 4 is free.
            const float s = targetDistance > free ? col->GetClipSpeed() : col->GetReturnSpeed();
            targetDistance = Mathf::LerpUnclamped(targetDistance, free, s);
        }
    }
    Vector3 forward;
    Math::ToCartesian(rotX, rotY, forward);
    ct->SetForward(forward);
    const Vector3 o = c->GetVector3("TargetOffset");
    // The offset is laid along the flattened view axes, so looking down does not tilt it. The new
    // forward must already be set, since these axes are read from it.
    const Vector3 flatF = Math::VectorXZ(ct->Forward()), flatR = Math::VectorXZ(ct->Right());
    const engine::Transform* target = Target.Get();
    cameraTarget = (target ? target->Position() : cameraTarget) + flatF * o.z + flatR * o.x + Vector3::Up() * o.y;
    ct->SetPosition(cameraTarget - ct->Forward() * targetDistance);
}

Vector3 FPSCameraMode::EyePosition() const {
    const engine::Transform* t = Target.Get();
    const Vector3 base = t ? t->Position() : cameraTarget;
    const Config* c = config.Get();
    // The offset is added along world axes and does not turn with the target.
    return c && c->IsVector3("TargetOffset") ? base + c->GetVector3("TargetOffset") : base;
}

// Starts from the camera's present forward, so Rotate(0, 0) just loads the angles from the camera
// and clamps them. It leaves the camera itself alone; PostUpdate writes the result. An input of 2
// at speed 5 turns by 0.1 radians.
void FPSCameraMode::Rotate(float x, float y) {
    engine::Transform* ct = CamT(NexilCamera);
    const Config* c = config.Get();
    if (!ct || !c) return;
    Math::ToSpherical(ct->Forward(), rotX, rotY);
    rotY += y * c->GetFloat("RotationSpeedY") * 0.01f;
    rotX += x * c->GetFloat("RotationSpeedX") * 0.01f;
    ClampPitch(rotY, c);
}

void FPSCameraMode::FaceTarget() {
    engine::Transform* ct = CamT(NexilCamera);
    const engine::Transform* t = Target.Get();
    if (!ct || !t) return;
    // The position goes first, because LookAt works out its direction from where the camera
    // stands.
    ct->SetPosition(EyePosition());
    ct->LookAt(EyePosition() + t->Forward());
}

void FPSCameraMode::Init() {
    CameraMode::Init();
    FindConfig<FPSConfig>();
    if (const engine::Transform* t = Target.Get()) cameraTarget = t->Position();
    if (engine::Transform* ct = CamT(NexilCamera)) ct->SetPosition(EyePosition());
    if (config.Get() && config.Get()->IsFloat("RotationSpeedY")) Rotate(0, 0);
}

void FPSCameraMode::OnActivate() {
    const engine::Transform* t = Target.Get();
    if (!t) return;
    cameraTarget = t->Position();
    FaceTarget();
    // Must follow FaceTarget, so that the stored angles match the view just set and PostUpdate
    // does not turn back to old ones.
    Rotate(0, 0);
    // OnDeactivate shows the target without changing this flag. Clearing it lets PostUpdate see a
    // difference and hide the target again.
    targetHide = false;
    activateTimeout = 1;
}

void FPSCameraMode::SetCameraTarget(engine::Transform* target) {
    CameraMode::SetCameraTarget(target);
    if (!target) return;
    cameraTarget = target->Position();
    FaceTarget();
    Rotate(0, 0);
}

void FPSCameraMode::ShowTarget(bool show) {
    if (engine::Transform* t = Target.Get()) Utils::Debug::SetVisible(t->GetGameObject(), show, true);
}

void FPSCameraMode::PostUpdate() {
    const Input::InputManager* input = InputManager.Get();
    engine::Camera* cam = NexilCamera.Get();
    const Config* c = config.Get();
    if (disableInput || !input || !cam || !c) return;
    // The target stays visible until the activation time has run out, and its visibility is only
    // touched when the setting differs from the last state applied.
    if (activateTimeout < 0) {
        const bool h = c->GetBool("HideTarget");
        if (h != targetHide) {
            targetHide = h;
            ShowTarget(!h);
        }
    }
    cam->SetFieldOfView(c->GetFloat("FOV"));
    const Input::Input& rotate = input->GetInput(Input::InputType::Rotate);
    if (rotate.Valid)
        if (const auto* v = std::get_if<engine::Vector2>(&rotate.Value)) Rotate(v->x, v->y);
    Vector3 forward;
    Math::ToCartesian(rotX, rotY, forward);
    engine::Transform* ct = cam->GetTransform();
    ct->SetForward(forward);
    ct->SetPosition(EyePosition());
    activateTimeout -= engine::Time::DeltaTime();
    // While the time runs, this last write overrides the forward set above, so the view follows
    // the target's facing.
    if (activateTimeout > 0)
        if (const engine::Transform* t = Target.Get()) ct->LookAt(EyePosition() + t->Forward());
}

void ShopCameraMode::Init() {
    CameraMode::Init();
    PlaceFinder();
}

void ShopCameraMode::SetCameraTarget(engine::Transform* target) {
    CameraMode::SetCameraTarget(target);
    PlaceFinder();
}

// Creates the helper once and then moves it with each new target. It sits at -2 on the parent's x
// axis, at the target's local height and depth. LookAt comes last because it needs the final
// position.
void ShopCameraMode::PlaceFinder() {
    engine::Transform* t = Target.Get();
    if (!t) return;
    if (!positionFinder.Get()) positionFinder = engine::GameObject::Create("Position Finder")->GetHandle();
    engine::Transform* f = positionFinder.Get()->GetTransform();
    f->SetParent(t->Parent(), false);
    f->SetLocalRotation(t->LocalRotation());
    f->SetLocalPosition(Vector3(-2, t->LocalPosition().y, t->LocalPosition().z));
    f->LookAt(t->Position());
}

// Replaces the base step, so the orthographic key and the parameter set are not handled in this
// mode. The share is per frame, not per second: at 0.01, about 37% of the distance is left after
// 100 frames.
void ShopCameraMode::GameUpdate() {
    engine::GameObject* finder = positionFinder.Get();
    engine::Transform* ct = CamT(NexilCamera);
    if (!finder || !ct) return;
    engine::Transform* f = finder->GetTransform();
    ct->SetPosition(Vector3::LerpUnclamped(ct->Position(), f->Position(), CameraSpeed));
    ct->SetRotation(engine::Quaternion::Slerp(ct->Rotation(), f->Rotation(), CameraSpeed));
}

void DebugCameraMode::Init() {
    CameraMode::Init();
    if (Target.Get())
        if (engine::Transform* ct = CamT(NexilCamera)) ct->LookAt(cameraTarget);
    FindConfig<DebugConfig>();
}

void DebugCameraMode::OnActivate() {
    if (const engine::Transform* t = Target.Get()) cameraTarget = t->Position();
    // PostUpdate writes these angles every frame, so they must be taken from the camera here or
    // the view would jump on activation.
    if (engine::Transform* ct = CamT(NexilCamera)) Math::ToSpherical(ct->Forward(), rotX, rotY);
}

void DebugCameraMode::PostUpdate() {
    engine::Camera* cam = NexilCamera.Get();
    const Config* c = config.Get();
    if (!cam) return;
    if (c) cam->SetFieldOfView(c->GetFloat("FOV"));
    Vector3 forward;
    Math::ToCartesian(rotX, rotY, forward);
    cam->GetTransform()->SetForward(forward);
}

void EmptyCameraMode::Init() {
    CameraMode::Init();
    // Without a target, cameraTarget was not refreshed by the base Init, so the camera keeps its
    // direction.
    if (Target.Get())
        if (engine::Transform* ct = CamT(NexilCamera)) ct->LookAt(cameraTarget);
    FindConfig<EmptyConfig>();
}

}  // namespace Game::Character::Camera
