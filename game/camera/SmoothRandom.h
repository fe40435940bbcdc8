#pragma once
// Gradient noise and its fractal sums, the smooth random source of the shake effects.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Vector3.h"

namespace Game::Character::CameraEffects {

class Perlin {
public:
    explicit Perlin(uint32_t seed);
    float Noise(float x, float y) const;

private:
    static constexpr int32_t B = 256, BM = 255, N = 4096;
    std::array<int32_t, B + B + 2> p{};
    std::array<std::array<float, 2>, B + B + 2> g2{};
};

class FractalNoise {
public:
    FractalNoise(float inH, float inLacunarity, float inOctaves, std::shared_ptr<Perlin> noise = nullptr);
    float HybridMultifractal(float x, float y, float offset) const;

private:
    std::shared_ptr<Perlin> m_Noise;
    std::vector<float> m_Exponent;
    int32_t m_IntOctaves;
    float m_Octaves, m_Lacunarity;
};

class SmoothRandom {
public:
    static engine::Vector3 GetVector3(float speed);
    static float Get(float speed);
    static FractalNoise& Get();
    // Rebuilds the shared noise from a seed (tests; the game seeds it once from the device).
    static void Seed(uint32_t seed);

private:
    static std::unique_ptr<FractalNoise> s_Noise;
};

}  // namespace Game::Character::CameraEffects
