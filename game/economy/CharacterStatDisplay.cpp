/*
 * Stores a gauge's value and maximum and calls the overridable redraw hook after each change, or
 * periodically when slow updating is on.
 */
#include "game/economy/CharacterStatDisplay.h"

#include <algorithm>

#include "engine/object/Time.h"

namespace Game::Character::Stats {

void CharacterStatDisplay::Setup(float maxValue, float currentValue) {
    // The maximum goes first so that the value is clamped against the new one.
    SetMax(maxValue);
    SetCurrent(currentValue);
}

void CharacterStatDisplay::SetCurrent(float value) {
    current = max > 0 ? std::max(0.0f, std::min(value, max)) : value;
    UpdateDisplayValue();
}

void CharacterStatDisplay::SetMax(float value) {
    max = value;
    UpdateDisplayValue();
}

void CharacterStatDisplay::Update() {
    if (!DoSlowUpdate || SlowUpdateRate <= 0) return;
    slowTimer += engine::Time::DeltaTime();
    if (slowTimer < SlowUpdateRate) return;
    slowTimer = 0;
    UpdateDisplayValue();
}

}  // namespace Game::Character::Stats
