#pragma once
#include "engine/physics/Joint.h"
#include "engine/physics/JointLimits.h"
#include "engine/physics/JointMotor.h"
#include "engine/physics/JointSpring.h"

namespace engine {

// Rotation about one axis through the anchor.
class HingeJoint : public Joint {
public:
    JointKind Kind() const override { return JointKind::Hinge; }

    bool UseLimits() const { return useLimits_; }
    void SetUseLimits(bool use);
    const JointLimits& Limits() const { return limits_; }
    void SetLimits(const JointLimits& limits);
    bool UseSpring() const { return useSpring_; }
    void SetUseSpring(bool use) { useSpring_ = use; }
    const JointSpring& Spring() const { return spring_; }
    void SetSpring(const JointSpring& spring) { spring_ = spring; }
    bool UseMotor() const { return useMotor_; }
    void SetUseMotor(bool use);
    const JointMotor& Motor() const { return motor_; }
    void SetMotor(const JointMotor& motor);

    // Degrees of the connected side about the axis since the joint formed, and its rate.
    float Angle() const;
    float Velocity() const;

private:
    bool useLimits_ = false;
    JointLimits limits_;
    bool useSpring_ = false;
    JointSpring spring_;
    bool useMotor_ = false;
    JointMotor motor_;
};

}  // namespace engine
