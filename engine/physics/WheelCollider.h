#pragma once
// A wheel of the nearest rigid body: a suspension ray, tyre grip, motor and brake.
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/JointSpring.h"
#include "engine/physics/WheelFrictionCurve.h"
#include "engine/physics/WheelHit.h"

namespace engine {

class WheelCollider : public Collider {
public:
    WheelCollider();
    WheelCollider(const WheelCollider&) = default;
    ColliderKind Kind() const override { return ColliderKind::Wheel; }

    // Wheel centre at full compression, in the object's local space.
    const Vector3& Center() const { return center_; }
    void SetCenter(const Vector3& center);
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    // Travel below the centre, along the object's down axis.
    float SuspensionDistance() const { return suspensionDistance_; }
    void SetSuspensionDistance(float distance);
    const JointSpring& SuspensionSpring() const { return spring_; }
    void SetSuspensionSpring(const JointSpring& spring);
    float Mass() const { return mass_; }
    void SetMass(float mass);
    float WheelDampingRate() const { return dampingRate_; }
    void SetWheelDampingRate(float rate) { dampingRate_ = rate; }
    // The wheel's forces (suspension and tyre) act this far above the wheel's lowest point,
    // along the suspension; near the centre of mass's height a car barely rolls in a turn.
    float ForceAppPointDistance() const { return forceAppPointDistance_; }
    void SetForceAppPointDistance(float d);
    // Share of the tyre's sideways push that rolls the body, 0 to 1: 1 applies it at the force
    // point, 0 at the height of the centre of mass, so cornering load transfer shrinks with it
    // and a high car holds a hard turn on four wheels. The grip and the turn are unchanged.
    float RollInfluence() const { return rollInfluence_; }
    void SetRollInfluence(float influence);
    const WheelFrictionCurve& ForwardFriction() const { return forwardFriction_; }
    void SetForwardFriction(const WheelFrictionCurve& curve) { forwardFriction_ = curve; }
    const WheelFrictionCurve& SidewaysFriction() const { return sidewaysFriction_; }
    void SetSidewaysFriction(const WheelFrictionCurve& curve) { sidewaysFriction_ = curve; }

    // N·m at the wheel: positive drives forward.
    float MotorTorque() const { return motorTorque_; }
    void SetMotorTorque(float torque);
    // N·m at the wheel, never negative.
    float BrakeTorque() const { return brakeTorque_; }
    void SetBrakeTorque(float torque);
    // Degrees about the object's up axis; positive turns right.
    float SteerAngle() const { return steerAngle_; }
    void SetSteerAngle(float degrees);

    // 60 × rolling speed / (2π r) on the ground; off it, decays by 1 % a step.
    float Rpm() const { return run_.rpm; }
    bool IsGrounded() const { return run_.grounded; }
    bool GetGroundHit(WheelHit& hit) const;
    // Wheel centre and rotation (steer, then spin about the axle).
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    // Load on the spring divided by gravity, kg.
    float SprungMass() const { return run_.sprungMass; }
    // Accumulated spin about the axle, degrees.
    float SpinAngle() const { return run_.spinDegrees; }

    // Written by the vehicle after each step.
    struct RunState {
        bool grounded = false;
        float rpm = 0.0f;
        float spinDegrees = 0.0f;
        float suspensionLength = 0.0f;  // current extension below the centre
        float sprungMass = 0.0f;
        WheelHit hit;
    };
    void SetRunState(const RunState& s);
    void ResetRunState();

private:
    Vector3 center_;
    float radius_ = 0.5f;
    float suspensionDistance_ = 0.3f;
    JointSpring spring_{35000.0f, 4500.0f, 0.5f};
    float mass_ = 20.0f;
    float dampingRate_ = 0.25f;
    float forceAppPointDistance_ = 0.0f;
    float rollInfluence_ = 1.0f;
    WheelFrictionCurve forwardFriction_{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction_{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque_ = 0.0f;
    float brakeTorque_ = 0.0f;
    float steerAngle_ = 0.0f;

    NotCopied<RunState> run_;  // a copy starts off the ground, at rest
};

}  // namespace engine
