#pragma once
// One finger on the screen, as read in the current frame.
#include <cstdint>

#include "engine/math/Vector2.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int32_t fingerId = 0;
    Vector2 position;       // screen pixels, origin bottom-left
    Vector2 deltaPosition;  // movement since the previous frame
    float deltaTime = 0.0f; // unscaled seconds since the previous frame
    int32_t tapCount = 0;
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
