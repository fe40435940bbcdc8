#pragma once
// On a desktop the keyboard and mouse stand in for the on-screen controls: after
// Input::BeginFrame, every named axis of the axis table that is also a registered virtual
// axis ("Horizontal", "Vertical", "Mouse X", "Mouse Y") gets the device value, and virtual
// buttons get the presses of same-named buttons. A value is written only while the device
// gives one (and once more when it drops to 0), so on-screen controls keep theirs.
#include <string>
#include <vector>

namespace engine {

// When mouse motion drives its axes ("Mouse X" / "Mouse Y", and any key axis that shares its
// name with a mouse axis, whose keys work either way).
enum class MouseLook { Always, WhenLocked, RightButton, Never };

class DesktopControls {
public:
    static void Apply();
    static bool Enabled();
    static void SetEnabled(bool enabled);
    static MouseLook GetMouseLook();
    static void SetMouseLook(MouseLook mode);
    // Back to enabled, MouseLook::Always, nothing written.
    static void Reset();
};

}  // namespace engine
