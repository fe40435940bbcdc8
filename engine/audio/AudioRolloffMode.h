#pragma once
// How a 3-D sound fades with distance from the listener.
#include <cstdint>
#include <string_view>

namespace engine {

enum class AudioRolloffMode : int32_t {
    Logarithmic = 0,  // minDistance / distance, held constant beyond maxDistance
    Linear = 1,       // straight from full at minDistance to silent at maxDistance
};

std::string_view AudioRolloffModeName(AudioRolloffMode mode);

// Gain factor in [0, 1] for a sound 'distance' away from the listener.
float AudioRolloff(AudioRolloffMode mode, float distance, float minDistance, float maxDistance);

}  // namespace engine
