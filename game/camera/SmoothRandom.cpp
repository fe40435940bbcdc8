/*
 * Turns the clock into smoothly wandering values. Perlin builds shuffled gradient tables once and
 * interpolates between them, FractalNoise sums that noise over rising frequencies, and
 * SmoothRandom samples the sum at points that move with time. Its callers share one FractalNoise,
 * made on first use or by Seed(), so equal speeds asked for at the same time give equal values.
 */
#include "game/camera/SmoothRandom.h"

#include <cmath>
#include <random>

#include "engine/object/Time.h"

namespace Game::Character::CameraEffects {

std::unique_ptr<FractalNoise> SmoothRandom::s_Noise;

Perlin::Perlin(uint32_t seed) {
    std::mt19937 rng(seed);
    auto rnd = [&](int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
    for (int32_t i = 0; i < B; ++i) {
        p[static_cast<size_t>(i)] = i;
        auto& g = g2[static_cast<size_t>(i)];
        // Components run from -1 to 255/256. A zero pair stays zero, since normalising it would
        // divide by zero.
        g[0] = static_cast<float>(rnd(B + B) - B) / B;
        g[1] = static_cast<float>(rnd(B + B) - B) / B;
        const float len = std::sqrt(g[0] * g[0] + g[1] * g[1]);
        if (len > 0) {
            g[0] /= len;
            g[1] /= len;
        }
    }
    for (int32_t i = B - 1; i > 0; --i) std::swap(p[static_cast<size_t>(i)], p[static_cast<size_t>(rnd(B))]);
    // The tables repeat after B entries so that a sum such as p[bx0] + by0, at most 255 + 255 =
    // 510, needs no further wrap.
    for (int32_t i = 0; i < B + 2; ++i) {
        p[static_cast<size_t>(B + i)] = p[static_cast<size_t>(i)];
        g2[static_cast<size_t>(B + i)] = g2[static_cast<size_t>(i)];
    }
}

float Perlin::Noise(float x, float y) const {
    auto setup = [](float v, int32_t& b0, int32_t& b1, float& r0, float& r1) {
        // Adding N keeps t positive for inputs above -4096, where truncation equals floor: v =
        // -0.25 gives t = 4095.75, cell 255, r0 = 0.75 and r1 = -0.25.
        const float t = v + N;
        b0 = static_cast<int32_t>(t) & BM;
        b1 = (b0 + 1) & BM;
        r0 = t - static_cast<float>(static_cast<int32_t>(t));
        r1 = r0 - 1;
    };
    auto sCurve = [](float t) { return t * t * (3 - 2 * t); };
    auto lerp = [](float t, float a, float b) { return a + t * (b - a); };
    int32_t bx0, bx1, by0, by1;
    float rx0, rx1, ry0, ry1;
    setup(x, bx0, bx1, rx0, rx1);
    setup(y, by0, by1, ry0, ry1);
    const int32_t i = p[static_cast<size_t>(bx0)], j = p[static_cast<size_t>(bx1)];
    const int32_t b00 = p[static_cast<size_t>(i + by0)], b10 = p[static_cast<size_t>(j + by0)];
    const int32_t b01 = p[static_cast<size_t>(i + by1)], b11 = p[static_cast<size_t>(j + by1)];
    const float sx = sCurve(rx0), sy = sCurve(ry0);
    auto at = [&](int32_t b, float rx, float ry) {
        const auto& q = g2[static_cast<size_t>(b)];
        return rx * q[0] + ry * q[1];
    };
    const float a = lerp(sx, at(b00, rx0, ry0), at(b10, rx1, ry0));
    const float b = lerp(sx, at(b01, rx0, ry1), at(b11, rx1, ry1));
    return lerp(sy, a, b);
}

FractalNoise::FractalNoise(float inH, float inLacunarity, float inOctaves, std::shared_ptr<Perlin> noise)
    : m_Noise(noise ? std::move(noise) : std::make_shared<Perlin>(std::random_device{}())),
      m_IntOctaves(static_cast<int32_t>(inOctaves)), m_Octaves(inOctaves), m_Lacunarity(inLacunarity) {
    // One entry more than the whole octaves, because the fractional octave reads index
    // m_IntOctaves after the loop: 8.36 octaves need entries 0 to 8.
    m_Exponent.assign(static_cast<size_t>(m_IntOctaves + 1), std::pow(m_Lacunarity, -inH));
}

float FractalNoise::HybridMultifractal(float x, float y, float offset) const {
    float result = (m_Noise->Noise(x, y) + offset) * m_Exponent[0];
    float weight = result;
    x *= m_Lacunarity;
    y *= m_Lacunarity;
    int32_t i = 1;
    for (; i < m_IntOctaves; ++i) {
        // The weight is a running product of the octaves so far, so detail fades where the coarse
        // noise is low; the cap keeps high values from amplifying it.
        if (weight > 1) weight = 1;
        const float signal = (m_Noise->Noise(x, y) + offset) * m_Exponent[static_cast<size_t>(i)];
        weight *= signal;
        result += weight;
        x *= m_Lacunarity;
        y *= m_Lacunarity;
    }
    result += (m_Octaves - static_cast<float>(m_IntOctaves)) * m_Noise->Noise(x, y) *
              m_Exponent[static_cast<size_t>(i)];
    return result;
}

FractalNoise& SmoothRandom::Get() {
    if (!s_Noise) s_Noise = std::make_unique<FractalNoise>(1.27f, 2.04f, 8.36f);
    return *s_Noise;
}

void SmoothRandom::Seed(uint32_t seed) {
    // Replaces the shared object, so a reference obtained from Get() before this call is no longer
    // valid.
    s_Noise = std::make_unique<FractalNoise>(1.27f, 2.04f, 8.36f, std::make_shared<Perlin>(seed));
}

engine::Vector3 SmoothRandom::GetVector3(float speed) {
    const float x = engine::Time::GetTime() * 0.01f * speed;
    FractalNoise& n = Get();
    // Different fixed y rows give the axes separate curves from the same x, which is 0.5 at time
    // 10 and speed 5.
    return engine::Vector3(n.HybridMultifractal(x, 15.73f, 0), n.HybridMultifractal(x, 63.94f, 0),
                           n.HybridMultifractal(x, 0.2f, 0));
}

float SmoothRandom::Get(float speed) {
    return Get().HybridMultifractal(engine::Time::GetTime() * speed * 0.0001f, 15.7f, 0.65f);
}

}  // namespace Game::Character::CameraEffects
