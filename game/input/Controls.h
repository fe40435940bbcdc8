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
    // Counted: each registration needs its own release; the name reads 0 once nobody holds it.
    static void RegisterAxis(std::string_view axeName);
    static void UnregisterAxis(std::string_view axeName);
};

}  // namespace Game::Character::Input
