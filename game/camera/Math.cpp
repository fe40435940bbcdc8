/*
 * Converts between directions and heading/elevation angles, smooths values over time, maps ranges
 * and finds the near-plane corners of a camera. The scalar smoothing goes to the engine, while the
 * vector form is worked out here so that its speed limit and overshoot test act on the whole
 * vector, not on each axis. The corners come from intersecting the near plane with pairs of side
 * planes.
 */
#include "game/camera/Math.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/GeometryUtility.h"

namespace Game::Character::Utils {

using engine::Mathf;
using engine::Vector3;

void Math::ToSpherical(const Vector3& dir, float& rotX, float& rotZ) {
    rotX = std::atan2(dir.x, dir.z);
    rotZ = std::atan2(dir.y, std::sqrt(dir.x * dir.x + dir.z * dir.z));
}

void Math::ToCartesian(float rotX, float rotZ, Vector3& dir) {
    // The result has unit length, so a trip through both conversions keeps the direction but loses
    // the length.
    const float c = std::cos(rotZ);
    dir = Vector3(c * std::sin(rotX), std::sin(rotZ), c * std::cos(rotX));
}

Vector3 Math::VectorXZ(const Vector3& v) { return Vector3(v.x, 0, v.z).Normalized(); }

// Removes roll: the forward direction stays and the up side is rebuilt from world up.
void Math::CorrectRotationUp(engine::Quaternion& rot) {
    const Vector3 fwd = rot * Vector3::Forward();
    rot = engine::Quaternion::LookRotation(fwd, Vector3::Up());
}

float Math::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                       float deltaTime) {
    return Mathf::SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

float Math::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime) {
    return Mathf::SmoothDampAngle(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

Vector3 Math::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity, float smoothTime,
                         float maxSpeed, float deltaTime) {
    // The floor keeps the division for omega finite when smoothTime is zero or negative.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) without calling it: x = 1 gives about 0.368.
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    const float len = change.Magnitude();
    // Limits speed by shortening the distance still to cover. An infinite maxSpeed makes maxChange
    // infinite, so nothing is cut.
    if (len > maxChange && len > 0.0f) change = change * (maxChange / len);
    const Vector3 clampedTarget = current - change;
    const Vector3 temp = (currentVelocity + change * omega) * deltaTime;
    currentVelocity = (currentVelocity - temp * omega) * k;
    Vector3 output = clampedTarget + (change + temp) * k;
    // A positive dot product means the step went past the real target, so it lands there and stops
    // instead of swinging back.
    if (Vector3::Dot(target - current, output - target) > 0.0f) {
        output = target;
        currentVelocity = Vector3::Zero();
    }
    return output;
}

float Math::ConvergeToValue(float target, float val, float timeRel, float speedPerSec) {
    // The step is cut at the target, so val never passes it: 1 toward 2 with a step of 0.3 gives
    // 1.3, and 1.9 gives 2.
    const float step = timeRel * speedPerSec;
    if (val < target) return Mathf::Min(val + step, target);
    if (val > target) return Mathf::Max(val - step, target);
    return val;
}

float Math::NormalizeValueInRange(float a, float min, float max) {
    // An empty or reversed range counts as fully reached, which also avoids dividing by zero.
    if (max <= min) return 1.0f;
    return (Mathf::Clamp(a, min, max) - min) / (max - min);
}

float Math::DeNormalizeValueInRange(float a, float min, float max) { return min + (max - min) * Mathf::Clamp01(a); }

void Math::ToPIRange(float& angle) {
    // Adds or takes off a single turn, so the angle must already lie within three PI of zero.
    if (angle < -Mathf::PI) angle += 2 * Mathf::PI;
    else if (angle > Mathf::PI) angle -= 2 * Mathf::PI;
}

// Raises x to the power n, for x above zero: 4 with 0.5 gives 2. A negative x gives NaN.
float Math::ExpN(float x, float n) { return std::exp(n * std::log(x)); }

std::array<Vector3, 4> Math::GetNearPlanePoints(const engine::Camera& camera) {
    // Frustum planes: left, right, bottom, top, near, far.
    const auto planes = engine::GeometryUtility::CalculateFrustumPlanes(camera);
    // Corner order is bottom left, top left, top right, bottom right.
    return {Intersection3Planes(planes[4], planes[0], planes[2]), Intersection3Planes(planes[4], planes[0], planes[3]),
            Intersection3Planes(planes[4], planes[1], planes[3]), Intersection3Planes(planes[4], planes[1], planes[2])};
}

Vector3 Math::Intersection3Planes(const engine::Plane& a, const engine::Plane& b, const engine::Plane& c) {
    const Vector3 bc = Vector3::Cross(b.normal, c.normal);
    const float det = Vector3::Dot(a.normal, bc);
    // The determinant vanishes when planes are parallel or share a common direction; the zero
    // vector then stands for no single point.
    if (std::fabs(det) < 1e-12f) return Vector3::Zero();
    // Solves dot(normal, p) + distance = 0 for all three planes at once, hence the negated
    // distances.
    const Vector3 p = bc * (-a.distance) + Vector3::Cross(c.normal, a.normal) * (-b.distance) +
                      Vector3::Cross(a.normal, b.normal) * (-c.distance);
    return p * (1.0f / det);
}

}  // namespace Game::Character::Utils
