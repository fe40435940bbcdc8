#pragma once
// Base of the input presets: each turns device or on-screen input into slot values.
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "game/input/Input.h"
#include "game/input/InputFilter.h"

namespace Game::Character::Input {

class GameInput : public engine::Behaviour {
public:
    virtual InputPreset PresetType() const = 0;
    void Awake() override;
    virtual void UpdateInput(InputArray& inputs) = 0;

    bool ResetInputArray() const { return resetInputArray; }
    void SetResetInputArray(bool v) { resetInputArray = v; }

    // Stores the value when the slot is enabled.
    static void SetInput(InputArray& inputs, InputType type, const InputValue& value);
    // The nearest point under the screen position whose collider blocks the camera;
    // false and a zero point when nothing qualifies.
    static bool FindWaypointPosition(const engine::Vector2& screenPos, engine::Vector3& pos);

protected:
    InputFilter mouseFilter{10, 0.5f};
    InputFilter padFilter{10, 0.6f};
    float doubleClickTimeout = 0;
    bool resetInputArray = true;
};

}  // namespace Game::Character::Input
