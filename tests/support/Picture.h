#pragma once
// A picture read back from a PNG the engine wrote, and measures over its regions, for the
// tests that check what a drawn frame shows.
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/math/Vector3.h"

namespace testsupport {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Sum of the channels' distances.
inline int Difference(const Rgb& a, const Rgb& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    // Rows from the top, as the file stores them.
    const uint8_t* At(int x, int y) const { return rgb.data() + (size_t(y) * size_t(w) + size_t(x)) * 3; }
    // Screen pixels (origin bottom-left), clamped to the picture.
    Rgb ScreenAt(float sx, float sy) const {
        const int x = std::clamp(int(sx), 0, w - 1), y = std::clamp(h - 1 - int(sy), 0, h - 1);
        const uint8_t* p = At(x, y);
        return {p[0], p[1], p[2]};
    }
    // Whole-number mean over a square around a screen point, which steadies the edges of
    // rasterised shapes.
    Rgb ScreenAround(const engine::Vector3& s, int r = 2) const {
        int n = 0, tr = 0, tg = 0, tb = 0;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const Rgb c = ScreenAt(s.x + float(dx), s.y + float(dy));
                tr += c.r, tg += c.g, tb += c.b, ++n;
            }
        return {tr / n, tg / n, tb / n};
    }
};

// RGB whatever the file holds; nullopt when it is missing or no PNG.
inline std::optional<Picture> LoadPng(const std::filesystem::path& file) {
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &p.w, &p.h, &channels, 3);
    if (!data) return std::nullopt;
    p.rgb.assign(data, data + size_t(p.w) * size_t(p.h) * 3);
    stbi_image_free(data);
    return p;
}

inline float Luma(const uint8_t* c) { return float(c[0] + c[1] + c[2]) / 3; }

inline bool AnyPixel(int, int, int) { return true; }
// Near-white, as labels and text are drawn.
inline bool TextWhite(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }

// What a region holds: mean colour and brightness, how much the brightness varies, and how
// many pixels a predicate picks.
struct Region {
    float r = 0, g = 0, b = 0, luma = 0;  // means, 0..255
    float lumaSpread = 0;                 // standard deviation of luma
    int hits = 0;                         // pixels the predicate picked
    float share = 0;                      // hits over all pixels
};

// Over [x0, x1) x [y0, y1) in pixels, top-left origin. The predicate takes a pixel's
// (r, g, b), or its (x, y) where it looks at the neighbours.
template <typename Pred>
Region Measure(const Picture& p, int x0, int y0, int x1, int y1, Pred pred) {
    Region s;
    double r = 0, g = 0, b = 0, sum = 0, sum2 = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* c = p.At(x, y);
            if constexpr (std::is_invocable_r_v<bool, Pred, int, int, int>)
                s.hits += pred(int(c[0]), int(c[1]), int(c[2])) ? 1 : 0;
            else
                s.hits += pred(x, y) ? 1 : 0;
            const double l = (c[0] + c[1] + c[2]) / 3.0;
            r += c[0], g += c[1], b += c[2];
            sum += l;
            sum2 += l * l;
            ++n;
        }
    if (n == 0) return s;
    s.r = float(r / n), s.g = float(g / n), s.b = float(b / n);
    s.luma = float(sum / n);
    s.lumaSpread = float(std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n))));
    s.share = float(s.hits) / float(n);
    return s;
}

inline Region Measure(const Picture& p, int x0, int y0, int x1, int y1) { return Measure(p, x0, y0, x1, y1, AnyPixel); }

// Over a region given as fractions of the picture's width and height, top-left origin.
template <typename Pred>
Region MeasurePart(const Picture& p, float x0, float y0, float x1, float y1, Pred pred) {
    return Measure(p, int(x0 * float(p.w)), int(y0 * float(p.h)), int(x1 * float(p.w)), int(y1 * float(p.h)), pred);
}

inline Region MeasurePart(const Picture& p, float x0, float y0, float x1, float y1) {
    return MeasurePart(p, x0, y0, x1, y1, AnyPixel);
}

}  // namespace testsupport
