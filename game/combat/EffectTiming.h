#pragma once
// The stop-time rule shared by timed visual effects and buffs: a start extends the running
// time (stackable) or restarts it; 0 means not running.
namespace Game::Effects {

// timeToStop after a start at `now`.
inline float StartedTimeToStop(float timeToStop, float duration, bool stackable, float now) {
    if (timeToStop == 0) timeToStop = now;
    return stackable ? timeToStop + duration : now + duration;
}

// Whether a running effect has reached its stop time; a duration of 0 never ends by itself.
inline bool TimeToStopReached(float timeToStop, float duration, float now) {
    return duration != 0 && timeToStop != 0 && now >= timeToStop;
}

}  // namespace Game::Effects
