/*
 * Owns the active camera mode and the order in which things touch the camera each frame. Start
 * collects the modes beside this object and activates the first one; SetMode swaps them and
 * records the old pose. Update feeds input to the mode, and LateUpdate lets the mode place the
 * camera, blends from the old pose while a transition runs, and then applies the effects. Other
 * code reaches all this through Instance or through the quality rig's callbacks, installed at the
 * bottom.
 */
#include "game/camera/CameraManager.h"

#include <cmath>

#include "engine/math/Bounds.h"
#include "engine/object/Engine.h"
#include "engine/object/Time.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GeometryUtility.h"
#include "game/camera/CameraMode.h"
#include "game/camera/EffectManager.h"
#include "game/camera/Math.h"
#include "game/core/QualityManager.h"
#include "game/input/InputManager.h"

namespace Game::Character::Camera {

using engine::Vector3;

Game::GlobalComponent::FoundByType<CameraManager> CameraManager::instance{"CameraManager"};

CameraManager* CameraManager::Instance() {
    return instance.Get();
}

void CameraManager::Awake() {
    instance.Take(this);
    if (!nexilCamera.Get()) {
        engine::Camera* cam = GetComponent<engine::Camera>();
        nexilCamera = engine::Handle<engine::Camera>(cam ? cam : engine::Camera::Main());
    }
}

void CameraManager::Start() {
    // Gives the modes a real transform to follow, since SetMode passes this target on.
    if (!cameraTarget.Get()) {
        engine::Log::Warning("Empty CameraTarget! Creating dummy one...");
        cameraTarget = engine::Handle<engine::Transform>(engine::GameObject::Create("DummyTarget")->GetTransform());
    }
    instance.Take(this);
    if (!nexilCamera.Get()) {
        engine::Camera* cam = GetComponent<engine::Camera>();
        nexilCamera = engine::Handle<engine::Camera>(cam ? cam : engine::Camera::Main());
    }
    // Must come before SetMode, which looks the starting mode up in the slots filled here.
    RegisterModes();
    SetMode(ActivateModeOnStart.Get(), false);
}

void CameraManager::RegisterModes() {
    if (registered) return;
    registered = true;
    engine::Transform* parent = GetTransform()->Parent();
    if (!parent) {
        engine::Log::Error("CameraManager: no parent object, so no camera modes beside it");
        return;
    }
    // Modes are found on the direct children of this object's parent, each stored under its type's
    // number. The first of a type keeps the slot.
    for (int32_t i = 0; i < parent->ChildCount(); ++i) {
        engine::GameObject* child = parent->GetChild(i)->GetGameObject();
        CameraMode* mode = child->GetComponent<CameraMode>();
        if (!mode) continue;
        auto& slot = cameraModes[static_cast<size_t>(mode->GetType())];
        if (slot.Get()) {
            engine::Log::Errorf("CameraManager: a second mode of kind '{}' ({}) is ignored", Camera::TypeName(mode->GetType()),
                                child->Name());
            continue;
        }
        slot = engine::Handle<CameraMode>(mode);
        // Modes wait inactive until SetMode turns one on.
        child->SetActive(false);
    }
}

CameraMode* CameraManager::GetCameraModeByType(Type type) const {
    const auto i = static_cast<size_t>(type);
    // The bounds check makes an out-of-range type, including a negative one cast to a huge index,
    // come out as "no mode" instead of reading past the array.
    CameraMode* mode = i < cameraModes.size() ? cameraModes[i].Get() : nullptr;
    if (!mode)
        engine::Log::Errorf("Camera Manager not contains moode for '{}' mode type.", Camera::TypeName(type));
    return mode;
}

CameraMode* CameraManager::SetMode(Type modeType, bool fastTranslation) {
    CameraMode* mode = GetCameraModeByType(modeType);
    // An unknown type leaves the running mode in place and returns it.
    if (!mode) return currMode.Get();
    return SetMode(mode, fastTranslation);
}

CameraMode* CameraManager::SetMode(CameraMode* mode, bool fastTranslation) {
    CameraMode* current = currMode.Get();
    // Asking for the active mode again does nothing: no reset, no transition, and FastTranslation
    // keeps its value.
    if (mode == current) return current;
    FastTranslation = fastTranslation;
    if (current) {
        current->OnDeactivate();
        current->GetGameObject()->SetActive(false);
        // The pose is captured before the new mode can move the camera. The very first mode has no
        // predecessor, so it starts without a transition.
        if (engine::Camera* cam = nexilCamera.Get()) oldModeTransform = CameraTransform::From(*cam);
        transition = true;
    }
    currMode = engine::Handle<CameraMode>(mode);
    if (!mode) return nullptr;
    // The target is set before Init, OnActivate and Reset so that all three can rely on it.
    mode->SetCameraTarget(cameraTarget.Get());
    mode->Init();
    mode->GetGameObject()->SetActive(true);
    mode->OnActivate();
    mode->Reset();
    return mode;
}

void CameraManager::Update() {
    CameraMode* mode = currMode.Get();
    if (!mode) return;
    Input::InputManager::Instance()->GameUpdate();
    mode->GameUpdate();
}

void CameraManager::LateUpdate() {
    CameraMode* mode = currMode.Get();
    if (!mode) return;
    // With time stopped the mode's step is skipped, but the transition and effects below still
    // run.
    if (engine::Time::DeltaTime() > 0) mode->PostUpdate();
    // Runs after the mode, whose pose is the goal of the blend, and before the effects, whose
    // shake would otherwise be smoothed away. A missing camera ends the transition at once.
    if (transition) {
        engine::Camera* cam = nexilCamera.Get();
        if (!cam || oldModeTransform.Interpolate(*cam, TransitionSpeed(), TransitionTimeMax())) {
            transition = false;
            for (size_t i = 0; i < finishedCallbak.size(); ++i)
                if (finishedCallbak[i].second) finishedCallbak[i].second();
        }
    }
    if (CameraEffects::EffectManager* effects = CameraEffects::EffectManager::Instance()) effects->PostUpdate();
}

void CameraManager::FixedUpdate() {
    if (CameraMode* mode = currMode.Get()) mode->FixedStepUpdate();
}

void CameraManager::SetCameraTarget(engine::Transform* target) {
    cameraTarget = engine::Handle<engine::Transform>(target);
    if (CameraMode* mode = currMode.Get()) mode->SetCameraTarget(target);
}

void CameraManager::SetCameraStatus(bool status) {
    if (engine::Camera* cam = nexilCamera.Get()) cam->GetGameObject()->SetActive(status);
}

void CameraManager::SetDefaultConfiguration(Type type, std::string_view configName) {
    if (CameraMode* mode = GetCameraModeByType(type)) mode->DefaultConfiguration = std::string(configName);
}

bool CameraManager::IsInCameraFrustrum(const Vector3& point) const {
    const engine::Camera* cam = nexilCamera.Get();
    if (!cam) return false;
    const auto planes = engine::GeometryUtility::CalculateFrustumPlanes(*cam);
    // The point is tested as a small box of size PointBounds, so one just outside the view can
    // still count as visible.
    return engine::GeometryUtility::TestPlanesAABB(planes, engine::Bounds(point, PointBounds));
}

int32_t CameraManager::RegisterTransitionCallback(OnTransitionFinished callback) {
    // Ids come from a running counter, not from positions in the list, so removing one callback
    // leaves the other ids valid.
    finishedCallbak.emplace_back(nextCallbackId, std::move(callback));
    return nextCallbackId++;
}

void CameraManager::UnregisterTransitionCallback(int32_t id) {
    for (auto it = finishedCallbak.begin(); it != finishedCallbak.end(); ++it)
        if (it->first == id) {
            finishedCallbak.erase(it);
            return;
        }
}

CameraManager::CameraTransform CameraManager::CameraTransform::From(const engine::Camera& camera) {
    CameraTransform t;
    t.pos = camera.GetTransform()->Position();
    t.rot = camera.GetTransform()->Rotation();
    t.fov = camera.FieldOfView();
    return t;
}

bool CameraManager::CameraTransform::Interpolate(engine::Camera& camera, float speed, float timeMax) {
    using Utils::Math;
    const float dt = engine::Time::DeltaTime();
    const float s = speedRatio * speed;
    engine::Transform* ct = camera.GetTransform();
    const Vector3 camPos = ct->Position();
    const engine::Quaternion camRot = ct->Rotation();
    // This struct holds the trailing pose, and the camera's pose on entry is the goal. The
    // trailing pose moves towards it and is written back to the camera below.
    pos = Math::SmoothDamp(pos, camPos, posVel, s, engine::Mathf::Infinity, dt);
    const Vector3 from = rot.EulerAngles(), to = camRot.EulerAngles();
    const Vector3 e(Math::SmoothDampAngle(from.x, to.x, rotVel.x, s, engine::Mathf::Infinity, dt),
                    Math::SmoothDampAngle(from.y, to.y, rotVel.y, s, engine::Mathf::Infinity, dt),
                    Math::SmoothDampAngle(from.z, to.z, rotVel.z, s, engine::Mathf::Infinity, dt));
    // A NaN angle would spoil the rotation for the rest of the transition, so the previous
    // rotation is kept for this frame.
    if (!std::isnan(e.x) && !std::isnan(e.y) && !std::isnan(e.z)) rot = engine::Quaternion::Euler(e);
    Math::CorrectRotationUp(rot);
    fov = Math::SmoothDamp(fov, camera.FieldOfView(), fovVel, 0.05f, engine::Mathf::Infinity, dt);
    // Position is compared squared, so 0.001 means roughly 0.03 units. All three parts must be
    // close for the transition to end.
    const bool done = (camPos - pos).SqrMagnitude() < 0.001f && engine::Quaternion::Angle(camRot, rot) < 0.001f &&
                      std::fabs(camera.FieldOfView() - fov) < 0.001f;
    timeout += dt;
    // Scales the damping argument of the next call down to 0 as time runs out, so the blend
    // tightens: 0.5 s into a limit of 2 s gives 0.75.
    speedRatio = 1 - engine::Mathf::Clamp01(timeout / timeMax);
    ct->SetPositionAndRotation(pos, rot);
    camera.SetFieldOfView(fov);
    return done;
}

namespace {

// The quality settings reach the rig through these, looked up at each use.
[[maybe_unused]] const bool rigInstalled = [] {
    // The constant exists for its initialiser, which installs the callbacks during static
    // initialisation. They capture nothing and cope with there being no manager, so they may be
    // called before one exists or after it is gone.
    auto& rig = GlobalComponent::QualityManager::CameraRig();
    rig.renderingCamera = []() -> engine::Camera* {
        CameraManager* m = CameraManager::Instance();
        return m ? m->NexilCamera() : nullptr;
    };
    rig.setCameraOptimization = [](bool on) {
        if (CameraManager* m = CameraManager::Instance()) m->SetCameraOptimization(on);
    };
    return true;
}();

}  // namespace

}  // namespace Game::Character::Camera
