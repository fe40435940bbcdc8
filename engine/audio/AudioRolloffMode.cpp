/*
 * Turns a distance into a gain factor on either fade curve, after forcing 0 <= minDistance <=
 * maxDistance.
 */
#include "engine/audio/AudioRolloffMode.h"

#include <algorithm>

namespace engine {

std::string_view AudioRolloffModeName(AudioRolloffMode mode) {
    switch (mode) {
        case AudioRolloffMode::Logarithmic: return "Logarithmic";
        case AudioRolloffMode::Linear: return "Linear";
    }
    return "";
}

float AudioRolloff(AudioRolloffMode mode, float distance, float minDistance, float maxDistance) {
    minDistance = std::max(minDistance, 0.0f);
    maxDistance = std::max(maxDistance, minDistance);
    if (!(distance > minDistance)) return 1.0f;  // also catches NaN
    if (mode == AudioRolloffMode::Linear) {
        if (maxDistance <= minDistance) return 0.0f;
        return std::clamp(1.0f - (distance - minDistance) / (maxDistance - minDistance), 0.0f, 1.0f);
    }
    // Capping the distance keeps far sounds faintly audible: with limits 1 and 500, distance 4
    // gives 0.25 and distance 1000 gives 1/500 = 0.002.
    return minDistance / std::min(distance, maxDistance);
}

}  // namespace engine
