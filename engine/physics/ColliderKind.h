/*
 * Lists the shape types that a collider's Kind() can report.
 */
#pragma once
#include <cstdint>

namespace engine {

enum class ColliderKind : int32_t { Box, Sphere, Capsule, Mesh, Wheel };

}  // namespace engine
