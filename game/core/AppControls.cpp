/*
 * Sets the frame rate target on Awake, loads the named scene on request and turns a camera while
 * the pointer is dragged. Update carries the drag between frames in lastPosition, where the zero
 * vector means that no drag is under way.
 */
#include "game/core/AppControls.h"

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"

namespace Game::GlobalComponent {

namespace {

bool WidgetSelected() {
    engine::EventSystem* events = engine::EventSystem::Current();
    return events && events->CurrentSelectedGameObject();
}

}  // namespace

void AppControls::Awake() { engine::Platform::SetTargetFrameRate(TargetFrameRate); }

void AppControls::LoadNextScene() {
    if (sceneName.empty()) {
        engine::Log::Error("AppControls: no scene name to load");
        return;
    }
    engine::SceneManager::LoadScene(sceneName);
}

// A 192 pixel move on a 1920 wide screen is 0.1 rad, a yaw of about -5.7°; a zero width gives no
// turn instead of a division by zero.
float AppControls::YawDegrees(float dx, float w) { return w > 0 ? -(dx / w) * engine::Mathf::Rad2Deg : 0.0f; }

float AppControls::PitchDegrees(float dy, float h) { return h > 0 ? (dy / h) * engine::Mathf::Rad2Deg : 0.0f; }

void AppControls::Update() {
    if (!cameraControl) return;
    const engine::Vector3 pointer = engine::Input::MousePosition();
    if (engine::Input::GetMouseButtonDown(0) && !WidgetSelected()) lastPosition = pointer;
    if (engine::Input::GetMouseButtonUp(0)) lastPosition = engine::Vector3();
    if (lastPosition == engine::Vector3()) return;
    engine::Transform* cam = camera.Get();
    if (!cam) return;
    const engine::Vector3 delta = pointer - lastPosition;
    const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
    cam->Rotate(GetTransform()->Up(), YawDegrees(delta.x, w), engine::Space::World);
    // Right() is read after the yaw, so the pitch turns about the camera's new sideways axis.
    cam->Rotate(cam->Right(), PitchDegrees(delta.y, h), engine::Space::World);
    lastPosition = pointer;
}

}  // namespace Game::GlobalComponent
