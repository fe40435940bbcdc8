/*
 * Builds the role-play slots from small static steps, each writing its slot only when its source
 * is active. Rotation sources run in order and the last active one wins: the mouse drag first,
 * then the touch gesture or the desktop stick and keys. Move and WaypointPos are alternatives
 * picked by MoveOption.
 */
#include "game/input/RPGInput.h"

#include <cmath>
#include <cstdlib>

#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/object/Time.h"
#include "game/input/InputWrapper.h"

namespace Game::Character::Input {

using engine::Mathf;
using engine::Vector2;

// Either mouse axis becomes a horizontal turn. Vertical_D is -2, so a Mouse Y of 0.3 gives a
// Rotate of (-0.3, 0).
void RPGInput::RotatePanRotation(InputArray& inputs, MousePanRotDirection direction) {
    if (!InputWrapper::GetButton("RotatePan")) return;
    const int32_t d = static_cast<int32_t>(direction);
    const float m = std::abs(d) == 2 ? InputWrapper::GetAxis("Mouse Y") : InputWrapper::GetAxis("Mouse X");
    SetInput(inputs, InputType::Rotate, Vector2(d < 0 ? -m : m, 0));
}

void RPGInput::WheelZoom(InputArray& inputs) {
    float s = InputWrapper::GetAxis("Mouse ScrollWheel");
    // The zoom axes count only while the wheel is idle: ZoomIn at 1 gives 0.1, and equal values of
    // both cancel out.
    if (std::fabs(s) <= Mathf::Epsilon)
        s = 0.1f * InputWrapper::GetAxis("ZoomIn") - 0.1f * InputWrapper::GetAxis("ZoomOut");
    if (std::fabs(s) > Mathf::Epsilon) SetInput(inputs, InputType::Zoom, s);
}

void RPGInput::DesktopRotation(InputArray& inputs) {
    const Vector2 stick(InputWrapper::GetAxis("Horizontal_R"), InputWrapper::GetAxis("Vertical_R"));
    // A moving stick hides the rotate keys for this update.
    if (stick.SqrMagnitude() > Mathf::Epsilon) {
        SetInput(inputs, InputType::Rotate, stick);
        return;
    }
    // RotateLeft gives 1, RotateRight gives -1, and both held give 0, which writes nothing.
    const float k =
        (InputWrapper::GetButton("RotateLeft") ? 1.0f : 0.0f) - (InputWrapper::GetButton("RotateRight") ? 1.0f : 0.0f);
    if (k != 0) SetInput(inputs, InputType::Rotate, Vector2(k, 0));
}

void RPGInput::UpdateInput(InputArray& inputs) {
    const engine::Vector3 mouse3 = engine::Input::MousePosition();
    const Vector2 mouse(mouse3.x, mouse3.y);
    mouseFilter.AddSample(mouse);
    RotatePanRotation(inputs, MouseRotateDirection);
    WheelZoom(inputs);
    if (InputWrapper::Mobile) {
        const float zoom = InputWrapper::GetZoom("Zoom");
        if (std::fabs(zoom) > Mathf::Epsilon) SetInput(inputs, InputType::Zoom, zoom);
        const float rot = InputWrapper::GetRotation("Rotate");
        if (std::fabs(rot) > Mathf::Epsilon) SetInput(inputs, InputType::Rotate, Vector2(rot, 0));
    } else {
        DesktopRotation(inputs);
    }
    SetInput(inputs, InputType::Reset, engine::Input::GetKey(engine::KeyCode::R));
    doubleClickTimeout += engine::Time::DeltaTime();
    SetInput(inputs, InputType::Jump, InputWrapper::GetButton("Jump"));
    if (MoveOption == MoveMethod::Stick) {
        padFilter.AddSample(Vector2(InputWrapper::GetAxis("Horizontal"), InputWrapper::GetAxis("Vertical")));
        SetInput(inputs, InputType::Move, padFilter.GetValue());
    } else if (InputWrapper::GetButton("Waypoint")) {
        engine::Vector3 point;
        // Uses the raw mouse position, as a smoothed one would trail behind the pointer.
        if (FindWaypointPosition(mouse, point)) SetInput(inputs, InputType::WaypointPos, point);
    }
}

}  // namespace Game::Character::Input
