#pragma once
// Rotation as a unit quaternion. Left-handed: a positive angle about +Y turns +Z towards +X.
// Euler angles are degrees applied Z, then X, then Y: Euler(x, y, z) == AngleAxis(y, Up) * AngleAxis(x, Right) *
// AngleAxis(z, Forward), and EulerAngles() reads them back in [0, 360).
#include <cmath>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    float& operator[](int i) {
        switch (i) {
            case 0: return x;
            case 1: return y;
            case 2: return z;
            case 3: return w;
            default: detail::ReportBadIndex("Quaternion", i); return x;
        }
    }
    float operator[](int i) const { return const_cast<Quaternion&>(*this)[i]; }

    void Set(float nx, float ny, float nz, float nw) { x = nx; y = ny; z = nz; w = nw; }

    // Composition: (a * b) * v == a * (b * v).
    constexpr Quaternion operator*(const Quaternion& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Quaternion& operator*=(const Quaternion& o) { return *this = *this * o; }
    // Rotates a vector.
    constexpr Vector3 operator*(const Vector3& v) const {
        // v + 2w(q x v) + 2 q x (q x v)
        const Vector3 q{x, y, z};
        const Vector3 t = Vector3::Cross(q, v) * 2.0f;
        return v + t * w + Vector3::Cross(q, t);
    }
    // Same rotation: the dot product is above 0.999999 (q and -q compare unequal).
    bool operator==(const Quaternion& o) const { return Dot(*this, o) > 0.999999f; }

    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees between two rotations, [0, 180].
    static float Angle(const Quaternion& a, const Quaternion& b);

    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    Vector3 EulerAngles() const;
    void SetEulerAngles(const Vector3& degrees) { *this = Euler(degrees); }

    // Zero axis gives Identity.
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    // Angle in degrees [0, 360]; Identity reports axis +X.
    void ToAngleAxis(float& degrees, Vector3& axis) const;

    // Rotation whose forward (rot * Forward) points along forward with its up as close to up as it can be.
    // A zero forward logs a warning and gives Identity.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up());
    void SetLookRotation(const Vector3& forward, const Vector3& up = Vector3::Up()) { *this = LookRotation(forward, up); }
    // Shortest rotation taking direction from onto direction to.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    void SetFromToRotation(const Vector3& from, const Vector3& to) { *this = FromToRotation(from, to); }

    // Rotation from the columns of an orthonormal basis (the images of Right, Up and Forward).
    static Quaternion FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward);

    static Quaternion Inverse(const Quaternion& q);
    // Near-zero quaternions normalise to Identity.
    static Quaternion Normalize(const Quaternion& q);
    void Normalize() { *this = Normalize(*this); }
    Quaternion Normalized() const { return Normalize(*this); }

    // Interpolations take the short way round and return unit quaternions.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns from towards to by at most maxDegreesDelta.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

    std::string ToString(int decimals = 5) const;

    template <class OStream>
    friend auto operator<<(OStream& os, const Quaternion& q) -> decltype(os << std::string()) { return os << q.ToString(); }
};

}  // namespace engine
