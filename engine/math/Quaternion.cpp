/*
 * Converts rotations between quaternions and Euler angles, axis and angle, basis vectors and
 * direction pairs, and interpolates between them. LookRotation builds a basis for FromBasis, or
 * uses FromToRotation when up cannot fix the roll. RotateTowards measures with Angle, then moves
 * with SlerpUnclamped, which hands close pairs to LerpUnclamped. Angle and the interpolations
 * expect unit inputs, as they read the dot product as a cosine.
 */
#include "engine/math/Quaternion.h"

#include <algorithm>

#include "engine/platform/Log.h"

namespace engine {

namespace {

// Wraps degrees into [0, 360); the second test catches -tiny + 360 rounding up to 360.
float WrapDegrees(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r < 0.0) r += 360.0;
    float f = static_cast<float>(r);
    if (f >= 360.0f) f = 0.0f;
    return f;
}

Vector3 AnyPerpendicular(const Vector3& d) {
    // Avoiding Right when d lies mostly along X keeps the cross product well away from zero for a
    // unit d.
    const Vector3 other = std::fabs(d.x) < 0.9f ? Vector3::Right() : Vector3::Up();
    return Vector3::Cross(d, other).Normalized();
}

}  // namespace

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value; the cap stops rounding from
    // sending acos a value above 1. Differences under about 0.16 degrees read as exactly 0, which
    // RotateTowards tests before dividing.
    const float d = Mathf::Min(std::fabs(Dot(a, b)), 1.0f);
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Euler(float x, float y, float z) {
    const float hx = x * Mathf::Deg2Rad * 0.5f;
    const float hy = y * Mathf::Deg2Rad * 0.5f;
    const float hz = z * Mathf::Deg2Rad * 0.5f;
    const Quaternion qx{std::sin(hx), 0.0f, 0.0f, std::cos(hx)};
    const Quaternion qy{0.0f, std::sin(hy), 0.0f, std::cos(hy)};
    const Quaternion qz{0.0f, 0.0f, std::sin(hz), std::cos(hz)};
    return qy * qx * qz;
}

Vector3 Quaternion::EulerAngles() const {
    double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
    if (n < 1e-12) return Vector3::Zero();
    const double qx = x / n, qy = y / n, qz = z / n, qw = w / n;
    // Rotation matrix entries m[row][col] of R = Ry * Rx * Rz.
    const double m12 = 2.0 * (qy * qz - qw * qx);
    // m12 is -sin(x); the clamp stops rounding from pushing asin outside its domain.
    const double sinX = std::clamp(-m12, -1.0, 1.0);
    double ex, ey, ez;
    ex = std::asin(sinX);
    if (std::fabs(sinX) < 0.9999995) {
        ey = std::atan2(2.0 * (qx * qz + qw * qy), 1.0 - 2.0 * (qx * qx + qy * qy));
        ez = std::atan2(2.0 * (qx * qy + qw * qz), 1.0 - 2.0 * (qx * qx + qz * qz));
    } else {
        // Looking straight up or down: roll and yaw share an axis, so roll is folded into yaw.
        ey = std::atan2(-2.0 * (qx * qz - qw * qy), 1.0 - 2.0 * (qy * qy + qz * qz));
        // Euler(90, 30, 10) reads back as about (90, 20, 0), the same rotation.
        ez = 0.0;
    }
    constexpr double kToDeg = 180.0 / 3.14159265358979323846;
    return {WrapDegrees(ex * kToDeg), WrapDegrees(ey * kToDeg), WrapDegrees(ez * kToDeg)};
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    const Vector3 n = axis.Normalized();
    if (n == Vector3::Zero()) return Identity();
    const float h = degrees * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
    const Quaternion q = Normalized();
    const float cw = Mathf::Clamp(q.w, -1.0f, 1.0f);
    // Not reduced to the short way round: w = -0.5 gives 240 degrees.
    degrees = 2.0f * std::acos(cw) * Mathf::Rad2Deg;
    const float s = std::sqrt(Mathf::Max(0.0f, 1.0f - cw * cw));
    if (s < 1e-6f) {
        axis = Vector3::Right();
    } else {
        axis = Vector3{q.x / s, q.y / s, q.z / s};
    }
}

Quaternion Quaternion::FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
    // Columns r, u, f: m00 = r.x, m01 = u.x, m02 = f.x, and so on.
    const float trace = r.x + u.y + f.z;
    Quaternion q;
    // The trace is 4w^2 - 1, so above zero |w| exceeds 0.5. Otherwise the diagonal shows which of
    // x, y and z is largest, and s, four times the chosen component, stays at 2 or more. A half
    // turn about Y has trace -1 and takes the u.y branch: s = 4, giving (0, 1, 0, 0).
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    } else if (r.x > u.y && r.x > f.z) {
        const float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2.0f;
        q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (u.y > f.z) {
        const float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2.0f;
        q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        const float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2.0f;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
    }
    return Normalize(q);
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = forward.Normalized();
    if (f == Vector3::Zero()) {
        Log::Warning("Quaternion::LookRotation: the viewing vector is zero; using Identity");
        return Identity();
    }
    // Up x Forward is Right here; the reverse order would mirror the basis. up need not be unit or
    // perpendicular, since the final up is rebuilt from f and r.
    Vector3 r = Vector3::Cross(up, f);
    if (r.SqrMagnitude() < 1e-12f) {
        // Up is parallel to forward (or zero): any roll will do, take the shortest turn.
        return FromToRotation(Vector3::Forward(), f);
    }
    r.Normalize();
    return FromBasis(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = from.Normalized();
    const Vector3 b = to.Normalized();
    if (a == Vector3::Zero() || b == Vector3::Zero()) return Identity();
    const float d = Vector3::Dot(a, b);
    if (d > 1.0f - 1e-6f) return Identity();
    // Opposite directions leave no usable cross product, so this makes a half turn about some
    // perpendicular, with w = cos(90) = 0.
    if (d < -1.0f + 1e-6f) {
        const Vector3 axis = AnyPerpendicular(a);
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    const Vector3 c = Vector3::Cross(a, b);
    // sin(a) and 1 + cos(a) are in the ratio of sin(a/2) to cos(a/2), so normalising yields the
    // half angle: 90 degrees gives 1 and 1, then 0.7071 each.
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    const float n = Dot(q, q);
    if (n < 1e-12f) return Identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    const float m = std::sqrt(Dot(q, q));
    if (m < 1e-6f) return Identity();
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
    Quaternion b = bIn;
    float d = Dot(a, b);
    // Negating b keeps its rotation but takes the shorter arc, so t = 1 can return -bIn.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For close quaternions sin(theta) nears zero and the weights below would lose precision or
    // divide by zero.
    if (d > 0.9995f) return LerpUnclamped(a, b, t);
    const float theta = std::acos(Mathf::Min(d, 1.0f));
    const float s = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / s;
    const float wb = std::sin(t * theta) / s;
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
    Quaternion b = bIn;
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // At 90 degrees apart, a limit of 30 gives t = 1/3; the cap at 1 prevents overshoot. A
    // negative limit turns away from to.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

}  // namespace engine
