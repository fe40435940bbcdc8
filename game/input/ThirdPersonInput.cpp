/*
 * Reads named controls through Controls and writes the third-person slots on every update, buttons
 * included. A released button therefore stores a valid false, which readers get in place of their
 * own default.
 */
#include "game/input/ThirdPersonInput.h"

#include "engine/math/Mathf.h"
#include "game/input/Controls.h"
#include "game/input/CursorLocking.h"

namespace Game::Character::Input {

void ThirdPersonInput::UpdateInput(InputArray& inputs) {
    engine::Vector2 rotate(Controls::GetAxis(HorizontalRName), Controls::GetAxis(VerticalRName));
    SetInput(inputs, InputType::Rotate, rotate);
    // Mouse look replaces the stick's value only while the stick is at rest and the cursor is
    // locked.
    if (rotate.SqrMagnitude() < engine::Mathf::Epsilon && CursorLocking::IsLocked())
        SetInput(inputs, InputType::Rotate, engine::Vector2(Controls::GetAxis(MouseXName), Controls::GetAxis(MouseYName)));
    SetInput(inputs, InputType::Reset, Controls::GetButton(ResetName));
    // With the base's 0.6 weighting, a stick jumping from 0 to 1 reads about 0.40, then 0.65, and
    // reaches 1 on the ninth update.
    padFilter.AddSample(engine::Vector2(Controls::GetAxis(HorizontalName), Controls::GetAxis(VerticalName)));
    SetInput(inputs, InputType::Move, padFilter.GetValue());
    SetInput(inputs, InputType::Aim, Controls::GetButton(AimName));
    SetInput(inputs, InputType::Fire, Controls::GetButton(FireName));
    SetInput(inputs, InputType::Crouch, Controls::GetButton(CrouchName));
    SetInput(inputs, InputType::Walk, Controls::GetButton(WalkName));
    SetInput(inputs, InputType::Jump, Controls::GetButton(JumpName));
    SetInput(inputs, InputType::Sprint, Controls::GetButton(SprintName));
    SetInput(inputs, InputType::MeleeArm, Controls::GetButton(JabName));
    SetInput(inputs, InputType::MeleeFoot, Controls::GetButton(CrossName));
    SetInput(inputs, InputType::ShootRope, Controls::GetButton(ShootRopeName));
    SetInput(inputs, InputType::Fly, Controls::GetButton(FlyName));
    SetInput(inputs, InputType::Action, Controls::GetButton(ActionName));
}

}  // namespace Game::Character::Input
