/*
 * Sends each named query to the on-screen controls' registry or to the device, depending on one
 * static flag that InputManager::GameUpdate sets from MobileInput before the active preset runs.
 */
#include "game/input/InputWrapper.h"

#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"

namespace Game::Character::Input {

bool InputWrapper::Mobile = false;

float InputWrapper::GetAxis(std::string_view n) {
    return Mobile ? engine::VirtualInput::GetAxis(n) : engine::Input::GetAxis(n);
}
bool InputWrapper::GetButton(std::string_view n) {
    return Mobile ? engine::VirtualInput::GetButton(n) : engine::Input::GetButton(n);
}
bool InputWrapper::GetButtonDown(std::string_view n) {
    return Mobile ? engine::VirtualInput::GetButtonDown(n) : engine::Input::GetButtonDown(n);
}
bool InputWrapper::GetButtonUp(std::string_view n) {
    return Mobile ? engine::VirtualInput::GetButtonUp(n) : engine::Input::GetButtonUp(n);
}
// Zero fails the presets' epsilon tests, so a gesture query leaves its slot unwritten.
float InputWrapper::GetZoom(std::string_view) { return 0.0f; }
float InputWrapper::GetRotation(std::string_view) { return 0.0f; }
engine::Vector2 InputWrapper::GetPan(std::string_view) { return engine::Vector2(); }

}  // namespace Game::Character::Input
