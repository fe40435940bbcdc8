/*
 * Converts between key codes and their names through one table indexed by the numeric value of
 * KeyCode. KeyCodeName reads it directly, and KeyCodeFromName searches it without regard to case.
 */
#include "engine/input/KeyCode.h"

#include <array>

namespace engine {
namespace {

// Must follow the order of the KeyCode enumerators exactly: "A" is at 1, "Alpha0" at 27. A new key
// has to go into both at the same position, or the names after it shift.
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
    "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z", "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6",
    "Alpha7", "Alpha8", "Alpha9", "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "Space", "Return",
    "Escape", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp", "PageDown", "LeftShift",
    "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt", "F1", "F2", "F3", "F4", "F5", "F6",
    "F7", "F8", "F9", "F10", "F11", "F12", "Minus", "Equals", "LeftBracket", "RightBracket", "Semicolon",
    "Quote", "Comma", "Period", "Slash", "Backslash", "BackQuote", "KeypadEnter", "Mouse0", "Mouse1",
    "Mouse2",
};

// Folds only ASCII letters, so the result does not depend on the locale.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::string_view KeyCodeName(KeyCode key) {
    return IsValidKeyCode(key) ? kNames[static_cast<std::size_t>(key)] : kNames[0];
}

KeyCode KeyCodeFromName(std::string_view name) {
    // Starts at 1, past "None", so that word gives the same result as an unknown name.
    for (int32_t i = 1; i < kKeyCodeCount; ++i) {
        if (EqualsIgnoreCase(kNames[static_cast<std::size_t>(i)], name)) return static_cast<KeyCode>(i);
    }
    return KeyCode::None;
}

}  // namespace engine
