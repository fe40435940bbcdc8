/*
 * Turns UTF-8 bytes into code points, one per call; i must be below the text's size on entry,
 * since the first byte is read without a check.
 */
#include "engine/platform/Utf8.h"

namespace engine::Utf8 {

uint32_t Decode(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return uint32_t(uint8_t(s[k])); };
    const uint32_t b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int n = 0;
    uint32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) { n = 1; cp = b0 & 0x1F; }
    else if ((b0 & 0xF0) == 0xE0) { n = 2; cp = b0 & 0x0F; }
    else if ((b0 & 0xF8) == 0xF0) { n = 3; cp = b0 & 0x07; }
    else {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= n; ++k) {
        // A missing or wrong continuation byte: what was read so far is one replacement.
        if (i + size_t(k) >= s.size() || (byte(i + size_t(k)) & 0xC0) != 0x80) {
            i += size_t(k);
            return 0xFFFD;
        }
        // Each continuation byte adds six low bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
        cp = (cp << 6) | (byte(i + size_t(k)) & 0x3F);
    }
    i += size_t(n) + 1;
    return cp;
}

}  // namespace engine::Utf8
