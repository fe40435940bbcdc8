/*
 * Packs a colour into four bytes and converts implicitly to and from Color, so either type can be
 * passed where the other is expected. Going to bytes rounds, while blending two byte colours
 * truncates.
 */
#pragma once
// RGBA colour with one byte per channel (vertex colours, pixels).
#include <cstdint>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Mathf.h"

namespace engine {

struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Channels are clamped to [0, 1] and rounded to the nearest byte.
    Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
    // Dividing by 255 maps 255 to exactly 1, and converting back restores the same byte.
    constexpr operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

    uint8_t& operator[](int i) {
        switch (i) {
            case 0: return r;
            case 1: return g;
            case 2: return b;
            case 3: return a;
            // As in Color, a bad index is reported and falls back to r, for writes too.
            default: detail::ReportBadIndex("Color32", i); return r;
        }
    }
    uint8_t operator[](int i) const { return const_cast<Color32&>(*this)[i]; }

    // Exact byte comparison, unlike the tolerance in Color.
    constexpr bool operator==(const Color32& o) const = default;

    static Color32 Lerp(const Color32& x, const Color32& y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
    static Color32 LerpUnclamped(const Color32& x, const Color32& y, float t) {
        auto mix = [t](uint8_t p, uint8_t q) {
            // The subtraction is done in int, so q below p gives a proper negative step. The clamp
            // keeps an extrapolated value within what a byte can hold before the cast.
            const float v = Mathf::Clamp(p + (q - p) * t, 0.0f, 255.0f);
            // Drops the fraction: halfway from 0 to 255 is 127.5 and gives 127, while ToByte(0.5f)
            // gives 128.
            return static_cast<uint8_t>(v);
        };
        return {mix(x.r, y.r), mix(x.g, y.g), mix(x.b, y.b), mix(x.a, y.a)};
    }

    std::string ToString() const;

    template <class OStream>
    friend auto operator<<(OStream& os, const Color32& c) -> decltype(os << std::string()) { return os << c.ToString(); }

private:
    // NaN passes through Clamp01, and RoundToInt turns it into 0.
    static uint8_t ToByte(float f) { return static_cast<uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(f) * 255.0f)); }
};

}  // namespace engine
