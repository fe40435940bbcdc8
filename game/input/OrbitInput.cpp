/*
 * Fills the camera slots for orbiting and, on desktop, a smoothed Move. Touch and desktop are
 * separate paths: touch stops at the first pan or rotation gesture, while desktop reads several
 * sources in turn, where a later write to the same slot replaces an earlier one.
 */
#include "game/input/OrbitInput.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "game/input/InputManager.h"
#include "game/input/InputWrapper.h"

namespace Game::Character::Input {

using engine::Mathf;
using engine::Vector2;

void OrbitInput::UpdateInput(InputArray& inputs) {
    const engine::Vector3 mouse3 = engine::Input::MousePosition();
    const Vector2 mouse(mouse3.x, mouse3.y);
    // Sampled on every update, button held or not, so that a pan starts from an average of recent
    // positions.
    mouseFilter.AddSample(mouse);
    const Vector2 stick(InputWrapper::GetAxis("Horizontal_R"), InputWrapper::GetAxis("Vertical_R"));

    if (InputWrapper::Mobile) {
        const Vector2 pan = InputWrapper::GetPan("Pan");
        if (pan.SqrMagnitude() > Mathf::Epsilon) {
            SetInput(inputs, InputType::Pan, pan);
            return;
        }
        const float zoom = InputWrapper::GetZoom("Zoom");
        if (std::fabs(zoom) > Mathf::Epsilon) SetInput(inputs, InputType::Zoom, zoom);
        const float rot = InputWrapper::GetRotation("Rotate");
        if (std::fabs(rot) > Mathf::Epsilon) {
            SetInput(inputs, InputType::Rotate, Vector2(rot, 0));
            return;
        }
        if (stick.SqrMagnitude() > Mathf::Epsilon) SetInput(inputs, InputType::Rotate, stick);
        return;
    }

    const InputManager* manager = GetComponent<InputManager>();
    // Filtering stays on when the object has no manager; a manager can turn it off with
    // FilterInput.
    const Vector2 p = !manager || manager->FilterInput ? mouseFilter.GetValue() : mouse;
    if (InputWrapper::GetButton("Pan")) SetInput(inputs, InputType::Pan, p);
    const float scroll = InputWrapper::GetAxis("Mouse ScrollWheel");
    if (std::fabs(scroll) > Mathf::Epsilon) SetInput(inputs, InputType::Zoom, scroll);
    if (stick.SqrMagnitude() > Mathf::Epsilon) SetInput(inputs, InputType::Rotate, stick);
    // Comes after the stick, so the held right button wins when both turn the view.
    if (engine::Input::GetMouseButton(1))
        SetInput(inputs, InputType::Rotate,
                 Vector2(InputWrapper::GetAxis("Mouse X"), InputWrapper::GetAxis("Mouse Y")));
    SetInput(inputs, InputType::Reset, engine::Input::GetKey(engine::KeyCode::R));
    // Counts the time since the last middle press: presses 0.2 s apart fall under the 0.25 s
    // limit. The true written then replaces what the R key stored just above.
    doubleClickTimeout += engine::Time::DeltaTime();
    if (engine::Input::GetMouseButtonDown(2)) {
        // A second middle click within the double-click time resets the view.
        if (doubleClickTimeout < InputManager::DoubleClickTimeout) SetInput(inputs, InputType::Reset, true);
        doubleClickTimeout = 0;
    }
    padFilter.AddSample(Vector2(InputWrapper::GetAxis("Horizontal"), InputWrapper::GetAxis("Vertical")));
    SetInput(inputs, InputType::Move, padFilter.GetValue());
}

}  // namespace Game::Character::Input
