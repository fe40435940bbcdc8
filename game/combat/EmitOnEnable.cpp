/*
 * Looks the particle system up anew on each enable and rewinds the fade values, so a re-enabled
 * object starts afresh.
 */
#include "game/combat/EmitOnEnable.h"

#include "engine/object/GameObject.h"

namespace Game::Particles {

void EmitOnEnable::OnEnable() { emitter = GetGameObject()->GetComponent<engine::ParticleSystem>(); }

void FadeOutParticles::OnEnable() {
    emitter = GetGameObject()->GetComponent<engine::ParticleSystem>();
    delayTimer = DelayBeforeFade;
    fadeOutProgress = StartedFadeProgress;
}

}  // namespace Game::Particles
