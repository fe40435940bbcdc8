#pragma once
#include <cstdint>

namespace engine {

// Anything but Discrete turns on swept collision for fast bodies.
enum class CollisionDetectionMode : int32_t { Discrete = 0, Continuous = 1, ContinuousDynamic = 2, ContinuousSpeculative = 3 };

}  // namespace engine
