/*
 * Lets code holding a plain Joint tell which kind it is.
 */
#pragma once
#include <cstdint>

namespace engine {

enum class JointKind : int32_t { Hinge, Fixed, Character };

}  // namespace engine
