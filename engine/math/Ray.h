#pragma once
// Half-line from origin along a unit direction.
#include <string>

#include "engine/math/Vector3.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::Forward();  // unit length (zero if built from a zero vector)

    constexpr Ray() = default;
    Ray(const Vector3& origin_, const Vector3& direction_) : origin(origin_), direction(direction_.Normalized()) {}

    void SetDirection(const Vector3& d) { direction = d.Normalized(); }
    constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }

    std::string ToString(int decimals = 2) const;

    template <class OStream>
    friend auto operator<<(OStream& os, const Ray& r) -> decltype(os << std::string()) { return os << r.ToString(); }
};

}  // namespace engine
