/*
 * Turns SDL events into calls on Input for keys, text, mouse, wheel and touches. Pointer positions
 * are scaled from SDL's units to drawable pixels, with y growing upwards where SDL's grows
 * downwards. The state carried between events is the scale from SetWindowSize, the relative mouse
 * mode and a table that ties SDL fingers to touch slots. SetWindowSize has to be called again
 * whenever the window or its drawable changes size, or positions will be off.
 */
#include "engine/backend/SdlInputTranslator.h"

#include <SDL.h>

#include "engine/input/Input.h"

namespace engine {

void SdlInputTranslator::SetWindowSize(int32_t pw, int32_t ph, int32_t w, int32_t h) {
    // Sizes are kept at 1 or more. A window 1280 wide with a 2560-pixel drawable gets a scale of
    // 2; an unknown window size gets 1.
    pixelWidth_ = w > 0 ? w : 1;
    pixelHeight_ = h > 0 ? h : 1;
    scaleX_ = pw > 0 ? float(pixelWidth_) / float(pw) : 1.0f;
    scaleY_ = ph > 0 ? float(pixelHeight_) / float(ph) : 1.0f;
}

KeyCode SdlInputTranslator::MapScancode(int32_t sc) {
    // These ranges rely on both enumerations listing the keys consecutively. Scancodes name
    // physical positions, so the keyboard layout does not change the result.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return KeyCode(int32_t(KeyCode::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return KeyCode(int32_t(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return KeyCode(int32_t(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        // SDL places 0 after 9, so it cannot join the range above that starts at 1.
        case SDL_SCANCODE_0: return KeyCode::Alpha0;
        case SDL_SCANCODE_UP: return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
        case SDL_SCANCODE_SPACE: return KeyCode::Space;
        case SDL_SCANCODE_RETURN: return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
        case SDL_SCANCODE_AC_BACK: return KeyCode::Escape;  // a phone's back key
        case SDL_SCANCODE_TAB: return KeyCode::Tab;
        case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
        case SDL_SCANCODE_DELETE: return KeyCode::Delete;
        case SDL_SCANCODE_INSERT: return KeyCode::Insert;
        case SDL_SCANCODE_HOME: return KeyCode::Home;
        case SDL_SCANCODE_END: return KeyCode::End;
        case SDL_SCANCODE_PAGEUP: return KeyCode::PageUp;
        case SDL_SCANCODE_PAGEDOWN: return KeyCode::PageDown;
        case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
        case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
        case SDL_SCANCODE_MINUS: return KeyCode::Minus;
        case SDL_SCANCODE_EQUALS: return KeyCode::Equals;
        case SDL_SCANCODE_LEFTBRACKET: return KeyCode::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET: return KeyCode::RightBracket;
        case SDL_SCANCODE_SEMICOLON: return KeyCode::Semicolon;
        case SDL_SCANCODE_APOSTROPHE: return KeyCode::Quote;
        case SDL_SCANCODE_COMMA: return KeyCode::Comma;
        case SDL_SCANCODE_PERIOD: return KeyCode::Period;
        case SDL_SCANCODE_SLASH: return KeyCode::Slash;
        case SDL_SCANCODE_BACKSLASH: return KeyCode::Backslash;
        case SDL_SCANCODE_GRAVE: return KeyCode::BackQuote;
        case SDL_SCANCODE_KP_ENTER: return KeyCode::KeypadEnter;
        // Translate drops keys that map to None.
        default: return KeyCode::None;
    }
}

// SDL finger ids are arbitrary 64-bit values, so each active finger is given a small slot index
// that it keeps until it lifts. Only a finger-down passes create; motion or lift of an untracked
// finger yields -1 and is ignored.
int32_t SdlInputTranslator::FingerSlot(int64_t sdlFinger, bool create) {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingerUsed_[i] && fingers_[i] == sdlFinger) return int32_t(i);
    if (!create) return -1;
    // The desktop mouse is touch 0, so real fingers start after it.
    const size_t first = Input::MouseAsTouch() ? 1 : 0;
    // The lowest free slot is taken, so slots are reused. When all are busy the new finger gets
    // -1, and its later motion and lift are ignored too.
    for (size_t i = first; i < fingers_.size(); ++i)
        if (!fingerUsed_[i]) {
            fingerUsed_[i] = true;
            fingers_[i] = sdlFinger;
            return int32_t(i);
        }
    return -1;
}

bool SdlInputTranslator::Translate(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key counts as one press, so the system's auto-repeat is swallowed.
            if (e.key.repeat) return true;
            const KeyCode k = MapScancode(int32_t(e.key.keysym.scancode));
            if (k != KeyCode::None) Input::InjectKey(k, e.type == SDL_KEYDOWN);
            return true;
        }
        case SDL_TEXTINPUT: Input::InjectText(e.text.text); return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // touches arrive as fingers
            // A relative motion is a distance, so it is scaled and its y negated, without being
            // measured from the window height: yrel 5 at scale 2 gives -10.
            if (relative_) Input::InjectMouseDelta(ToPixelsX(float(e.motion.xrel)), -float(e.motion.yrel) * scaleY_);
            else Input::InjectMouseMove(ToPixelsX(float(e.motion.x)), ToPixelsY(float(e.motion.y)));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            const int32_t b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                              : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
            // Extra buttons, such as the side ones, are reported as handled but inject nothing.
            if (b < 0) return true;
            // The position goes in first, so the click lands where it happened even if no motion
            // event came before it. In relative mode the pointer has no useful position.
            if (!relative_) Input::InjectMouseMove(ToPixelsX(float(e.button.x)), ToPixelsY(float(e.button.y)));
            Input::InjectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
            // SDL reports a flipped wheel with opposite signs, and multiplying by -1 restores the
            // usual direction.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Input::InjectScroll(float(e.wheel.x) * flip, float(e.wheel.y) * flip);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int32_t slot = FingerSlot(int64_t(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
            if (slot < 0) return true;
            // SDL gives finger positions as fractions of the window from the top left, so the
            // drawable size alone converts them. At a height of 1000, a y of 0.25 becomes 750.
            const float x = e.tfinger.x * float(pixelWidth_);
            const float y = float(pixelHeight_) - e.tfinger.y * float(pixelHeight_);
            const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                     : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
            Input::InjectTouch(slot, phase, x, y);
            // The slot is released only after the Ended touch has been injected with it; the next
            // finger down may then take it.
            if (e.type == SDL_FINGERUP) fingerUsed_[size_t(slot)] = false;
            return true;
        }
        // False means the event type is not handled here at all; input that is recognised but
        // ignored returns true.
        default: return false;
    }
}

}  // namespace engine
