/*
 * Stores the hinge's limit and motor settings and hands each change to a joint in play through
 * Retune instead of a full Rebuild. Angle and rate come from the world's record, or 0 without one.
 */
#include "engine/physics/HingeJoint.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

void HingeJoint::SetUseLimits(bool use) {
    useLimits_ = use;
    Retune();
}

void HingeJoint::SetLimits(const JointLimits& limits) {
    limits_ = limits;
    Retune();
}

void HingeJoint::SetUseMotor(bool use) {
    useMotor_ = use;
    Retune();
}

void HingeJoint::SetMotor(const JointMotor& motor) {
    motor_ = motor;
    Retune();
}

float HingeJoint::Angle() const { return State() ? detail::HingeAngleDegrees(*State()) : 0.0f; }

float HingeJoint::Velocity() const { return State() ? detail::HingeVelocityDegrees(*State()) : 0.0f; }

}  // namespace engine
