#pragma once
// First-person preset over device input or the touch layer.
#include "game/input/GameInput.h"

namespace Game::Character::Input {

class FPSInput : public GameInput {
public:
    bool AlwaysAim = false;
    InputPreset PresetType() const override { return InputPreset::FPS; }
    void UpdateInput(InputArray& inputs) override;
};

}  // namespace Game::Character::Input
