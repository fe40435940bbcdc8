/*
 * Stores the swing axis and the twist and swing limits of the joint, calling Rebuild() after each
 * accepted change. The limits are taken as given, while the axis is checked first.
 */
#include "engine/physics/CharacterJoint.h"

#include <cmath>

#include "engine/platform/Log.h"

namespace engine {

void CharacterJoint::SetSwingAxis(const Vector3& axis) {
    // The squared length is compared, so an axis shorter than about 1e-6 counts as zero.
    if (!std::isfinite(axis.x) || !std::isfinite(axis.y) || !std::isfinite(axis.z) || axis.SqrMagnitude() < 1e-12f) {
        Log::Errorf("CharacterJoint swingAxis must be a finite non-zero vector, got {}", axis.ToString());
        return;
    }
    swingAxis_ = axis;
    Rebuild();
}

void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& l) {
    lowTwist_ = l;
    Rebuild();
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& l) {
    highTwist_ = l;
    Rebuild();
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& l) {
    swing1_ = l;
    Rebuild();
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& l) {
    swing2_ = l;
    Rebuild();
}

}  // namespace engine
