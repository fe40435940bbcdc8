/*
 * Keeps a wheel's settings and the state of its last simulated step. Setters refuse non-finite
 * values and clamp several others into range. They need no ShapeChanged call, since VehicleAction
 * rereads the settings as it drives; it returns its results through SetRunState, and the ground
 * hit and pose are read from there.
 */
#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/object/Transform.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
bool CheckFinite(float v, const char* what) {
    if (std::isfinite(v)) return true;
    Log::Errorf("WheelCollider {} must be finite, got {}", what, v);
    return false;
}
}  // namespace

WheelCollider::WheelCollider() = default;

void WheelCollider::SetCenter(const Vector3& center) {
    if (!IsFinite(center)) {
        Log::Errorf("WheelCollider center must be finite, got {}", center.ToString());
        return;
    }
    center_ = center;
}

void WheelCollider::SetRadius(float radius) {
    if (!CheckFinite(radius, "radius")) return;
    // Refused rather than clamped, so the previous positive radius stays.
    if (radius <= 0) {
        Log::Errorf("WheelCollider radius must be positive, got {}", radius);
        return;
    }
    radius_ = radius;
}

void WheelCollider::SetSuspensionDistance(float distance) {
    if (!CheckFinite(distance, "suspensionDistance")) return;
    suspensionDistance_ = std::max(distance, 0.0f);
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring) {
    // All three are checked before anything is stored, so one bad number leaves the old spring
    // whole. A target of 0 means full compression, 1 full extension.
    if (!CheckFinite(spring.spring, "spring") || !CheckFinite(spring.damper, "damper") ||
        !CheckFinite(spring.targetPosition, "targetPosition"))
        return;
    spring_ = JointSpring{std::max(spring.spring, 0.0f), std::max(spring.damper, 0.0f),
                          std::clamp(spring.targetPosition, 0.0f, 1.0f)};
}

void WheelCollider::SetMass(float mass) {
    if (!CheckFinite(mass, "mass")) return;
    mass_ = std::max(mass, 1e-4f);
}

void WheelCollider::SetForceAppPointDistance(float d) {
    if (CheckFinite(d, "forceAppPointDistance")) forceAppPointDistance_ = d;
}

void WheelCollider::SetRollInfluence(float influence) {
    if (CheckFinite(influence, "rollInfluence")) rollInfluence_ = std::clamp(influence, 0.0f, 1.0f);
}

void WheelCollider::SetMotorTorque(float torque) {
    if (CheckFinite(torque, "motorTorque")) motorTorque_ = torque;
}

void WheelCollider::SetBrakeTorque(float torque) {
    if (!CheckFinite(torque, "brakeTorque")) return;
    brakeTorque_ = std::max(torque, 0.0f);
}

void WheelCollider::SetSteerAngle(float degrees) {
    if (CheckFinite(degrees, "steerAngle")) steerAngle_ = degrees;
}

// On false, hit is left untouched.
bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!run_.grounded) return false;
    hit = run_.hit;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform* t = GetTransform();
    const Vector3 top = t->TransformPoint(center_);
    // Outside a world there is no simulated length, so the wheel is shown at full travel.
    const float extension = InWorld() ? run_.suspensionLength : suspensionDistance_;
    position = top - t->Up() * extension;
    // The rightmost rotation acts first: the wheel spins about its axle, then steering turns the
    // axle with it.
    rotation = t->Rotation() * Quaternion::AngleAxis(steerAngle_, Vector3::Up()) *
               Quaternion::AngleAxis(run_.spinDegrees, Vector3::Right());
}

void WheelCollider::SetRunState(const RunState& s) {
    run_ = s;
    // fmod keeps the sign, so 370 becomes 10 and -370 becomes -10; the angle stays small enough
    // not to lose float precision.
    run_.spinDegrees = std::fmod(s.spinDegrees, 360.0f);
}

// The values are positional and must follow the field order of RunState; the fourth is the
// suspension length.
void WheelCollider::ResetRunState() { SetRunState(RunState{false, 0.0f, 0.0f, suspensionDistance_, 0.0f, WheelHit{}}); }

}  // namespace engine
