#pragma once
// 64-bit FNV-1a: a stable hash for cache keys and file checksums (same on every run and build).
#include <cstddef>
#include <cstdint>

namespace engine::detail {

struct Fnv1a {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    template <typename T>
    void Value(const T& v) { Bytes(&v, sizeof(v)); }
};

}  // namespace engine::detail
