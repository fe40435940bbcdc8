#include "game/input/Controls.h"

#include "engine/input/VirtualInput.h"

namespace Game::Character::Input {

float Controls::GetAxis(std::string_view n) { return engine::VirtualInput::GetAxis(n); }
bool Controls::GetButton(std::string_view n) { return engine::VirtualInput::GetButton(n); }
bool Controls::GetButtonDown(std::string_view n) { return engine::VirtualInput::GetButtonDown(n); }
bool Controls::GetButtonUp(std::string_view n) { return engine::VirtualInput::GetButtonUp(n); }
void Controls::RegisterAxis(std::string_view n) { engine::VirtualInput::RegisterVirtualAxis(n); }
void Controls::UnregisterAxis(std::string_view n) { engine::VirtualInput::UnregisterVirtualAxis(n); }
void Controls::RegisterButton(std::string_view n) { engine::VirtualInput::RegisterVirtualButton(n); }
void Controls::UnregisterButton(std::string_view n) { engine::VirtualInput::UnregisterVirtualButton(n); }

}  // namespace Game::Character::Input
