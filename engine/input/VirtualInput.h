#pragma once
// Named virtual axes and buttons that on-screen controls write and game code reads.
// Registrations are reference counted: each Register needs its own Unregister.
// Pressed / released are seen in the frame after SetButtonDown / SetButtonUp (frames as
// counted by Input::BeginFrame). Look-ups take string views and do not allocate.
#include <string_view>

#include "engine/math/Vector3.h"

namespace engine {

class VirtualInput {
public:
    static void RegisterVirtualAxis(std::string_view name);
    static void UnregisterVirtualAxis(std::string_view name);
    static bool AxisExists(std::string_view name);
    static void SetAxis(std::string_view name, float value);
    static float GetAxis(std::string_view name);  // 0 when missing

    static void RegisterVirtualButton(std::string_view name);
    static void UnregisterVirtualButton(std::string_view name);
    static bool ButtonExists(std::string_view name);
    static void SetButtonDown(std::string_view name);
    static void SetButtonUp(std::string_view name);
    static bool GetButton(std::string_view name);      // false when missing
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    static Vector3 MousePosition();
    static void SetMousePosition(const Vector3& position);

    static void ResetAll();
};

}  // namespace engine
