/*
 * Fills the look, move and action slots from named axes and buttons, storing each value only while
 * its slot is enabled.
 */
#include "game/input/FPSInput.h"

#include "game/input/InputWrapper.h"

namespace Game::Character::Input {

void FPSInput::UpdateInput(InputArray& inputs) {
    SetInput(inputs, InputType::Rotate,
             engine::Vector2(InputWrapper::GetAxis("Horizontal_R"), InputWrapper::GetAxis("Vertical_R")));
    // Sampled even while the Move slot is disabled, so the average stays current; a stick jumping
    // from 0 to 1 reads about 0.40 on the first call and 0.65 on the second.
    padFilter.AddSample(engine::Vector2(InputWrapper::GetAxis("Horizontal"), InputWrapper::GetAxis("Vertical")));
    SetInput(inputs, InputType::Move, padFilter.GetValue());
    // An axis past 0.5 or a held button of the same name counts, and AlwaysAim overrides both.
    SetInput(inputs, InputType::Aim,
             AlwaysAim || InputWrapper::GetAxis("Aim") > 0.5f || InputWrapper::GetButton("Aim"));
    SetInput(inputs, InputType::Fire, InputWrapper::GetAxis("Fire") > 0.5f || InputWrapper::GetButton("Fire"));
    SetInput(inputs, InputType::Walk, InputWrapper::GetButton("Walk"));
    SetInput(inputs, InputType::Jump, InputWrapper::GetButton("Jump"));
    SetInput(inputs, InputType::Sprint, InputWrapper::GetButton("Sprint"));
}

}  // namespace Game::Character::Input
