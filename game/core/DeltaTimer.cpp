/*
 * Adds up the steps given to Tick and reports at most one elapsed interval per call.
 */
#include "game/core/DeltaTimer.h"

#include <cmath>

#include "engine/platform/Log.h"

namespace Game::GlobalComponent {

DeltaTimer::DeltaTimer(float interval) : mInterval(interval) {
    if (!std::isfinite(interval) || interval < 0) {
        engine::Log::Errorf("DeltaTimer: invalid interval {}, using 0", interval);
        mInterval = 0;
    }
}

bool DeltaTimer::Tick(float delta) {
    // A non-finite step would poison the accumulated time for good.
    if (!std::isfinite(delta)) return false;
    mEscapeTime += delta;
    if (mEscapeTime > mInterval) {
        // Subtracting keeps the excess: with interval 0.5, a first step of 0.1 leaves 0.6, so the
        // next tick fires too.
        mEscapeTime -= mInterval;
        return true;
    }
    return false;
}

}  // namespace Game::GlobalComponent
