#pragma once
// Particle helpers that only find their emitter and reset their timers on activation; the
// emission itself is left to the system's own settings.
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/render/ParticleSystem.h"

namespace Game::Particles {

class EmitOnEnable : public engine::Behaviour {
public:
    engine::Handle<engine::ParticleSystem> emitter;

    void OnEnable() override;
};

class FadeOutParticles : public engine::Behaviour {
public:
    float DelayBeforeFade = 0;
    float StartedFadeProgress = 1;
    engine::Handle<engine::ParticleSystem> emitter;
    float minEmission = 0;
    float maxEmission = 0;
    float delayTimer = 0;
    float fadeOutProgress = 0;

    void OnEnable() override;
};

}  // namespace Game::Particles
