#pragma once
// Shared by the effect components: each kind keeps the one created last, cleared only when that
// one goes, and an effect plays every particle system under its object.
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/render/ParticleSystem.h"

namespace Game::GlobalComponent {

template <typename T>
engine::Handle<T>& Latest() {
    static engine::Handle<T> latest;
    return latest;
}
template <typename T>
void Claim(T* self) {
    Latest<T>() = engine::Handle<T>(self);
}
template <typename T>
void Release(T* self) {
    if (Latest<T>().Get() == self) Latest<T>() = {};
}

using ParticleList = std::vector<engine::Handle<engine::ParticleSystem>>;

inline void CollectParticles(engine::GameObject* root, ParticleList& out) {
    out.clear();
    if (!root) return;
    for (engine::ParticleSystem* p : root->GetComponentsInChildren<engine::ParticleSystem>(true)) out.emplace_back(p);
}

// Starts every system over, so each call bursts anew where the effect now stands: a bare play
// is ignored while the last burst is still within its duration. With clear, what the last
// burst left is dropped; otherwise it lives out its time.
inline void ReplayParticles(const ParticleList& list, bool clear) {
    const auto stop = clear ? engine::ParticleStopBehavior::StopEmittingAndClear : engine::ParticleStopBehavior::StopEmitting;
    for (const auto& h : list)
        if (engine::ParticleSystem* p = h.Get()) {
            p->Stop(false, stop);
            p->Play(false);
        }
}

}  // namespace Game::GlobalComponent
