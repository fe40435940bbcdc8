#pragma once
// Base of a gauge's on-screen display: a value shown against a maximum, optionally refreshed
// on its own every SlowUpdateRate seconds.
#include "engine/object/Behaviour.h"

namespace Game::Character::Stats {

class CharacterStatDisplay : public engine::Behaviour {
public:
    float current = 0;
    float max = 100;
    bool DoSlowUpdate = false;
    float SlowUpdateRate = 0.5f;

    void Setup(float maxValue, float currentValue);
    // Clamped into 0..max when max is above 0.
    void SetCurrent(float value);
    void SetMax(float value);

    virtual void UpdateDisplayValue() {}
    virtual void OnChanged(float amount) { (void)amount; }

    void Update() override;

private:
    float slowTimer = 0;
};

}  // namespace Game::Character::Stats
