#pragma once
// Playing and stopping a list of particle systems held by an effect; gone ones are skipped.
#include <vector>

#include "engine/object/Handle.h"
#include "engine/render/ParticleSystem.h"

namespace Game::Effects {

using ParticleSystemList = std::vector<engine::Handle<engine::ParticleSystem>>;

inline void PlayAll(const ParticleSystemList& systems) {
    for (auto& h : systems)
        if (engine::ParticleSystem* ps = h.Get()) ps->Play();
}

inline void StopAll(const ParticleSystemList& systems,
                    engine::ParticleStopBehavior behavior = engine::ParticleStopBehavior::StopEmitting) {
    for (auto& h : systems)
        if (engine::ParticleSystem* ps = h.Get()) ps->Stop(true, behavior);
}

}  // namespace Game::Effects
