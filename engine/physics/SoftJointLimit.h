#pragma once

namespace engine {

// One limit of a cone-twist joint, degrees.
struct SoftJointLimit {
    float limit = 0.0f;
    float bounciness = 0.0f;
    float contactDistance = 0.0f;
};

}  // namespace engine
