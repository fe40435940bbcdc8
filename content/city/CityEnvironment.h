#pragma once
// The city's daylight: a sky gradient, haze that fades the far blocks into the horizon,
// ambient light and a low sun that casts soft shadows.
#include "engine/math/Color.h"

namespace engine {
class Light;
}

namespace Content {

class CityEnvironment {
public:
    static constexpr engine::Color kHorizon{0.78f, 0.84f, 0.90f, 1.0f};
    static constexpr float kFogStart = 260.0f;
    static constexpr float kFogEnd = 1400.0f;

    // Sets the scene-wide drawing settings and makes the sun object ("Directional Light").
    static engine::Light* Apply();
};

}  // namespace Content
