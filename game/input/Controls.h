#pragma once
// Reads the named virtual axes and buttons that the on-screen controls write.
#include <string_view>

namespace Game::Character::Input {

class Controls {
public:
    static float GetAxis(std::string_view axeName);
    static bool GetButton(std::string_view btnName);
    static bool GetButtonDown(std::string_view btnName);
    static bool GetButtonUp(std::string_view btnName);
};

}  // namespace Game::Character::Input
