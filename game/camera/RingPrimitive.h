#pragma once
// A flat ring mesh, the camera modes' marker of a dead zone around the followed point.
#include <cstdint>

#include "engine/math/Color.h"
#include "engine/object/GameObject.h"

namespace Game::Character::Utils {

class RingPrimitive {
public:
    static constexpr float MaxSize = 100.0f;
    static constexpr int32_t MinSegments = 3;
    static constexpr int32_t MaxSegments = 100;

    // A new object "DebugRing" drawing the ring in the colour, turned 180 degrees about its
    // x axis so that it faces up. radiusA runs along x, radiusB along z.
    static engine::GameObject* Create(float radiusA, float radiusB, float thickness, int32_t segments,
                                      const engine::Color& color);
    // Rebuilds the ring of an object made by Create in place (no allocation once its
    // mesh has held that many segments). An object without a mesh logs an error.
    static void Generate(engine::GameObject* obj, float radiusA, float radiusB, float thickness, int32_t segments);
};

}  // namespace Game::Character::Utils
