/*
 * Builds the default axis table and guards how entries join it. Three local builders turn a name
 * and its keys or mouse source into an entry with suitable rates, and Defaults passes them through
 * Add in a fixed order. Entries sharing a name are kept side by side, since Add checks only for an
 * empty name.
 */
#include "engine/input/InputAxisTable.h"

#include <utility>

#include "engine/platform/Log.h"

namespace engine {
namespace {

InputAxis KeyAxis(std::string name, KeyCode negative, KeyCode positive, KeyCode altNegative, KeyCode altPositive) {
    InputAxis a;
    a.name = std::move(name);
    a.negative = negative;
    a.positive = positive;
    a.altNegative = altNegative;
    a.altPositive = altPositive;
    // Reversing direction restarts from 0; at the default sensitivity of 3 per second, full
    // deflection then takes about a third of a second.
    a.snap = true;
    return a;
}

// A button reads as an axis that jumps straight between 0 and 1.
InputAxis Button(std::string name, KeyCode positive, KeyCode altPositive = KeyCode::None) {
    InputAxis a;
    a.name = std::move(name);
    a.positive = positive;
    a.altPositive = altPositive;
    // At 1000 units per second, a 16 ms frame allows a step of 16, well past the full 0 to 1
    // range.
    a.gravity = 1000.0f;
    a.sensitivity = 1000.0f;
    return a;
}

InputAxis MouseAxis(std::string name, InputAxisKind kind) {
    InputAxis a;
    a.name = std::move(name);
    a.kind = kind;
    a.gravity = 0.0f;
    // Scales motion without limiting it: 25 pixels in a frame read as 2.5.
    a.sensitivity = 0.1f;
    return a;
}

}  // namespace

InputAxisTable InputAxisTable::Defaults() {
    InputAxisTable t;
    t.Add(KeyAxis("Horizontal", KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::A, KeyCode::D));
    t.Add(KeyAxis("Vertical", KeyCode::DownArrow, KeyCode::UpArrow, KeyCode::S, KeyCode::W));
    t.Add(Button("Fire1", KeyCode::LeftControl, KeyCode::Mouse0));
    t.Add(Button("Fire2", KeyCode::LeftAlt, KeyCode::Mouse1));
    t.Add(Button("Fire3", KeyCode::LeftShift, KeyCode::Mouse2));
    t.Add(Button("Jump", KeyCode::Space));
    t.Add(MouseAxis("Mouse X", InputAxisKind::MouseMovementX));
    t.Add(MouseAxis("Mouse Y", InputAxisKind::MouseMovementY));
    t.Add(MouseAxis("Mouse ScrollWheel", InputAxisKind::MouseWheel));
    t.Add(Button("Submit", KeyCode::Return, KeyCode::KeypadEnter));
    t.Add(Button("Cancel", KeyCode::Escape));
    return t;
}

void InputAxisTable::Add(InputAxis axis) {
    if (axis.name.empty()) {
        Log::Error("InputAxisTable: an axis without a name is refused");
        return;
    }
    axes_.push_back(std::move(axis));
}

bool InputAxisTable::Contains(std::string_view name) const {
    for (const InputAxis& a : axes_) {
        if (a.name == name) return true;
    }
    return false;
}

}  // namespace engine
