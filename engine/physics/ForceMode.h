#pragma once
#include <cstdint>

namespace engine {

// How AddForce and AddTorque read their argument.
enum class ForceMode : int32_t {
    Force = 0,           // newtons, scaled by the step and the mass
    Impulse = 1,         // newton-seconds, scaled by the mass
    VelocityChange = 2,  // metres per second, applied as is
    Acceleration = 5,    // metres per second squared, scaled by the step
};

const char* ForceModeName(ForceMode mode);

}  // namespace engine
