#pragma once
#include <cstdint>

namespace engine {

// Stored for game code; poses are written back without interpolation.
enum class RigidbodyInterpolation : int32_t { None = 0, Interpolate = 1, Extrapolate = 2 };

}  // namespace engine
