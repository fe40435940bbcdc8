#pragma once
// Timed effects made of particle systems: plain, combo (one-shot bursts on top) and combo
// with trails.
#include <vector>

#include "engine/object/Handle.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/combat/BaseFX.h"

namespace Game::Effects {

class BaseParticlesVFX : public BaseFX {
public:
    bool DebugLog_BaseParticlesVFX = false;
    std::vector<engine::Handle<engine::ParticleSystem>> ParticleEffects;

    // The base start, then the systems play; the base stop, then they stop.
    void StartEffect() override;
    void StopEffect() override;
    void ActivateFX() override;
    void DeactivateFX() override;
};

class BaseComboVFX : public BaseParticlesVFX {
public:
    bool DebugLog_BaseComboVFX = false;
    std::vector<engine::Handle<engine::ParticleSystem>> OneshotParticles;

    // Also one particle from each one-shot system.
    void ActivateFX() override;
    void DeactivateFX() override;
};

class TrailedComboVFX : public BaseComboVFX {
public:
    bool DebugLog_TrailedComboVFX = false;
    std::vector<engine::Handle<engine::TrailRenderer>> Trails;

    // Also shows / hides the object of every trail.
    void ActivateFX() override;
    void DeactivateFX() override;
};

}  // namespace Game::Effects
