#pragma once
// Particle helpers on pooled effect objects.
#include "engine/object/Behaviour.h"

namespace Game::Particles {

// Hides its object Delay seconds (game time) after each activation.
class DelayedDisableObject : public engine::Behaviour {
public:
    float Delay = 0;
    float delayTimer = 0;

    void OnEnable() override;
    void Update() override;
};

}  // namespace Game::Particles
