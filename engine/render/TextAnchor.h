#pragma once
// Where text sits in its rectangle, and where layout groups place their children.
#include <array>
#include <cstdint>
#include <string_view>

namespace engine {

enum class TextAnchor : int32_t {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

inline constexpr std::array<std::string_view, 9> kTextAnchorNames = {
    "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
    "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};

// 0 left, 0.5 centre, 1 right.
inline constexpr float HorizontalAlignment(TextAnchor a) { return float(int32_t(a) % 3) * 0.5f; }
// 0 top, 0.5 middle, 1 bottom (measured downwards, as layouts fill from the top).
inline constexpr float VerticalAlignment(TextAnchor a) { return float(int32_t(a) / 3) * 0.5f; }

}  // namespace engine
