#pragma once
#include "engine/physics/Joint.h"
#include "engine/physics/SoftJointLimit.h"

namespace engine {

// A ball joint with a swing cone and a twist range, for ragdoll limbs. The twist turns about
// Axis(); the swings about SwingAxis() (swing 1) and about their cross product (swing 2).
// The twist range is symmetric: the larger of the two twist limits applies both ways.
class CharacterJoint : public Joint {
public:
    JointKind Kind() const override { return JointKind::Character; }

    const Vector3& SwingAxis() const { return swingAxis_; }
    void SetSwingAxis(const Vector3& axis);
    const SoftJointLimit& LowTwistLimit() const { return lowTwist_; }
    void SetLowTwistLimit(const SoftJointLimit& l);
    const SoftJointLimit& HighTwistLimit() const { return highTwist_; }
    void SetHighTwistLimit(const SoftJointLimit& l);
    const SoftJointLimit& Swing1Limit() const { return swing1_; }
    void SetSwing1Limit(const SoftJointLimit& l);
    const SoftJointLimit& Swing2Limit() const { return swing2_; }
    void SetSwing2Limit(const SoftJointLimit& l);

private:
    Vector3 swingAxis_ = Vector3::Up();
    SoftJointLimit lowTwist_{-20.0f, 0.0f, 0.0f};
    SoftJointLimit highTwist_{70.0f, 0.0f, 0.0f};
    SoftJointLimit swing1_{40.0f, 0.0f, 0.0f};
    SoftJointLimit swing2_{40.0f, 0.0f, 0.0f};
};

}  // namespace engine
