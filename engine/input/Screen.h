#pragma once
// The screen (window) size in pixels and its density, set by the window back end.
#include <cstdint>

namespace engine {

class Screen {
public:
    static constexpr int32_t kDefaultWidth = 1280;
    static constexpr int32_t kDefaultHeight = 720;
    static constexpr float kDefaultDpi = 96.0f;

    static int32_t Width();
    static int32_t Height();
    static float Dpi();
    // Sizes below 1 pixel are refused with an error; the previous size stays.
    static void SetSize(int32_t width, int32_t height);
    static void SetDpi(float dpi);
    static void Reset();
};

}  // namespace engine
