#pragma once
#include "engine/physics/Joint.h"

namespace engine {

// Holds the two bodies in the relative pose they had when the joint formed.
class FixedJoint : public Joint {
public:
    JointKind Kind() const override { return JointKind::Fixed; }
};

}  // namespace engine
