/*
 * Holds the longer Vector3 routines: the damped spring, turning along an arc, and building
 * perpendicular axes. The arc functions split their inputs into length and direction, turn the
 * direction with TurnDirection and then scale it back. Inputs without a usable direction or plane
 * fall back to linear motion or to a perpendicular chosen by AnyPerpendicular.
 */
#include "engine/math/Vector3.h"

namespace engine {

namespace {

// Unit vector perpendicular to the unit vector d.
Vector3 AnyPerpendicular(const Vector3& d) {
    // The helper axis must not be nearly parallel to d. Once |d.x| reaches 0.9, |d.y| is at most
    // about 0.44, so Up is well clear of it.
    const Vector3 other = std::fabs(d.x) < 0.9f ? Vector3::Right() : Vector3::Up();
    return Vector3::Cross(d, other).Normalized();
}

// Turns unit vector from towards unit vector to by angle radians in their common plane.
Vector3 TurnDirection(const Vector3& from, const Vector3& to, float cosTheta, float angle) {
    // Removes the part of to that lies along from, so cosTheta must be the dot product of these
    // two unit vectors.
    Vector3 ortho = to - from * cosTheta;
    // Equal or opposite directions define no plane, so any perpendicular serves; a half turn needs
    // one.
    ortho = ortho.SqrMagnitude() > 1e-12f ? ortho.Normalized() : AnyPerpendicular(from);
    return (from * std::cos(angle) + ortho * std::sin(angle)).Normalized();
}

}  // namespace

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector3 originalTarget = target;
    const Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    const Vector3 to = current - change;
    const Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    Vector3 output = to + (change + temp) * decay;
    // Past the target, position snaps to it and velocity is cleared so the spring comes to rest.
    if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = Zero();
    }
    return output;
}

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    const float la = a.Magnitude();
    const float lb = b.Magnitude();
    if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
    const Vector3 da = a / la;
    const Vector3 db = b / lb;
    const float cosTheta = Mathf::Clamp(Dot(da, db), -1.0f, 1.0f);
    const float theta = std::acos(cosTheta);
    // At such small angles the arc and the straight line practically coincide.
    if (theta < 1e-5f) return LerpUnclamped(a, b, t);
    // Lengths 2 and 4 at t = 0.25 give 2.5, whatever the angle.
    const float length = la + (lb - la) * t;
    return TurnDirection(da, db, cosTheta, theta * t) * length;
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    const float la = current.Magnitude();
    const float lb = target.Magnitude();
    if (la < 1e-6f || lb < 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
    const Vector3 da = current / la;
    const Vector3 db = target / lb;
    const float cosTheta = Mathf::Clamp(Dot(da, db), -1.0f, 1.0f);
    const float theta = std::acos(cosTheta);
    const float length = Mathf::MoveTowards(la, lb, maxMagnitudeDelta);
    // Using db directly reaches the target direction without rounding from the turn, and also
    // covers a zero angle.
    if (theta <= maxRadiansDelta) return db * length;
    return TurnDirection(da, db, cosTheta, maxRadiansDelta) * length;
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
    normal.Normalize();
    // Normalize yields zero for a very short vector, so a default axis takes over.
    if (normal == Zero()) normal = Forward();
    // Needs the finished normal from above; a tangent parallel to it projects to zero and is
    // replaced next.
    tangent = ProjectOnPlane(tangent, normal).Normalized();
    if (tangent == Zero()) tangent = AnyPerpendicular(normal);
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent, Vector3& binormal) {
    OrthoNormalize(normal, tangent);
    // Removing the two parts in turn works because normal and tangent are already perpendicular.
    binormal = ProjectOnPlane(ProjectOnPlane(binormal, normal), tangent).Normalized();
    if (binormal == Zero()) binormal = Cross(normal, tangent);
}

}  // namespace engine
