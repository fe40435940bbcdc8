#pragma once
// How GUI::DrawTexture fits a texture into a rectangle.
#include <cstdint>

namespace engine {

enum class ScaleMode : int32_t {
    StretchToFill = 0,  // fills the rectangle, aspect not kept
    ScaleAndCrop = 1,   // fills the rectangle, aspect kept, the excess cut off
    ScaleToFit = 2,     // whole texture inside the rectangle, aspect kept
};

}  // namespace engine
