/*
 * Does integer arithmetic on grid coordinates, converting to float only for lengths and when a
 * Vector2 is wanted. Going back from floats requires an explicit choice of floor, ceiling or
 * rounding. Equality is exact and the hash at the end covers both components, so the two agree as
 * container keys require. Arithmetic stays in int32_t, and callers must keep results within that
 * range.
 */
#pragma once
// 2-D integer vector (grid cells, pixel sizes). Exact equality; hashable for use as a map key.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace engine {

struct Vector2Int {
    int32_t x = 0;
    int32_t y = 0;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(int32_t x_, int32_t y_) : x(x_), y(y_) {}
    // Floats hold every integer only up to 2^24, so 16777217 converts to 16777216.
    constexpr operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

    static constexpr Vector2Int Zero() { return {0, 0}; }
    static constexpr Vector2Int One() { return {1, 1}; }
    static constexpr Vector2Int Up() { return {0, 1}; }
    static constexpr Vector2Int Down() { return {0, -1}; }
    static constexpr Vector2Int Left() { return {-1, 0}; }
    static constexpr Vector2Int Right() { return {1, 0}; }

    int32_t& operator[](int i) {
        switch (i) {
            case 0: return x;
            case 1: return y;
            // As with the float vectors, a bad index is reported and then refers to x.
            default: detail::ReportBadIndex("Vector2Int", i); return x;
        }
    }
    int32_t operator[](int i) const { return const_cast<Vector2Int&>(*this)[i]; }

    void Set(int32_t nx, int32_t ny) { x = nx; y = ny; }
    // Summed in int32_t: components within -32767..32767 always fit, while (32768, 32768) would
    // need 2^31, one more than the maximum.
    constexpr int32_t SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(static_cast<float>(SqrMagnitude())); }
    void Scale(const Vector2Int& s) { x *= s.x; y *= s.y; }
    void Clamp(const Vector2Int& min, const Vector2Int& max) {
        x = Mathf::Clamp(x, min.x, max.x);
        y = Mathf::Clamp(y, min.y, max.y);
    }

    constexpr Vector2Int operator+(const Vector2Int& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2Int operator-(const Vector2Int& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2Int operator*(const Vector2Int& o) const { return {x * o.x, y * o.y}; }
    constexpr Vector2Int operator-() const { return {-x, -y}; }
    constexpr Vector2Int operator*(int32_t s) const { return {x * s, y * s}; }
    friend constexpr Vector2Int operator*(int32_t s, const Vector2Int& v) { return v * s; }
    // Division by zero logs an error and gives Zero.
    Vector2Int operator/(int32_t s) const {
        if (s == 0) { detail::ReportMathError("Vector2Int: division by zero; result is Zero"); return Zero(); }
        // Integer division truncates towards zero, so (-3, 3) / 2 is (-1, 1). Cells on both sides
        // of the origin therefore share index 0.
        return {x / s, y / s};
    }
    Vector2Int& operator+=(const Vector2Int& o) { return *this = *this + o; }
    Vector2Int& operator-=(const Vector2Int& o) { return *this = *this - o; }
    Vector2Int& operator*=(int32_t s) { return *this = *this * s; }
    constexpr bool operator==(const Vector2Int& o) const = default;

    // Goes through SqrMagnitude, so its range limit applies to the difference of the two points.
    static float Distance(const Vector2Int& a, const Vector2Int& b) { return (a - b).Magnitude(); }
    static constexpr Vector2Int Min(const Vector2Int& a, const Vector2Int& b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
    static constexpr Vector2Int Max(const Vector2Int& a, const Vector2Int& b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
    static constexpr Vector2Int Scale(const Vector2Int& a, const Vector2Int& b) { return {a.x * b.x, a.y * b.y}; }
    // Rounds down on the negative side too: -0.5 becomes -1, where a plain cast would give 0.
    static Vector2Int FloorToInt(const Vector2& v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
    static Vector2Int CeilToInt(const Vector2& v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
    static Vector2Int RoundToInt(const Vector2& v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }

    std::string ToString() const;

    template <class OStream>
    friend auto operator<<(OStream& os, const Vector2Int& v) -> decltype(os << std::string()) { return os << v.ToString(); }
};

}  // namespace engine

// Lets the standard unordered containers take Vector2Int as a key without a named hasher.
template <>
struct std::hash<engine::Vector2Int> {
    size_t operator()(const engine::Vector2Int& v) const noexcept {
        // Packs x into the high half and y into the low half, so different vectors give different
        // 64-bit values. The casts to uint32_t come first because widening a negative y directly
        // would fill the high half with ones and wipe out x. For example, (1, -1) packs to
        // 0x00000001FFFFFFFF.
        return std::hash<uint64_t>()((static_cast<uint64_t>(static_cast<uint32_t>(v.x)) << 32) |
                                     static_cast<uint32_t>(v.y));
    }
};
