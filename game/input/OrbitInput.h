#pragma once
// Orbit preset: pans with the held mouse, zooms with the wheel, turns with the right stick
// or the right mouse button; on a device, the touch gestures.
#include "game/input/GameInput.h"

namespace Game::Character::Input {

class OrbitInput : public GameInput {
public:
    InputPreset PresetType() const override { return InputPreset::Orbit; }
    void UpdateInput(InputArray& inputs) override;
};

}  // namespace Game::Character::Input
