/*
 * Turns a force mode into its fixed name; a value outside the enumerators, such as 3, gives
 * "Force".
 */
#include "engine/physics/ForceMode.h"

namespace engine {

const char* ForceModeName(ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: return "Force";
        case ForceMode::Impulse: return "Impulse";
        case ForceMode::VelocityChange: return "VelocityChange";
        case ForceMode::Acceleration: return "Acceleration";
    }
    return "Force";
}

}  // namespace engine
