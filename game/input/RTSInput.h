#pragma once
// Strategy preset: pans by dragging with "Pan" held, turns and zooms as the role-play
// preset, moves with the stick and sets a waypoint where "Waypoint" is released.
#include "game/input/GameInput.h"

namespace Game::Character::Input {

class RTSInput : public GameInput {
public:
    // A press of "Pan" shorter than this is a click, not a drag.
    static constexpr float PanDelay = 0.01f;
    MousePanRotDirection MouseRotateDirection = MousePanRotDirection::Horizontal_R;

    InputPreset PresetType() const override { return InputPreset::RTS; }
    void UpdateInput(InputArray& inputs) override;

private:
    float panTimeout = 0;
};

}  // namespace Game::Character::Input
