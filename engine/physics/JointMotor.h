#pragma once

namespace engine {

// Drives a hinge toward targetVelocity (degrees per second) with at most force (N·m).
struct JointMotor {
    float targetVelocity = 0.0f;
    float force = 0.0f;
    bool freeSpin = false;
};

}  // namespace engine
