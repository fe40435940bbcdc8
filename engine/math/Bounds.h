#pragma once
// Axis-aligned box as centre and half-size (extents).
#include <string>

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    // Takes the full size, not the extents.
    constexpr Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}

    constexpr Vector3 Size() const { return extents * 2.0f; }
    void SetSize(const Vector3& s) { extents = s * 0.5f; }
    void SetCenter(const Vector3& c) { center = c; }
    void SetExtents(const Vector3& e) { extents = e; }
    constexpr Vector3 Min() const { return center - extents; }
    constexpr Vector3 Max() const { return center + extents; }
    void SetMin(const Vector3& v) { SetMinMax(v, Max()); }
    void SetMax(const Vector3& v) { SetMinMax(Min(), v); }
    void SetMinMax(const Vector3& min, const Vector3& max) {
        extents = (max - min) * 0.5f;
        center = min + extents;
    }

    // Faces count as inside.
    bool Contains(const Vector3& p) const;
    void Encapsulate(const Vector3& p) { SetMinMax(Vector3::Min(Min(), p), Vector3::Max(Max(), p)); }
    void Encapsulate(const Bounds& b) {
        Encapsulate(b.center - b.extents);
        Encapsulate(b.center + b.extents);
    }
    // Grows the size (not the extents) by amount on every axis.
    void Expand(float amount) { extents = extents + Vector3::One() * (amount * 0.5f); }
    void Expand(const Vector3& amount) { extents = extents + amount * 0.5f; }
    // Touching boxes intersect.
    bool Intersects(const Bounds& o) const;
    // Entry distance along the ray; negative when the ray starts inside (the entry lies behind the origin).
    bool IntersectRay(const Ray& ray, float& distance) const;
    bool IntersectRay(const Ray& ray) const {
        float d = 0.0f;
        return IntersectRay(ray, d);
    }
    // The point itself when inside.
    Vector3 ClosestPoint(const Vector3& p) const { return Vector3::Min(Vector3::Max(p, Min()), Max()); }
    float SqrDistance(const Vector3& p) const { return (ClosestPoint(p) - p).SqrMagnitude(); }

    bool operator==(const Bounds& o) const { return center == o.center && extents == o.extents; }

    std::string ToString(int decimals = 2) const;

    template <class OStream>
    friend auto operator<<(OStream& os, const Bounds& b) -> decltype(os << std::string()) { return os << b.ToString(); }
};

}  // namespace engine
