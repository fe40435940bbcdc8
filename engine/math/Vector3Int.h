/*
 * Holds a triple of 32-bit integer coordinates with its arithmetic, plus a std::hash
 * specialisation so it can key unordered containers. The operators work component by component and
 * return new values, and the compound forms go through them. Lengths stay in integers until the
 * final square root. Conversion to Vector3 is implicit, while the way back has to choose between
 * floor, ceil and round. The hash reads the same three fields as equality, so equal vectors hash
 * alike.
 */
#pragma once
// 3-D integer vector (voxel and tile coordinates). Exact equality; hashable for use as a map key.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Vector3Int {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;

    constexpr Vector3Int() = default;
    constexpr Vector3Int(int32_t x_, int32_t y_, int32_t z_ = 0) : x(x_), y(y_), z(z_) {}
    // A float holds integers exactly only up to 16777216 in size; larger coordinates may be
    // rounded here.
    constexpr operator Vector3() const { return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}; }
    // Loses z, so the cast has to be spelled out.
    constexpr explicit operator Vector2Int() const { return {x, y}; }

    static constexpr Vector3Int Zero() { return {0, 0, 0}; }
    static constexpr Vector3Int One() { return {1, 1, 1}; }
    static constexpr Vector3Int Up() { return {0, 1, 0}; }
    static constexpr Vector3Int Down() { return {0, -1, 0}; }
    static constexpr Vector3Int Left() { return {-1, 0, 0}; }
    static constexpr Vector3Int Right() { return {1, 0, 0}; }
    static constexpr Vector3Int Forward() { return {0, 0, 1}; }
    static constexpr Vector3Int Back() { return {0, 0, -1}; }

    // A bad index is reported and then answered with x, so a write through v[3] lands in x.
    int32_t& operator[](int i) {
        switch (i) {
            case 0: return x;
            case 1: return y;
            case 2: return z;
            default: detail::ReportBadIndex("Vector3Int", i); return x;
        }
    }
    // Shares the switch of the mutable overload; the component is copied out, so nothing is
    // written through the cast.
    int32_t operator[](int i) const { return const_cast<Vector3Int&>(*this)[i]; }

    void Set(int32_t nx, int32_t ny, int32_t nz) { x = nx; y = ny; z = nz; }
    // The sum is formed in int32_t and has to stay within 2147483647: (20000, 20000, 20000) gives
    // 1200000000, which fits.
    constexpr int32_t SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(static_cast<float>(SqrMagnitude())); }
    void Scale(const Vector3Int& s) { x *= s.x; y *= s.y; z *= s.z; }
    void Clamp(const Vector3Int& min, const Vector3Int& max) {
        x = Mathf::Clamp(x, min.x, max.x);
        y = Mathf::Clamp(y, min.y, max.y);
        z = Mathf::Clamp(z, min.z, max.z);
    }

    constexpr Vector3Int operator+(const Vector3Int& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3Int operator-(const Vector3Int& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3Int operator*(const Vector3Int& o) const { return {x * o.x, y * o.y, z * o.z}; }
    constexpr Vector3Int operator-() const { return {-x, -y, -z}; }
    constexpr Vector3Int operator*(int32_t s) const { return {x * s, y * s, z * s}; }
    friend constexpr Vector3Int operator*(int32_t s, const Vector3Int& v) { return v * s; }
    // Division by zero logs an error and gives Zero.
    Vector3Int operator/(int32_t s) const {
        if (s == 0) { detail::ReportMathError("Vector3Int: division by zero; result is Zero"); return Zero(); }
        // Integer division truncates towards zero, so (-7, 7, 4) / 2 gives (-3, 3, 2); it is not a
        // floor for negative coordinates.
        return {x / s, y / s, z / s};
    }
    Vector3Int& operator+=(const Vector3Int& o) { return *this = *this + o; }
    Vector3Int& operator-=(const Vector3Int& o) { return *this = *this - o; }
    Vector3Int& operator*=(int32_t s) { return *this = *this * s; }
    constexpr bool operator==(const Vector3Int& o) const = default;

    // Subtracts as integers first: (4, 6, 0) and (1, 2, 0) give (3, 4, 0), then 25, then 5.
    static float Distance(const Vector3Int& a, const Vector3Int& b) { return (a - b).Magnitude(); }
    static constexpr Vector3Int Min(const Vector3Int& a, const Vector3Int& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3Int Max(const Vector3Int& a, const Vector3Int& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    static constexpr Vector3Int Scale(const Vector3Int& a, const Vector3Int& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3Int FloorToInt(const Vector3& v) {
        return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
    }
    static Vector3Int CeilToInt(const Vector3& v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)}; }
    static Vector3Int RoundToInt(const Vector3& v) {
        return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
    }

    std::string ToString() const;

    template <class OStream>
    friend auto operator<<(OStream& os, const Vector3Int& v) -> decltype(os << std::string()) { return os << v.ToString(); }
};

}  // namespace engine

template <>
struct std::hash<engine::Vector3Int> {
    // Uses the start value and multiplier of detail::Fnv1a but folds in a whole coordinate per
    // step instead of a byte, so the two are not interchangeable. The multiply between steps makes
    // the order of x, y and z count.
    size_t operator()(const engine::Vector3Int& v) const noexcept {
        // Mix each coordinate so nearby cells spread over buckets.
        uint64_t h = 1469598103934665603ull;
        for (int32_t c : {v.x, v.y, v.z}) {
            // Through uint32_t a negative coordinate stays 32 bits wide: -1 enters as 0xFFFFFFFF,
            // where direct widening would set the upper 32 bits as well.
            h ^= static_cast<uint32_t>(c);
            h *= 1099511628211ull;
        }
        return static_cast<size_t>(h);
    }
};
