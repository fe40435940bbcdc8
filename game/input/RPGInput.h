#pragma once
// Role-play preset: turns while "RotatePan" is held or with the rotate keys, zooms with the
// wheel or the zoom keys, moves with the stick or by clicked waypoints.
#include "game/input/GameInput.h"

namespace Game::Character::Input {

class RPGInput : public GameInput {
public:
    MousePanRotDirection MouseRotateDirection = MousePanRotDirection::Horizontal_R;
    MoveMethod MoveOption = MoveMethod::Stick;

    InputPreset PresetType() const override { return InputPreset::RPG; }
    void UpdateInput(InputArray& inputs) override;

    // The steps the strategy preset shares: the mouse turn while "RotatePan" is held, the
    // wheel or key zoom, and the desktop turn by right stick or rotate keys.
    static void RotatePanRotation(InputArray& inputs, MousePanRotDirection direction);
    static void WheelZoom(InputArray& inputs);
    static void DesktopRotation(InputArray& inputs);
};

}  // namespace Game::Character::Input
