#pragma once
// Result of a navigation query.
#include <cstdint>

#include "engine/math/Vector3.h"

namespace engine {

struct NavMeshHit {
    Vector3 position;
    Vector3 normal;
    float distance = 0.0f;
    int32_t mask = 0;  // 1 << area of the polygon at position
    bool hit = false;
};

}  // namespace engine
