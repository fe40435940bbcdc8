#pragma once
// A gauge shown as its current value in whole numbers.
#include "engine/object/Handle.h"
#include "engine/ui/Text.h"
#include "game/economy/CharacterStatDisplay.h"

namespace Game::Character::Stats {

class StatText : public CharacterStatDisplay {
public:
    engine::Handle<engine::Text> text;

    // Finds the label on this object or below; without one the display disables itself.
    void Awake() override;
    void UpdateDisplayValue() override;
};

}  // namespace Game::Character::Stats
