#pragma once
// Lays out the demo city deterministically from a seed: a street grid of varied blocks
// above a bay, a park with a hill, the police station, hospital and garage, subway
// entrances, a port with piers, ramps and a slipway, street furniture and the named points
// game systems look up. Same settings, same city, on every machine.
#include <cstdint>

#include "content/city/CityLayout.h"

namespace Content {

struct CityGenerationSettings {
    uint32_t seed = 0;
    // Side of the square city in metres; values outside the supported range are clamped.
    float size = 1000.0f;

    static constexpr float kMinSize = 400.0f;
    static constexpr float kMaxSize = 2000.0f;
    // The full demo city.
    static CityGenerationSettings Full(uint32_t seed) { return {seed, 1000.0f}; }
    // A city with every feature on fewer blocks, for quick runs and tests.
    static CityGenerationSettings Small(uint32_t seed) { return {seed, 440.0f}; }
};

class CityGenerator {
public:
    // Bumped whenever the same settings would give a different city.
    static constexpr uint32_t kVersion = 1;

    static CityLayout Generate(const CityGenerationSettings& settings);
};

}  // namespace Content
