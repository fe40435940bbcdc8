/*
 * Spreads a 32-bit seed over four state words and turns raw 32-bit draws into integers, floats,
 * points, rotations and colours. Each sampler gets its bits from NextUInt, directly or through
 * Value and Range, and NextUInt advances state_, so a result depends on the calls made before it
 * as well as on the seed. Adding or reordering draws therefore changes everything later in the
 * same stream. The point and rotation samplers redraw until a candidate fits, so they use a
 * varying number of draws.
 */
#include "engine/math/Random.h"

#include <cmath>

#include "engine/platform/Log.h"

namespace engine {

namespace {

// SplitMix32 spreads a small seed over the whole state.
uint32_t SplitMix32(uint32_t& x) {
    uint32_t z = (x += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}

// k must lie in 1..31, because k = 0 would shift by 32, which is undefined for a 32-bit value.
constexpr uint32_t Rotl(uint32_t v, int k) { return (v << k) | (v >> (32 - k)); }

}  // namespace

void RandomStream::InitState(uint32_t seed) {
    // SplitMix32 advances x through its reference, so the four words come from four different
    // inputs even with seed 0.
    uint32_t x = seed;
    state_.s0 = SplitMix32(x);
    state_.s1 = SplitMix32(x);
    state_.s2 = SplitMix32(x);
    state_.s3 = SplitMix32(x);
    if (state_ == RandomState{}) state_.s0 = 1;
}

void RandomStream::SetState(const RandomState& state) {
    if (state == RandomState{}) {
        Log::Error("RandomStream::SetState: an all-zero state is invalid; reseeding with 0");
        InitState(0);
        return;
    }
    state_ = state;
}

// xoshiro128**
uint32_t RandomStream::NextUInt() {
    const uint32_t result = Rotl(state_.s1 * 5u, 7) * 9u;
    const uint32_t t = state_.s1 << 9;
    state_.s2 ^= state_.s0;
    state_.s3 ^= state_.s1;
    state_.s1 ^= state_.s2;
    state_.s0 ^= state_.s3;
    state_.s2 ^= t;
    state_.s3 = Rotl(state_.s3, 11);
    return result;
}

int32_t RandomStream::Range(int32_t min, int32_t maxExclusive) {
    if (maxExclusive <= min) return min;
    // The subtraction is done in 64 bits because the full int32_t range spans 4294967295, which
    // overflows int32_t.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - min);
    // Multiply-shift with rejection of the short tail keeps every value equally likely.
    uint64_t m = static_cast<uint64_t>(NextUInt()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        // This is 2^32 mod span, computed in 32 bits. For span 6 it is 4, so low values 0..3 are
        // redrawn and the remaining draws divide evenly by six. It is less than span, so the outer
        // test can skip the costly modulo.
        const uint32_t threshold = static_cast<uint32_t>(-span) % span;
        while (low < threshold) {
            m = static_cast<uint64_t>(NextUInt()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int32_t>(static_cast<int64_t>(min) + static_cast<int64_t>(m >> 32));
}

float RandomStream::Value() {
    // 24 bits over 2^24 - 1 steps, so 0 and 1 are both reachable and exact.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float RandomStream::Range(float min, float maxInclusive) {
    const float t = Value();
    // Weighted form lands exactly on either end at t = 0 and t = 1.
    const float v = min * (1.0f - t) + maxInclusive * t;
    // Rounding can push the sum slightly outside the ends. Min and Max order the bounds, so min
    // may exceed maxInclusive.
    return Mathf::Clamp(v, Mathf::Min(min, maxInclusive), Mathf::Max(min, maxInclusive));
}

Vector3 RandomStream::InsideUnitSphere() {
    // Rejection from the cube: plain arithmetic, so identical everywhere.
    for (;;) {
        // Braces evaluate left to right, which fixes which draw feeds x, y and z.
        const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vector2 RandomStream::InsideUnitCircle() {
    for (;;) {
        const Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 RandomStream::OnUnitSphere() {
    for (;;) {
        const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        const float sq = p.SqrMagnitude();
        // The lower bound keeps the division away from tiny lengths, whose directions would be
        // coarse.
        if (sq <= 1.0f && sq > 1e-4f) return p / std::sqrt(sq);
    }
}

Quaternion RandomStream::Rotation() {
    // A point uniform in the 4-D ball, pushed to its surface, is a uniform rotation.
    for (;;) {
        const Quaternion q{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        const float sq = Quaternion::Dot(q, q);
        if (sq <= 1.0f && sq > 1e-4f) return Quaternion::Normalize(q);
    }
}

Color RandomStream::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                             float valueMax, float alphaMin, float alphaMax) {
    // Separate statements fix the draw order, and alpha uses a draw even when its range is a
    // single value.
    const float h = Range(hueMin, hueMax);
    const float s = Range(saturationMin, saturationMax);
    const float v = Range(valueMin, valueMax);
    Color c = Color::HSVToRGB(h, s, v, true);
    c.a = Range(alphaMin, alphaMax);
    return c;
}

RandomStream& Random::Global() {
    static RandomStream stream(0);
    return stream;
}

}  // namespace engine
