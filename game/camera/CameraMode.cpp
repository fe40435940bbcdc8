/*
 * Holds what the camera modes share: Init looks up the camera, input, collision and target and
 * keeps them as handles. Later calls resolve the handles again and do nothing, or use a fallback
 * value, when an object is gone. The orthographic size and the zoom factor are measured from
 * cameraTarget, so a derived mode that moves its look point must keep that field current.
 */
#include "game/camera/CameraMode.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/GUI.h"
#include "game/camera/CameraCollision.h"
#include "game/camera/CameraManager.h"
#include "game/camera/Config.h"
#include "game/devtools/Profiler.h"
#include "game/input/InputManager.h"

namespace Game::Character::Camera {

using engine::Vector3;

void CameraMode::Init() {
    CameraManager* manager = CameraManager::Instance();
    NexilCamera = engine::Handle<engine::Camera>(manager ? manager->NexilCamera() : nullptr);
    InputManager = engine::Handle<Input::InputManager>(Input::InputManager::Instance());
    // A Target set beforehand wins; the manager's target only fills an empty one.
    if (!Target.Get() && manager) Target = engine::Handle<engine::Transform>(manager->CameraTarget());
    if (engine::Transform* t = Target.Get()) {
        cameraTarget = t->Position();
        if (engine::Camera* cam = NexilCamera.Get())
            targetDistance = Vector3::Distance(cam->GetTransform()->Position(), cameraTarget);
    }
    collision = engine::Handle<CameraCollision>(CameraCollision::Instance());
}

void CameraMode::SetCameraConfigMode(std::string_view modeName) {
    if (Config* c = config.Get()) c->SetCameraMode(modeName);
}

void CameraMode::GameUpdate() {
    // The parameter set is applied after the key, so where it holds an "Orthographic" flag, that
    // flag decides the projection for the frame.
    if (engine::Input::GetKeyDown(engine::KeyCode::O)) EnableOrthoCamera(!IsOrthoCamera());
    if (Config* c = config.Get()) {
        c->EnableLiveGUI(EnableLiveGUI);
        c->Update();
        if (c->IsBool("Orthographic")) EnableOrthoCamera(c->GetBool("Orthographic"));
    }
}

void CameraMode::OnGUI() {
    if (Utils::Profiler::Empty()) return;
    // Kept between frames, so a steady overlay reuses its strings.
    static std::vector<std::string> lines;
    Utils::Profiler::GetResults(lines);
    const float x = static_cast<float>(engine::Screen::Width()) - 300;
    for (size_t i = 0; i < lines.size(); ++i)
        engine::GUI::Label(engine::Rect(x, 10 + 20 * static_cast<float>(i), 500, 30), lines[i]);
}

void CameraMode::EnableCollision(bool status) {
    if (CameraCollision* c = collision.Get()) c->Enable(status);
}

bool CameraMode::IsOrthoCamera() const {
    const engine::Camera* cam = NexilCamera.Get();
    return cam && cam->Orthographic();
}

void CameraMode::EnableOrthoCamera(bool status) {
    engine::Camera* cam = NexilCamera.Get();
    // GameUpdate can call this every frame with an unchanged status; without this return each call
    // would overwrite the size or the position.
    if (!cam || cam->Orthographic() == status) return;
    engine::Transform* t = cam->GetTransform();
    // Half the distance becomes the size and twice the size becomes the distance: 8 units away
    // gives size 4, and size 4 puts the camera back at 8 units.
    if (status) {
        cam->SetOrthographic(true);
        cam->SetOrthographicSize(0.5f * Vector3::Distance(t->Position(), cameraTarget));
    } else {
        cam->SetOrthographic(false);
        t->SetPosition(cameraTarget - t->Forward() * (2 * cam->OrthographicSize()));
    }
}

Vector3 CameraMode::GetTargetHeadPos() const {
    const CameraCollision* c = collision.Get();
    float head = c ? c->GetHeadOffset() : 1.6f;
    // Crouching replaces the head height from either source, the collision's offset or the 1.6
    // default.
    if (const Input::InputManager* input = InputManager.Get())
        if (input->GetInput<bool>(Input::InputType::Crouch, false)) head = 1.2f;
    const engine::Transform* t = Target.Get();
    return (t ? t->Position() : cameraTarget) + Vector3::Up() * head;
}

float CameraMode::GetZoomFactor() const {
    const engine::Camera* cam = NexilCamera.Get();
    if (!cam) return 1;
    const float d = cam->Orthographic() ? cam->OrthographicSize()
                                        : Vector3::Distance(cam->GetTransform()->Position(), cameraTarget);
    // Growth is damped beyond 1, so distance 10 gives 10 / (2.30 + 1), about 3.03. Both branches
    // give 1 at distance 1, so the factor does not jump there.
    return d > 1 ? d / (std::log(d) + 1) : d;
}

}  // namespace Game::Character::Camera
