/*
 * Fills the strategy slots in one pass: pointer position, shared turn and zoom steps, touch
 * gestures or desktop panning, then move, jump and waypoint. Because the shared steps run first, a
 * touch gesture or the desktop stick and keys can replace what they wrote. On desktop the Pan slot
 * receives a pointer position, not a movement.
 */
#include "game/input/RTSInput.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "game/input/InputManager.h"
#include "game/input/InputWrapper.h"
#include "game/input/RPGInput.h"

namespace Game::Character::Input {

using engine::Mathf;
using engine::Vector2;

void RTSInput::UpdateInput(InputArray& inputs) {
    const engine::Vector3 mouse3 = engine::Input::MousePosition();
    const Vector2 mouse(mouse3.x, mouse3.y);
    Vector2 p = mouse;
    if (InputWrapper::Mobile) {
        if (engine::Input::TouchCount() > 0) p = engine::Input::GetTouch(0).position;
    } else {
        const InputManager* manager = GetComponent<InputManager>();
        if (!manager || manager->FilterInput) {
            mouseFilter.AddSample(mouse);
            p = mouseFilter.GetValue();
        }
    }
    RPGInput::RotatePanRotation(inputs, MouseRotateDirection);
    RPGInput::WheelZoom(inputs);
    if (InputWrapper::Mobile) {
        const Vector2 pan = InputWrapper::GetPan("Pan");
        // A pan gesture shuts out the zoom and rotation gestures for this update.
        if (pan.SqrMagnitude() > Mathf::Epsilon) {
            SetInput(inputs, InputType::Pan, pan);
        } else {
            const float zoom = InputWrapper::GetZoom("Zoom");
            if (std::fabs(zoom) > Mathf::Epsilon) SetInput(inputs, InputType::Zoom, zoom);
            const float rot = InputWrapper::GetRotation("Rotate");
            if (std::fabs(rot) > Mathf::Epsilon) SetInput(inputs, InputType::Rotate, Vector2(rot, 0));
        }
    } else {
        if (InputWrapper::GetButton("Pan")) {
            // The delay adds up frame times: at 4 ms a frame the sums are 4, 8 and 12 ms, so
            // panning starts on the third frame.
            panTimeout += engine::Time::DeltaTime();
            if (panTimeout > PanDelay) SetInput(inputs, InputType::Pan, p);
        } else {
            // Letting go restarts the delay for the next press.
            panTimeout = 0;
        }
        RPGInput::DesktopRotation(inputs);
    }
    SetInput(inputs, InputType::Reset, engine::Input::GetKey(engine::KeyCode::R));
    doubleClickTimeout += engine::Time::DeltaTime();
    padFilter.AddSample(Vector2(InputWrapper::GetAxis("Horizontal"), InputWrapper::GetAxis("Vertical")));
    SetInput(inputs, InputType::Move, padFilter.GetValue());
    SetInput(inputs, InputType::Jump, InputWrapper::GetButton("Jump"));
    // Acts on the release, so holding the button does not keep moving the waypoint.
    if (InputWrapper::GetButtonUp("Waypoint")) {
        engine::Vector3 point;
        if (FindWaypointPosition(mouse, point)) SetInput(inputs, InputType::WaypointPos, point);
    }
}

}  // namespace Game::Character::Input
