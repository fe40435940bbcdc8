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
// Key names are KeyCode names ("A", "LeftArrow", "Mouse0"). A bad entry is skipped with an error.
#include <optional>
#include <string_view>

#include "engine/input/DesktopControls.h"
#include "engine/input/InputAxisTable.h"

namespace engine {

struct KeyBindings {
    InputAxisTable table;
    MouseLook mouseLook = MouseLook::Always;

    // Nothing when the text is not a JSON object (logged with sourceName).
    static std::optional<KeyBindings> Parse(std::string_view json, std::string_view sourceName = "key bindings");
    // Loads a resource and applies it; false with the current table kept when it is missing or malformed.
    static bool LoadAndApply(std::string_view resourceName = "Config/KeyBindings");
    // Sets Input's axis table and the desktop mouse-look mode.
    void Apply() const;
};

}  // namespace engine
