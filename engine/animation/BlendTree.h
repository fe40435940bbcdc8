#pragma once
// Child weights of blend trees over one or two parameters. Pure functions over fixed
// arrays, so an evaluation allocates nothing.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/math/Vector2.h"

namespace engine {

enum class BlendTreeType : int32_t { Simple1D = 0, SimpleDirectional2D = 1, FreeformCartesian2D = 3 };

std::string_view BlendTreeTypeName(BlendTreeType type);
std::optional<BlendTreeType> BlendTreeTypeFromName(std::string_view name);

constexpr int32_t kMaxBlendChildren = 16;

class BlendTree {
public:
    // Thresholds ascending; outside the range the nearest end child takes all.
    static void Weights1D(const float* thresholds, int32_t count, float value, float* weights);
    // Children placed by direction (one may sit at the centre); the point blends the two
    // directions around it and the centre.
    static void WeightsSimpleDirectional(const Vector2* positions, int32_t count, Vector2 point, float* weights);
    // Gradient bands: any layout of points; weights fall off toward every other child.
    static void WeightsFreeformCartesian(const Vector2* positions, int32_t count, Vector2 point, float* weights);
    static void Weights2D(BlendTreeType type, const Vector2* positions, int32_t count, Vector2 point, float* weights);
};

}  // namespace engine
