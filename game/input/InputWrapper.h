#pragma once
// Device or touch-layer input by name, chosen by the Mobile flag. The touch layer's
// gestures are not built yet: on a device the named values come from the virtual
// registry that the on-screen controls write, and gestures read as zero.
#include <string_view>

#include "engine/math/Vector2.h"

namespace Game::Character::Input {

class InputWrapper {
public:
    static bool Mobile;
    static float GetAxis(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static float GetZoom(std::string_view name);
    static float GetRotation(std::string_view name);
    static engine::Vector2 GetPan(std::string_view name);
};

}  // namespace Game::Character::Input
