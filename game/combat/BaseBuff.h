#pragma once
// A timed, stackable buff: each start adds a stack up to MaxStacks and (re)times the buff;
// its visual effect runs beside it on the same clock. Kinds apply and take back their
// change in AddStackEffect / ClearStacksEffects.
#include <cstdint>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "game/combat/BaseFX.h"

namespace Game::Effects {

class BaseBuff : public engine::Behaviour {
public:
    bool DebugLog = false;
    int32_t MaxStacks = 1;
    // Seconds; 0 = no automatic end.
    float EffectDuration = 5;
    // A new start extends the running time instead of restarting it.
    bool StackableDuration = false;
    engine::Handle<BaseFX> VFX;
    float activationTime = 0;
    bool effectIsActive = false;
    // 0 = not running.
    float timeToStop = 0;
    int32_t currStacks = 0;

    bool IsActive() const { return effectIsActive; }

    // The visual effect takes this buff's duration and stacking.
    void Start() override;
    void FixedUpdate() override;
    virtual void StartEffect();
    virtual void StopEffect();
    virtual void AddStackEffect() {}
    virtual void ClearStacksEffects() {}
};

}  // namespace Game::Effects
