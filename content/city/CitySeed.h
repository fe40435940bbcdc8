#pragma once
// The seed the game scene builds its city from. The command line sets it before the
// first scene loads; without one the fixed default gives everyone the same city.
#include <cstdint>
#include <string_view>

namespace Content {

class CitySeed {
public:
    static constexpr uint32_t kDefault = 20261227;

    static uint32_t Get();
    static void Set(uint32_t seed);
    static void Reset() { Set(kDefault); }
    // A decimal number in 0..4294967295; anything else logs an error and gives the default.
    static uint32_t Parse(std::string_view text);
};

// Shorthand for the start-up code.
inline void SetCitySeed(uint32_t seed) { CitySeed::Set(seed); }

}  // namespace Content
