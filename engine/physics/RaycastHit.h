#pragma once
// One hit of a ray or sweep query.
#include <cstdint>

#include "engine/math/Vector3.h"
#include "engine/object/Handle.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;       // from the query's origin along its direction
    int32_t triangleIndex = -1;  // mesh colliders only
    Handle<Collider> collider;
    Handle<Rigidbody> rigidbody;  // the collider's attached body, if any
    Handle<Transform> transform;  // the body's transform, else the collider's
    bool isTrigger = false;
};

}  // namespace engine
