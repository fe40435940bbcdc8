/*
 * A plain value type whose channels are never clamped by its arithmetic, so sums and scaled
 * colours may leave 0..1. Operators build new values channel by channel, and the compound forms
 * assign that result back. Equality borrows the Vector4 comparison through the implicit
 * conversion.
 */
#pragma once
// Linear RGBA colour with float channels (usually 0..1, HDR values allowed).
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector4.h"

namespace engine {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    // Alpha defaults to opaque here, while a default-constructed colour is fully transparent
    // black.
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    // Explicit, so a vector does not turn into a colour unnoticed; the way back is implicit.
    constexpr explicit Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    constexpr operator Vector4() const { return {r, g, b, a}; }

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    // A warmer yellow than pure (1, 1, 0) reads better on screen.
    static constexpr Color Yellow() { return {1.0f, 0.92f, 0.016f, 1.0f}; }
    static constexpr Color Cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static constexpr Color Grey() { return Gray(); }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    // A bad index is reported and yields r, so writing through it changes the red channel.
    float& operator[](int i) {
        switch (i) {
            case 0: return r;
            case 1: return g;
            case 2: return b;
            case 3: return a;
            default: detail::ReportBadIndex("Color", i); return r;
        }
    }
    // Reuses the switch above; the cast is only for reading, since the channel is returned by
    // value.
    float operator[](int i) const { return const_cast<Color&>(*this)[i]; }

    // Alpha takes part as well: Red() + Blue() is (1, 0, 1, 2).
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    // Channel-wise tint; multiplying by White() leaves the colour unchanged.
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
    friend constexpr Color operator*(float s, const Color& c) { return c * s; }
    Color& operator+=(const Color& o) { return *this = *this + o; }
    Color& operator-=(const Color& o) { return *this = *this - o; }
    Color& operator*=(const Color& o) { return *this = *this * o; }
    Color& operator*=(float s) { return *this = *this * s; }
    // Same tolerance as vectors: the RGBA difference is shorter than 1e-5.
    bool operator==(const Color& o) const { return Vector4(*this) == Vector4(o); }

    static constexpr Color Lerp(const Color& x, const Color& y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
    // A t outside 0..1 extrapolates: from 0 to 1 at t = 1.5 a channel gives 1.5.
    static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }

    // Perceived brightness (Rec. 601 weights).
    constexpr float Grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    // Alpha is ignored. RGBToHSV uses this as the value.
    constexpr float MaxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }
    // sRGB-encoded to linear and back; alpha unchanged.
    Color Linear() const;
    // Inverse of Linear up to rounding; a linear 0.5 encodes to about 0.735.
    Color Gamma() const;

    // Hue, saturation and value in [0, 1]. Without hdr the result is clamped to [0, 1].
    static Color HSVToRGB(float h, float s, float v, bool hdr = true);
    // Alpha is dropped. Black gives zero for all three outputs, and a grey gives hue and
    // saturation 0. An HDR channel above 1 carries through to v.
    static void RGBToHSV(const Color& rgb, float& h, float& s, float& v);

    std::string ToString(int decimals = 3) const;

    // The decltype return type removes this overload for streams that cannot take a std::string,
    // and the template spares the header a stream include.
    template <class OStream>
    friend auto operator<<(OStream& os, const Color& c) -> decltype(os << std::string()) { return os << c.ToString(); }
};

}  // namespace engine
