/*
 * Keeps an effect's clock: a start sets the end time, and FixedUpdate calls the virtual StopEffect
 * once it is reached, so a derived stop runs too.
 */
#include "game/combat/BaseFX.h"

#include "engine/object/Time.h"
#include "game/combat/EffectTiming.h"

namespace Game::Effects {

void BaseFX::FixedUpdate() {
    if (effectIsActive && TimeToStopReached(timeToStop, EffectDuration, engine::Time::GetTime())) StopEffect();
}

void BaseFX::StartEffect() {
    effectIsActive = true;
    timeToStop = StartedTimeToStop(timeToStop, EffectDuration, StackableDuration, engine::Time::GetTime());
}

void BaseFX::StopEffect() {
    effectIsActive = false;
    timeToStop = 0;
}

}  // namespace Game::Effects
