/*
 * Holds four floats with their arithmetic, and lets 2-D and 3-D vectors pass in and out without
 * casts. Length, distance and equality all derive from SqrMagnitude, with the square root taken
 * only where a true length is needed. Equality has a tolerance and so is not transitive, which
 * makes the type unfit as a hash key, unlike Vector3Int. Interpolation, stepping and projection
 * are built on the operators and return new vectors.
 */
#pragma once
// 4-D float vector (homogeneous points, matrix rows and columns, shader parameters).
#include <cmath>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_ = 0.0f, float w_ = 0.0f) : x(x_), y(y_), z(z_), w(w_) {}
    // Implicit both ways; missing components are zero.
    constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(0.0f) {}
    // In a 4x4 transform, w = 1 lets the translation act, as for a point; w = 0 cancels it, as for
    // a direction, which is what the conversion from a bare Vector3 yields.
    constexpr Vector4(const Vector3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    constexpr Vector4(const Vector2& v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}
    // Drops w without dividing by it, so (2, 4, 6, 2) becomes (2, 4, 6); a projected point needs
    // its divide by w beforehand.
    constexpr operator Vector3() const { return {x, y, z}; }
    constexpr operator Vector2() const { return {x, y}; }

    static constexpr Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 One() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Vector4 PositiveInfinity() {
        return {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
    }
    static constexpr Vector4 NegativeInfinity() {
        return {Mathf::NegativeInfinity, Mathf::NegativeInfinity, Mathf::NegativeInfinity, Mathf::NegativeInfinity};
    }

    float& operator[](int i) {
        switch (i) {
            case 0: return x;
            case 1: return y;
            case 2: return z;
            case 3: return w;
            default: detail::ReportBadIndex("Vector4", i); return x;
        }
    }
    float operator[](int i) const { return const_cast<Vector4&>(*this)[i]; }

    void Set(float nx, float ny, float nz, float nw) { x = nx; y = ny; z = nz; w = nw; }

    constexpr float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Unit vector, or zero when the magnitude is 1e-5 or less.
    Vector4 Normalized() const {
        const float m = Magnitude();
        // A NaN magnitude fails the comparison and gives zero as well. For (3, 0, 4, 0) m is 5 and
        // the result is (0.6, 0, 0.8, 0).
        return m > 1e-5f ? Vector4{x / m, y / m, z / m, w / m} : Zero();
    }
    void Normalize() { *this = Normalized(); }
    void Scale(const Vector4& s) { x *= s.x; y *= s.y; z *= s.z; w *= s.w; }

    constexpr Vector4 operator+(const Vector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(const Vector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    // Plain float division: s == 0 yields infinities or NaN, without the log and zero result of
    // Vector3Int.
    constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    friend constexpr Vector4 operator*(float s, const Vector4& v) { return v * s; }
    Vector4& operator+=(const Vector4& o) { return *this = *this + o; }
    Vector4& operator-=(const Vector4& o) { return *this = *this - o; }
    Vector4& operator*=(float s) { return *this = *this * s; }
    Vector4& operator/=(float s) { return *this = *this / s; }

    // Equal when the difference is shorter than 1e-5.
    bool operator==(const Vector4& o) const { return (*this - o).SqrMagnitude() < 1e-10f; }

    static constexpr float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Distance(const Vector4& a, const Vector4& b) { return (a - b).Magnitude(); }
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
    static constexpr Vector4 Min(const Vector4& a, const Vector4& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    static constexpr Vector4 Max(const Vector4& a, const Vector4& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }
    static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // A component going from 2 to 6 gives 3 at t = 0.25; at t = 1.5 it runs on to 8, where Lerp
    // stops at 6.
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) { return a + (b - a) * t; }
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
        const Vector4 d = target - current;
        const float sq = d.SqrMagnitude();
        // Equal points return early, which keeps a zero length out of the division below. A step
        // that reaches or passes the target returns it exactly, free of rounding. A negative
        // maxDistanceDelta skips that test and moves away from the target.
        if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
        // From the origin towards (10, 0, 0, 0) with a step of 3, sq is 100 against 9, so d / 10 *
        // 3 gives (3, 0, 0, 0).
        return current + d / std::sqrt(sq) * maxDistanceDelta;
    }
    // Dividing by the squared length cancels the length of onNormal, so it need not be a unit
    // vector: (2, 3, 0, 0) on (4, 0, 0, 0) gives 8 / 16 = 0.5 and so (2, 0, 0, 0).
    static Vector4 Project(const Vector4& v, const Vector4& onNormal) {
        const float sq = onNormal.SqrMagnitude();
        // So short a normal has no usable direction, and the division would be by zero or nearly
        // so.
        if (sq < 1e-15f) return Zero();
        return onNormal * (Dot(v, onNormal) / sq);
    }

    std::string ToString(int decimals = 2) const;

    template <class OStream>
    friend auto operator<<(OStream& os, const Vector4& v) -> decltype(os << std::string()) { return os << v.ToString(); }
};

}  // namespace engine
