#pragma once
// The named axes and buttons and the devices that drive them. Several entries may share
// a name; reading the name gives the entry with the largest magnitude.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"

namespace engine {

enum class InputAxisKind { KeyOrButton, MouseMovementX, MouseMovementY, MouseWheel };

struct InputAxis {
    std::string name;
    InputAxisKind kind = InputAxisKind::KeyOrButton;
    KeyCode negative = KeyCode::None;
    KeyCode positive = KeyCode::None;
    KeyCode altNegative = KeyCode::None;
    KeyCode altPositive = KeyCode::None;
    float gravity = 3.0f;      // units per second back to 0 when no key is held
    float sensitivity = 3.0f;  // units per second toward the target; per pixel / notch for the mouse
    bool snap = false;         // jump to 0 first when the opposite direction is pressed
    bool invert = false;

    bool UsesKey(KeyCode key) const {
        return key != KeyCode::None && (key == negative || key == positive || key == altNegative || key == altPositive);
    }
};

class InputAxisTable {
public:
    // Horizontal, Vertical, Fire1..3, Jump, Mouse X, Mouse Y, Mouse ScrollWheel, Submit, Cancel.
    static InputAxisTable Defaults();

    // Entries without a name are refused with an error.
    void Add(InputAxis axis);
    void Clear() { axes_.clear(); }
    std::span<const InputAxis> Axes() const { return axes_; }
    bool Contains(std::string_view name) const;

private:
    std::vector<InputAxis> axes_;
};

}  // namespace engine
