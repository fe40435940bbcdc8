/*
 * Provides 3-D float arithmetic, with short operations inline and the spring, arc and
 * axis-building routines only declared here. Dot, Cross and SqrMagnitude are the base on which
 * angles, projections and reflections rest. Functions that divide by a length first handle vectors
 * too short to have a direction, but the division operator does not. Angles returned in degrees
 * sit beside RotateTowards, which takes radians, so convert before passing one to the other.
 */
#pragma once
// 3-D float vector. Left-handed, Y up, Z forward: Cross(Up, Forward) == Right.
#include <cmath>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace engine {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // Implicit both ways, dropping or zero-filling z.
    constexpr Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) {}
    // Being implicit, this lets a Vector3 go wherever a Vector2 is expected, and z is lost without
    // a cast to show it.
    constexpr operator Vector2() const { return {x, y}; }

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }
    static constexpr Vector3 PositiveInfinity() { return {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity}; }
    static constexpr Vector3 NegativeInfinity() {
        return {Mathf::NegativeInfinity, Mathf::NegativeInfinity, Mathf::NegativeInfinity};
    }

    float& operator[](int i) {
        switch (i) {
            case 0: return x;
            case 1: return y;
            case 2: return z;
            // After the report, the reference returned is x, so an assignment through index 3
            // would change x.
            default: detail::ReportBadIndex("Vector3", i); return x;
        }
    }
    // Borrows the non-const switch; nothing is written, and the float is returned as a copy.
    float operator[](int i) const { return const_cast<Vector3&>(*this)[i]; }

    void Set(float nx, float ny, float nz) { x = nx; y = ny; z = nz; }

    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Unit vector, or zero when the magnitude is 1e-5 or less.
    Vector3 Normalized() const {
        const float m = Magnitude();
        // A NaN magnitude fails the comparison and gives zero, but an infinite component passes it
        // and produces NaN.
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Zero();
    }
    void Normalize() { *this = Normalized(); }
    // Returns a unit copy and leaves v alone, unlike the member without arguments, which changes
    // the vector in place.
    static Vector3 Normalize(const Vector3& v) { return v.Normalized(); }
    void Scale(const Vector3& s) { x *= s.x; y *= s.y; z *= s.z; }

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    friend constexpr Vector3 operator*(float s, const Vector3& v) { return {v.x * s, v.y * s, v.z * s}; }
    // The compound operators compute a full result before storing it, so the operand may be the
    // vector itself.
    Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    Vector3& operator/=(float s) { return *this = *this / s; }

    // Equal when the difference is shorter than 1e-5.
    bool operator==(const Vector3& o) const { return (*this - o).SqrMagnitude() < 1e-10f; }

    static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Swapping the arguments flips the sign. The length is |a||b| times the sine of the angle
    // between them, so parallel inputs give zero. Up and Forward leave only a.y * b.z = 1, which
    // lands in x.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }
    static float Magnitude(const Vector3& v) { return v.Magnitude(); }
    static constexpr float SqrMagnitude(const Vector3& v) { return v.SqrMagnitude(); }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    // Clamping t keeps the result between a and b; call LerpUnclamped to extrapolate.
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // Steps towards target by at most maxDistanceDelta, never past it.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
        const Vector3 d = target - current;
        const float sq = d.SqrMagnitude();
        // Arriving within the step returns target itself, so repeated calls end exactly there and
        // do not hover around it. Equal points also leave here, before the division by the
        // distance.
        if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
        // From the origin towards (0, 3, 4) with a step of 1, the distance is 5 and the result is
        // (0, 0.6, 0.8). A negative step backs away from target.
        return current + d / std::sqrt(sq) * maxDistanceDelta;
    }
    // Critically damped spring; speed limited to maxSpeed; snaps to target instead of overshooting.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                              float maxSpeed, float deltaTime);

    // Unsigned angle in degrees, [0, 180].
    static float Angle(const Vector3& from, const Vector3& to) {
        // One square root yields the product of both lengths, so neither input needs to be
        // normalised.
        const float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
        if (denom < 1e-15f) return 0.0f;
        // The clamp guards acos against a cosine such as 1.0000001 caused by rounding.
        return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // Angle signed like a rotation about axis: SignedAngle(Forward, Right, Up) == +90.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
        // The axis only decides the sign, so its length is irrelevant and the size stays the full
        // angle between the vectors, even when they are not perpendicular to the axis.
        return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
    }
    static Vector3 Project(const Vector3& v, const Vector3& onNormal) {
        const float sq = onNormal.SqrMagnitude();
        if (sq < 1e-15f) return Zero();
        // Dividing by the squared length means onNormal may have any length: (3, 4, 0) onto (2, 0,
        // 0) scales by 6 / 4 = 1.5 and gives (3, 0, 0).
        return onNormal * (Dot(v, onNormal) / sq);
    }
    // Keeps what Project removes, so (3, 4, 0) with normal (2, 0, 0) leaves (0, 4, 0). A zero
    // normal returns v unchanged.
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }
    // Unlike Project, this does not divide by the squared length, so the normal must already be a
    // unit vector.
    static constexpr Vector3 Reflect(const Vector3& dir, const Vector3& normal) { return normal * (-2.0f * Dot(normal, dir)) + dir; }
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
        const float sq = v.SqrMagnitude();
        // maxLength must not be negative, because the comparison squares it and the scale factor
        // does not. For (0, 6, 8) and a limit of 5, the factor is 0.5.
        if (sq > maxLength * maxLength) return v * (maxLength / std::sqrt(sq));
        return v;
    }
    // Interpolates direction along the arc and length linearly (vectors as directions).
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // With t above 1 the turn continues past b and the length keeps changing at the same rate. If
    // either vector is close to zero, or the two directions nearly match, it interpolates
    // linearly.
    static Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
    // Turns current towards target by at most maxRadiansDelta and changes its length by at most maxMagnitudeDelta.
    static Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                                 float maxMagnitudeDelta);
    // Makes normal unit length and tangent (and binormal) unit and perpendicular to the ones before.
    static void OrthoNormalize(Vector3& normal, Vector3& tangent);
    // The given binormal is projected, so it stays on its own side and the handedness of the three
    // axes survives. Cross(normal, tangent) is used only when nothing of it remains.
    static void OrthoNormalize(Vector3& normal, Vector3& tangent, Vector3& binormal);

    std::string ToString(int decimals = 2) const;

    // The stream type is a template parameter, so this header needs no stream include, and the
    // decltype drops the overload for types that cannot print a std::string.
    template <class OStream>
    friend auto operator<<(OStream& os, const Vector3& v) -> decltype(os << std::string()) { return os << v.ToString(); }
};

// No component is NaN or infinite.
inline bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace engine
