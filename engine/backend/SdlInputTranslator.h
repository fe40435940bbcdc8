#pragma once
// SDL events into engine::Input: keys by physical position (Escape is the back key), mouse
// motion, buttons and wheel, typed text, and touch fingers. SDL's window coordinates
// (points, origin top-left) become screen pixels (origin bottom-left, y up) here and
// nowhere else.
#include <array>
#include <cstdint>

#include "engine/input/KeyCode.h"

union SDL_Event;

namespace engine {

class SdlInputTranslator {
public:
    // The window's size in points and its drawable size in pixels.
    void SetWindowSize(int32_t pointsWidth, int32_t pointsHeight, int32_t pixelWidth, int32_t pixelHeight);
    // Relative mouse motion while the cursor is locked.
    void SetRelativeMouse(bool relative) { relative_ = relative; }
    // True when the event was device input.
    bool Translate(const SDL_Event& event);
    // KeyCode::None for keys the engine does not name.
    static KeyCode MapScancode(int32_t scancode);

private:
    float ToPixelsX(float x) const { return x * scaleX_; }
    float ToPixelsY(float y) const { return float(pixelHeight_) - y * scaleY_; }
    int32_t FingerSlot(int64_t sdlFinger, bool create);

    int32_t pixelWidth_ = 1280, pixelHeight_ = 720;
    float scaleX_ = 1.0f, scaleY_ = 1.0f;
    bool relative_ = false;
    std::array<int64_t, 16> fingers_{};
    std::array<bool, 16> fingerUsed_{};
};

}  // namespace engine
