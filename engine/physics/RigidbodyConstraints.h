#pragma once
// Freeze bits of a rigid body: positions along world axes, rotations about the body's own axes.
#include <cstdint>

namespace engine {

enum class RigidbodyConstraints : int32_t {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(int32_t(a) | int32_t(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(int32_t(a) & int32_t(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) { return RigidbodyConstraints(~int32_t(a) & 126); }
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints bits) { return (int32_t(set) & int32_t(bits)) != 0; }
constexpr bool HasAll(RigidbodyConstraints set, RigidbodyConstraints bits) {
    return (int32_t(set) & int32_t(bits)) == int32_t(bits);
}
// The freeze of rotation about the body's own axis k (0 x, 1 y, 2 z).
constexpr RigidbodyConstraints FreezeRotationAbout(int k) {
    return RigidbodyConstraints(int32_t(RigidbodyConstraints::FreezeRotationX) << k);
}

}  // namespace engine
