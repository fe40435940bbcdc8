#pragma once
// A panel that hides itself a while after it is shown (game time).
#include "engine/object/Behaviour.h"

class TurnOffIn10sec : public engine::Behaviour {
public:
    float timeDelay = 5.0f;
    float timer = 0;
    bool isTimerOn = false;

    void OnEnable() override;
    void Update() override;
};
