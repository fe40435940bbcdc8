/*
 * Counts stacks and times a buff, passing each start and stop on to its visual effect. At the
 * stack limit a start adds no stack but still renews the time.
 */
#include "game/combat/BaseBuff.h"

#include "engine/object/Time.h"
#include "game/combat/EffectTiming.h"

namespace Game::Effects {

void BaseBuff::Start() {
    if (BaseFX* fx = VFX.Get()) {
        fx->EffectDuration = EffectDuration;
        fx->StackableDuration = StackableDuration;
    }
}

void BaseBuff::FixedUpdate() {
    if (effectIsActive && TimeToStopReached(timeToStop, EffectDuration, engine::Time::GetTime())) StopEffect();
}

void BaseBuff::StartEffect() {
    if (currStacks < MaxStacks) {
        ++currStacks;
        AddStackEffect();
    }
    effectIsActive = true;
    timeToStop = StartedTimeToStop(timeToStop, EffectDuration, StackableDuration, engine::Time::GetTime());
    if (BaseFX* fx = VFX.Get()) fx->StartEffect();
}

void BaseBuff::StopEffect() {
    currStacks = 0;
    // The count is already 0 here, so an override cannot read from it how many stacks to undo.
    ClearStacksEffects();
    timeToStop = 0;
    effectIsActive = false;
    if (BaseFX* fx = VFX.Get()) fx->StopEffect();
}

}  // namespace Game::Effects
