#pragma once
// Key bindings from a data file (Config/KeyBindings.json): named axes with their keys or
// mouse movement, named buttons with up to two keys, and when the mouse looks around.
//
//   {"axes": [{"name": "Horizontal", "negative": "A", "positive": "D",
//              "altNegative": "LeftArrow", "altPositive": "RightArrow",
//              "gravity": 3, "sensitivity": 3, "snap": true},
//             {"name": "Mouse X", "mouse": "X", "sensitivity": 0.1}],
//    "buttons": [{"name": "Jump", "keys": ["Space"]}],
//    "mouseLook": "Always"}
//
// Key names are KeyCode names ("A", "LeftArrow", "Mouse0"). Every fault is one error naming
// its place ("axes[2] ('Horizontal')"; line and column for text that is not JSON): a bad
// field keeps its default, a bad entry is skipped (a name used before, a key bound twice in
// it, a key that is not known), and a file that is not JSON, repeats a member name in one
// object or holds "axes" / "buttons" that are not arrays is refused whole. Gravity and
// sensitivity lie in 0..1000. One key axis and one mouse axis may share a name: both drive
// it, and reading it gives the larger.
#include <optional>
#include <string_view>

#include "engine/input/DesktopControls.h"
#include "engine/input/InputAxisTable.h"

namespace engine {

struct KeyBindings {
    InputAxisTable table;
    MouseLook mouseLook = MouseLook::Always;

    // Nothing when the file is refused whole (logged with sourceName).
    static std::optional<KeyBindings> Parse(std::string_view json, std::string_view sourceName = "key bindings");
    // Loads a resource and applies it; false with the current table kept when it is missing or malformed.
    static bool LoadAndApply(std::string_view resourceName = "Config/KeyBindings");
    // Sets Input's axis table and the desktop mouse-look mode.
    void Apply() const;
};

}  // namespace engine
