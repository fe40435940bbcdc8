#pragma once
// Particle effects switched by game events: the base hooks nothing; the flight kind plays
// while the default player super-flies.
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/render/ParticleSystem.h"

namespace Game::Effects {

class TriggerableVFX : public engine::Behaviour {
public:
    bool ShowDebug = false;
    std::vector<engine::Handle<engine::ParticleSystem>> ParticleSystems;

    // Stops the systems, then hooks the events.
    void Start() override;
    void OnDestroy() override;
    virtual void SetTriggerEvent() {}
    virtual void UnsetTriggerEvent() {}

    void StartVFX();
    void StopVFX();

protected:
    void PlaySystems();
    void StopSystems();
};

class VFXTriggerableOnFly : public TriggerableVFX {
public:
    // Plays at once when the player already flies; never stops the systems here.
    void Start() override;
    void SetTriggerEvent() override;
    void UnsetTriggerEvent() override;
};

}  // namespace Game::Effects
