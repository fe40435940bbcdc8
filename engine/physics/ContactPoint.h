#pragma once
#include "engine/math/Vector3.h"
#include "engine/object/Handle.h"

namespace engine {

class Collider;

// A contact of a collision, seen from the receiving side: the normal points toward it.
struct ContactPoint {
    Vector3 point;
    Vector3 normal;
    float separation = 0.0f;  // negative when penetrating
    Handle<Collider> thisCollider;
    Handle<Collider> otherCollider;
};

}  // namespace engine
