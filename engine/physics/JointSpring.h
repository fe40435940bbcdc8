#pragma once

namespace engine {

// A spring toward a target. Hinges: N·m per radian toward targetPosition in degrees, damper
// N·m·s per radian. Wheel suspensions: N/m and N·s/m, the target a fraction of the travel
// (0 compressed, 1 extended).
struct JointSpring {
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f;
};

}  // namespace engine
