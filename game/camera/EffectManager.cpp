/*
 * Creates camera effects as components of the manager's own object and tracks them through
 * handles, so an effect that has gone reads as null and is skipped. Asking for a kind already on
 * the object returns that component; a new one is registered and then initialised. Awake must run
 * first to fill the instance slot and empty the list.
 */
#include "game/camera/EffectManager.h"

#include <algorithm>

#include "game/camera/CameraEffectKinds.h"

namespace Game::Character::CameraEffects {

Game::GlobalComponent::SceneSlot<EffectManager> EffectManager::instance{"EffectManager"};

void EffectManager::Awake() {
    instance.Take(this);
    effects.clear();
    effects.reserve(8);
}

CameraEffect* EffectManager::Create(Type effectType) {
    switch (effectType) {
        case Type::Explosion: return Create<ExplosionCFX>();
        case Type::Stomp: return Create<Stomp>();
        case Type::Earthquake: return Create<Earthquake>();
        case Type::Yes: return Create<Yes>();
        case Type::No: return Create<No>();
        case Type::FireKick: return Create<FireKick>();
        case Type::SprintShake: return Create<SprintShake>();
        case Type::Fall: return Create<Fall>();
    }
    return nullptr;
}

void EffectManager::Register(CameraEffect* effect) {
    if (effect) effects.emplace_back(effect);
}

// Drops only the list entry; the component stays on the object. An unknown effect changes nothing.
void EffectManager::Delete(CameraEffect* effect) {
    auto it = std::find_if(effects.begin(), effects.end(), [&](const auto& h) { return h.Get() == effect; });
    if (it != effects.end()) effects.erase(it);
}

void EffectManager::StopAll() {
    for (auto& h : effects)
        if (CameraEffect* e = h.Get()) {
            e->SetPlaying(false);
            e->OnStop();
        }
}

void EffectManager::PostUpdate() {
    // Indexing with a fresh size test keeps the loop valid if an effect registers another during
    // its own update.
    for (size_t i = 0; i < effects.size(); ++i) {
        CameraEffect* e = effects[i].Get();
        if (e && e->Playing()) e->PostUpdate();
    }
}

}  // namespace Game::Character::CameraEffects
