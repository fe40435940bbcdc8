#pragma once
#include "engine/math/Vector3.h"
#include "engine/object/Handle.h"

namespace engine {

class Collider;

// Where a grounded wheel touches the ground.
struct WheelHit {
    Vector3 point;
    Vector3 normal;
    Vector3 forwardDir;
    Vector3 sidewaysDir;
    float force = 0.0f;         // suspension force, N
    float forwardSlip = 0.0f;   // m/s along forwardDir the tyre could not transmit
    float sidewaysSlip = 0.0f;  // lateral speed at the contact, m/s
    Handle<Collider> collider;
};

}  // namespace engine
