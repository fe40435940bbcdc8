/*
 * Solves a three-joint limb in closed form and limits look-at turns. The limb is first bent in its
 * own plane until the end joint is as far from the root as the target, then swung onto the target,
 * then twisted toward the hint if there is one. The steps are composed into two world-space
 * deltas, each starting from the pose passed in.
 */
#include "engine/animation/TwoBoneIK.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

float AngleBetween(const Vector3& u, const Vector3& v) {
    const Vector3 a = u.Normalized(), b = v.Normalized();
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    return std::acos(Mathf::Clamp(Vector3::Dot(a, b), -1.f, 1.f));
}

Vector3 AnyPerpendicular(const Vector3& v0) {
    const Vector3 v = v0.Normalized();
    // A cross product with a nearly parallel vector almost vanishes, so steep directions use Right
    // instead of Up.
    return Vector3::Cross(v, std::fabs(v.y) < 0.9f ? Vector3::Up() : Vector3::Right()).Normalized();
}

}  // namespace

void TwoBoneIK::Solve(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& target, const Vector3* hint,
                      Quaternion& upperDelta, Quaternion& middleDelta) {
    constexpr float eps = 1e-4f;
    const float lab = Vector3::Distance(a, b), lcb = Vector3::Distance(b, c);
    upperDelta = middleDelta = Quaternion::Identity();
    if (lab < eps || lcb < eps) return;
    // Keeps the triangle from becoming fully straight and the divisor below from reaching zero.
    const float lat = Mathf::Clamp(Vector3::Distance(a, target), eps, lab + lcb - eps);

    // Bend the middle joint until the end sits at the target's distance.
    const float acab0 = AngleBetween(c - a, b - a);
    const float babc0 = AngleBetween(a - b, c - b);
    // Law of cosines for the angle at a, and next for the one at b. With both bones 1 long and the
    // target 1 away, each comes to acos(0.5), 60 degrees. A target too close for the bone lengths
    // clamps to a fully folded limb.
    const float acab1 = std::acos(Mathf::Clamp((lcb * lcb - lab * lab - lat * lat) / (-2 * lab * lat), -1.f, 1.f));
    const float babc1 = std::acos(Mathf::Clamp((lat * lat - lab * lab - lcb * lcb) / (-2 * lab * lcb), -1.f, 1.f));
    Vector3 axis = Vector3::Cross(c - a, b - a);
    // A straight limb has no bend plane of its own, so the hint supplies one.
    if (axis.SqrMagnitude() < 1e-10f && hint) axis = Vector3::Cross(c - a, *hint - a);
    axis = axis.SqrMagnitude() < 1e-10f ? AnyPerpendicular(c - a) : axis.Normalized();
    const Quaternion r0 = Quaternion::AngleAxis((acab1 - acab0) * Mathf::Rad2Deg, axis);
    const Quaternion r1 = Quaternion::AngleAxis((babc1 - babc0) * Mathf::Rad2Deg, axis);
    const Vector3 b1 = a + r0 * (b - a);
    const Vector3 c1 = b1 + r1 * (r0 * (c - b));

    // Swing the whole limb onto the target.
    const Quaternion r2 = Quaternion::FromToRotation(c1 - a, target - a);
    Quaternion r3 = Quaternion::Identity();
    if (hint) {
        // Twist about the shoulder-target line so the middle joint faces the hint.
        const Vector3 n = (target - a).Normalized();
        const Vector3 mid = Vector3::ProjectOnPlane(r2 * (b1 - a), n);
        const Vector3 want = Vector3::ProjectOnPlane(*hint - a, n);
        // If the joint or the hint lies almost on the shoulder-target line, there is no sideways
        // direction to match and the twist stays identity.
        if (mid.SqrMagnitude() > 1e-8f && want.SqrMagnitude() > 1e-8f) r3 = Quaternion::FromToRotation(mid, want);
    }
    upperDelta = (r3 * r2 * r0).Normalized();
    // Includes the upper bone's turns as well, because it applies to the middle bone's original
    // world rotation.
    middleDelta = (r3 * r2 * r1 * r0).Normalized();
}

Quaternion TwoBoneIK::LookRotationDelta(const Vector3& fromDir, const Vector3& toDir, float maxDegrees, float weight) {
    if (fromDir.SqrMagnitude() < 1e-10f || toDir.SqrMagnitude() < 1e-10f || weight <= 0) return Quaternion::Identity();
    Quaternion full = Quaternion::FromToRotation(fromDir, toDir);
    float angle;
    Vector3 axis;
    full.ToAngleAxis(angle, axis);
    // Takes the short way round: 350 degrees becomes -10.
    if (angle > 180.f) angle -= 360.f;
    // The weight scales the limited angle: a 90 degree turn with a limit of 60 and weight 0.5
    // gives 30.
    const float limited = Mathf::Clamp(angle, -maxDegrees, maxDegrees) * Mathf::Clamp01(weight);
    return Quaternion::AngleAxis(limited, axis);
}

}  // namespace engine
