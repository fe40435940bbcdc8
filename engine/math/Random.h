#pragma once
// Seeded pseudo-random numbers that repeat exactly on every platform (own generator, no std distributions).
// RandomStream is a self-contained generator; content generation and engine internals own one each.
// Random is the global stream game code draws from; tests reseed it with Random::InitState(seed).
#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// Complete generator state; restoring it replays the same sequence.
struct RandomState {
    uint32_t s0 = 0;
    uint32_t s1 = 0;
    uint32_t s2 = 0;
    uint32_t s3 = 0;
    constexpr bool operator==(const RandomState&) const = default;
};

class RandomStream {
public:
    explicit RandomStream(uint32_t seed = 0) { InitState(seed); }

    void InitState(uint32_t seed);
    RandomState State() const { return state_; }
    // An all-zero state would stick at zero; it logs an error and reseeds with 0 instead.
    void SetState(const RandomState& state);

    // Next raw 32 bits.
    uint32_t NextUInt();
    // Uniform in [min, maxExclusive); returns min when maxExclusive <= min.
    int32_t Range(int32_t min, int32_t maxExclusive);
    // Uniform in [min, maxInclusive]; both ends can come out.
    float Range(float min, float maxInclusive);
    // Uniform in [0, 1], both ends included.
    float Value();

    Vector3 InsideUnitSphere();
    Vector2 InsideUnitCircle();
    Vector3 OnUnitSphere();
    // Uniformly distributed rotation.
    Quaternion Rotation();
    // Hue, saturation, value and alpha each drawn from its range.
    Color ColorHSV(float hueMin = 0.0f, float hueMax = 1.0f, float saturationMin = 0.0f, float saturationMax = 1.0f,
                   float valueMin = 0.0f, float valueMax = 1.0f, float alphaMin = 1.0f, float alphaMax = 1.0f);

private:
    RandomState state_;
};

class Random {
public:
    Random() = delete;

    // The one global stream (main thread only).
    static RandomStream& Global();

    static void InitState(uint32_t seed) { Global().InitState(seed); }
    static RandomState State() { return Global().State(); }
    static void SetState(const RandomState& state) { Global().SetState(state); }

    static int32_t Range(int32_t min, int32_t maxExclusive) { return Global().Range(min, maxExclusive); }
    static float Range(float min, float maxInclusive) { return Global().Range(min, maxInclusive); }
    static float Value() { return Global().Value(); }
    static Vector3 InsideUnitSphere() { return Global().InsideUnitSphere(); }
    static Vector2 InsideUnitCircle() { return Global().InsideUnitCircle(); }
    static Vector3 OnUnitSphere() { return Global().OnUnitSphere(); }
    static Quaternion Rotation() { return Global().Rotation(); }
    static Color ColorHSV(float hueMin = 0.0f, float hueMax = 1.0f, float saturationMin = 0.0f,
                          float saturationMax = 1.0f, float valueMin = 0.0f, float valueMax = 1.0f,
                          float alphaMin = 1.0f, float alphaMax = 1.0f) {
        return Global().ColorHSV(hueMin, hueMax, saturationMin, saturationMax, valueMin, valueMax, alphaMin, alphaMax);
    }
};

}  // namespace engine
