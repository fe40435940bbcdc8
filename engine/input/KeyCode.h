#pragma once
// Keyboard keys and mouse buttons, as one code space (mouse buttons are keys too).
#include <cstdint>
#include <string_view>

namespace engine {

enum class KeyCode : int32_t {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Space, Return, Escape,  // Escape doubles as the device back key
    Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Minus, Equals, LeftBracket, RightBracket, Semicolon, Quote, Comma, Period, Slash, Backslash, BackQuote,
    KeypadEnter,
    Mouse0, Mouse1, Mouse2,
    Count
};

inline constexpr int32_t kKeyCodeCount = static_cast<int32_t>(KeyCode::Count);

constexpr bool IsValidKeyCode(KeyCode key) {
    return static_cast<int32_t>(key) > 0 && static_cast<int32_t>(key) < kKeyCodeCount;
}

// The enumerator's own text ("LeftShift", "Alpha1", "Mouse0"); "None" for invalid codes.
std::string_view KeyCodeName(KeyCode key);
// Case-insensitive inverse of KeyCodeName; KeyCode::None when unknown.
KeyCode KeyCodeFromName(std::string_view name);

}  // namespace engine
