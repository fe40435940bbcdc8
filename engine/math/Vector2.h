/*
 * Supplies 2-D float arithmetic, mostly as small functions that return new values, with
 * interpolation, angles and a damped spring built on them. Lengths are compared as squares where
 * possible, and a square root is taken only when the length itself is needed. Near-zero vectors
 * get defined results in normalising and angle measurement, while plain division is unchecked.
 * SmoothDamp carries motion between calls in the velocity that its caller owns.
 */
#pragma once
// 2-D float vector (screen positions, UV, planar movement).
#include <cmath>
#include <string>

#include "engine/math/Mathf.h"

namespace engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }
    static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 Right() { return {1.0f, 0.0f}; }
    static constexpr Vector2 PositiveInfinity() { return {Mathf::Infinity, Mathf::Infinity}; }
    static constexpr Vector2 NegativeInfinity() { return {Mathf::NegativeInfinity, Mathf::NegativeInfinity}; }

    float& operator[](int i) {
        switch (i) {
            case 0: return x;
            case 1: return y;
            // The fallback is a reference to x, so a write through a bad index would land in x.
            default: detail::ReportBadIndex("Vector2", i); return x;
        }
    }
    // Reuses the switch above; the cast is harmless because the element is only read and returned
    // by value.
    float operator[](int i) const { return const_cast<Vector2&>(*this)[i]; }

    void Set(float nx, float ny) { x = nx; y = ny; }

    constexpr float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Unit vector, or zero when the magnitude is 1e-5 or less.
    Vector2 Normalized() const {
        const float m = Magnitude();
        // The comparison is false for NaN too, so a vector with a NaN component normalises to
        // zero.
        return m > 1e-5f ? Vector2{x / m, y / m} : Zero();
    }
    void Normalize() { *this = Normalized(); }
    void Scale(const Vector2& s) { x *= s.x; y *= s.y; }

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(const Vector2& o) const { return {x * o.x, y * o.y}; }
    constexpr Vector2 operator/(const Vector2& o) const { return {x / o.x, y / o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    friend constexpr Vector2 operator*(float s, const Vector2& v) { return {v.x * s, v.y * s}; }
    // The whole sum is built before the assignment, so adding a vector to itself works.
    Vector2& operator+=(const Vector2& o) { return *this = *this + o; }
    Vector2& operator-=(const Vector2& o) { return *this = *this - o; }
    Vector2& operator*=(float s) { return *this = *this * s; }
    Vector2& operator/=(float s) { return *this = *this / s; }

    // Equal when the difference is shorter than 1e-5.
    bool operator==(const Vector2& o) const { return (*this - o).SqrMagnitude() < 1e-10f; }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b) { return (a - b).Magnitude(); }
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    // From (0, 0) towards (3, 4) with a step of 2, sq is 25 and the result is (1.2, 1.6). A
    // negative step moves away from target.
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
        const Vector2 d = target - current;
        const float sq = d.SqrMagnitude();
        // The sq == 0 test prevents a division by zero below, and the sign test is needed because
        // squaring would hide a negative step.
        if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
        return current + d / std::sqrt(sq) * maxDistanceDelta;
    }
    // Unsigned angle in degrees.
    static float Angle(const Vector2& from, const Vector2& to) {
        const float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
        if (denom < 1e-15f) return 0.0f;
        // Rounding can carry the cosine just past 1 or -1, where acos would return NaN.
        return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // Positive when 'to' is counter-clockwise from 'from'.
    static float SignedAngle(const Vector2& from, const Vector2& to) {
        // The expression is the z component of the 3-D cross product: from (1, 0) to (0, 1) it is
        // 1, giving +90.
        return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
    }
    // Rotated 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    // The normal must have unit length. With dir (1, -1) and normal (0, 1), f is 2 and the result
    // is (1, 1).
    static constexpr Vector2 Reflect(const Vector2& dir, const Vector2& normal) {
        const float f = -2.0f * Dot(normal, dir);
        return {f * normal.x + dir.x, f * normal.y + dir.y};
    }
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
        const float sq = v.SqrMagnitude();
        // A zero vector never reaches this division, because 0 cannot exceed a square.
        if (sq > maxLength * maxLength) return v * (maxLength / std::sqrt(sq));
        return v;
    }
    static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime,
                              float maxSpeed, float deltaTime);

    std::string ToString(int decimals = 2) const;

    template <class OStream>
    friend auto operator<<(OStream& os, const Vector2& v) -> decltype(os << std::string()) { return os << v.ToString(); }
};

// Same spring as Mathf::SmoothDamp, clamped by speed along the direction of travel.
inline Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime,
                                   float maxSpeed, float deltaTime) {
    // Written as a negation so that a NaN deltaTime also returns here, with velocity left
    // untouched.
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) without calling exp: at x = 1 it gives about 0.3683 against 0.3679.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector2 originalTarget = target;
    // Limits speed by shortening the offset the spring sees: maxSpeed 10 and smoothTime 0.5 cap it
    // at 5 units, and the goal moves nearer to match.
    Vector2 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    const Vector2 to = current - change;
    const Vector2 temp = (velocity + change * omega) * deltaTime;
    // temp already holds the old velocity's contribution, so overwriting velocity here does not
    // disturb output.
    velocity = (velocity - temp * omega) * decay;
    Vector2 output = to + (change + temp) * decay;
    // A positive dot product means output lies beyond the target as seen from current. Velocity is
    // cleared as well, or the next call would carry on past the target.
    if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = Zero();
    }
    return output;
}

}  // namespace engine
