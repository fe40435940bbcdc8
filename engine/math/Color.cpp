/*
 * Converts colours between sRGB-encoded and linear values through the Mathf curves, and between
 * RGB and HSV. The two HSV functions use the same six hue sectors, so one undoes the other for
 * ordinary saturated colours.
 */
#include "engine/math/Color.h"

#include <cmath>

namespace engine {

Color Color::Linear() const {
    return {Mathf::GammaToLinearSpace(r), Mathf::GammaToLinearSpace(g), Mathf::GammaToLinearSpace(b), a};
}

Color Color::Gamma() const {
    return {Mathf::LinearToGammaSpace(r), Mathf::LinearToGammaSpace(g), Mathf::LinearToGammaSpace(b), a};
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
    Color out{v, v, v, 1.0f};
    // A NaN or infinite hue would reach the int cast below, which is undefined for it.
    if (!std::isfinite(h)) h = 0.0f;
    if (s > 0.0f) {
        // Six sectors round the hue circle; h = 1 wraps to red.
        const float hue = (h - std::floor(h)) * 6.0f;
        // A tiny negative h can round up to hue 6, and the remainder brings it back to sector 0.
        // With h 0.25 and s and v 1, hue is 1.5, sector 1 and f 0.5, giving (0.5, 1, 0).
        const int sector = static_cast<int>(std::floor(hue)) % 6;
        const float f = hue - std::floor(hue);
        const float p = v * (1.0f - s);
        const float q = v * (1.0f - s * f);
        const float t = v * (1.0f - s * (1.0f - f));
        switch (sector) {
            case 0: out = {v, t, p, 1.0f}; break;
            case 1: out = {q, v, p, 1.0f}; break;
            case 2: out = {p, v, t, 1.0f}; break;
            case 3: out = {p, q, v, 1.0f}; break;
            case 4: out = {t, p, v, 1.0f}; break;
            default: out = {v, p, q, 1.0f}; break;
        }
    }
    if (!hdr) {
        out.r = Mathf::Clamp01(out.r);
        out.g = Mathf::Clamp01(out.g);
        out.b = Mathf::Clamp01(out.b);
    }
    return out;
}

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
    const float max = c.MaxColorComponent();
    const float min = Mathf::Min(Mathf::Min(c.r, c.g), c.b);
    const float delta = max - min;
    v = max;
    s = max > 0.0f ? delta / max : 0.0f;
    // Greys have no hue, and delta would be a zero divisor below.
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    float sector;
    if (max == c.r) {
        sector = (c.g - c.b) / delta;
        if (sector < 0.0f) sector += 6.0f;
    } else if (max == c.g) {
        sector = 2.0f + (c.b - c.r) / delta;
    } else {
        sector = 4.0f + (c.r - c.g) / delta;
    }
    h = sector / 6.0f;
    // Adding 6 to a tiny negative sector can round to exactly 6, so h is wrapped to 0.
    if (h >= 1.0f) h -= 1.0f;
}

}  // namespace engine
