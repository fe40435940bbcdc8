#pragma once
// Timed visual effects that buffs, damage areas and flight switch on. The base only keeps
// the time; its kinds show and hide things in ActivateFX / DeactivateFX.
#include <cstdint>

#include "engine/object/Behaviour.h"

namespace Game::Effects {

class BaseFX : public engine::Behaviour {
public:
    bool DebugLog = false;
    // Seconds; 0 = no automatic end.
    float EffectDuration = 5;
    bool StackableDuration = false;
    float activationTime = 0;
    bool effectIsActive = false;
    // 0 = not running.
    float timeToStop = 0;
    int32_t currStacks = 0;

    bool IsActive() const { return effectIsActive; }

    void FixedUpdate() override;
    virtual void StartEffect();
    virtual void StopEffect();
    virtual void ActivateFX() {}
    virtual void DeactivateFX() {}
};

}  // namespace Game::Effects
