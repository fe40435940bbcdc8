/*
 * Holds four whole-number edge amounts and sums them per axis: RectOffset(1, 2, 3, 4) has
 * Horizontal 3 and Vertical 7.
 */
#pragma once
// Padding of a layout group, in pixels.
#include <cstdint>

namespace engine {

struct RectOffset {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;

    constexpr RectOffset() = default;
    // The arguments run left, right, top, bottom.
    constexpr RectOffset(int32_t l, int32_t r, int32_t t, int32_t b) : left(l), right(r), top(t), bottom(b) {}
    constexpr int32_t Horizontal() const { return left + right; }
    constexpr int32_t Vertical() const { return top + bottom; }
    constexpr bool operator==(const RectOffset&) const = default;
};

}  // namespace engine
