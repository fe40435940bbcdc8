#pragma once
// An axis-aligned solid in world space: what a box collider and a nav-mesh obstacle copy.
#include "engine/math/Vector3.h"

namespace Content {

struct SolidBox {
    engine::Vector3 min;
    engine::Vector3 max;

    engine::Vector3 Center() const { return (min + max) * 0.5f; }
    engine::Vector3 Size() const { return max - min; }
};

}  // namespace Content
