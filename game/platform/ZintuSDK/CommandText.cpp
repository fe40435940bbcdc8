/*
 * Writes a command as compact JSON in pure ASCII. Build frames the number and the optional text,
 * and AppendString decodes that text code point by code point and escapes it.
 */
#include "game/platform/ZintuSDK/CommandText.h"

#include <fmt/format.h>

namespace Game::ZintuSDK {
namespace {

// Next code point of a UTF-8 text; malformed, overlong and surrogate sequences give U+FFFD
// and consume one byte.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) len = 2, cp = b0 & 0x1F;
    else if ((b0 & 0xF0) == 0xE0) len = 3, cp = b0 & 0x0F;
    else if ((b0 & 0xF8) == 0xF0) len = 4, cp = b0 & 0x07;
    // Length 0 means a stray continuation byte or a lead byte of 0xF8 and up; the other test stops
    // a sequence cut short by the end of the text.
    if (len == 0 || i + size_t(len) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + size_t(k)]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // Bytes C3 A9 give 3, then (3 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Smallest code point for each length, indexed by it: C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += size_t(len);
    return cp;
}

void AppendUnit(std::string& out, uint32_t unit) { fmt::format_to(std::back_inserter(out), "\\u{:04X}", unit); }

}  // namespace

void CommandText::AppendString(std::string& out, std::string_view utf8) {
    out += '"';
    size_t i = 0;
    while (i < utf8.size()) {
        const char32_t cp = NextCodePoint(utf8, i);
        switch (cp) {
            // These continue the outer while loop, so the range tests below are skipped.
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '\t': out += "\\t"; continue;
            case '\b': out += "\\b"; continue;
            case '\f': out += "\\f"; continue;
            default: break;
        }
        if (cp >= 0x20 && cp <= 0x7E) {
            out += char(cp);
        } else if (cp < 0x10000) {
            AppendUnit(out, uint32_t(cp));
        } else {
            const uint32_t v = uint32_t(cp) - 0x10000;
            AppendUnit(out, 0xD800 + (v >> 10));
            AppendUnit(out, 0xDC00 + (v & 0x3FF));
        }
    }
    out += '"';
}

std::string CommandText::Build(int32_t cmd, const std::optional<std::string>& data) {
    std::string out = fmt::format("{{\"cmd\":{},\"data\":", cmd);
    if (data) AppendString(out, *data);
    else out += "null";
    out += '}';
    return out;
}

}  // namespace Game::ZintuSDK
