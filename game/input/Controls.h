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
    // A scene that reads keys and mouse for its controls takes the names it reads; each
    // registration needs its own unregistration.
    static void RegisterAxis(std::string_view axeName);
    static void UnregisterAxis(std::string_view axeName);
    static void RegisterButton(std::string_view btnName);
    static void UnregisterButton(std::string_view btnName);
};

}  // namespace Game::Character::Input
