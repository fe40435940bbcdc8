#pragma once
// A light. The directional sun (RenderSettings::Sun(), or the brightest directional light)
// lights "Standard" materials and can cast a shadow map; point lights add falloff lighting.
#include <span>

#include "engine/math/Color.h"
#include "engine/object/Behaviour.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light final : public Behaviour {
public:
    Light() = default;
    Light(const Light&) = default;

    LightType Type() const { return type_; }
    void SetType(LightType t) { type_ = t; }
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    float Intensity() const { return intensity_; }
    void SetIntensity(float v) { intensity_ = v; }
    float Range() const { return range_; }
    void SetRange(float v) { range_ = v; }
    float SpotAngle() const { return spotAngle_; }
    void SetSpotAngle(float v) { spotAngle_ = v; }
    LightShadows Shadows() const { return shadows_; }
    void SetShadows(LightShadows s) { shadows_ = s; }
    float ShadowStrength() const { return shadowStrength_; }
    void SetShadowStrength(float v) { shadowStrength_ = v; }
    float ShadowBias() const { return shadowBias_; }
    void SetShadowBias(float v) { shadowBias_ = v; }
    int32_t CullingMask() const { return cullingMask_; }
    void SetCullingMask(int32_t m) { cullingMask_ = m; }

    // Enabled lights on active objects, in the order they were enabled.
    static std::span<Light* const> AllLights();

    void OnEnable() override;
    void OnDisable() override;

private:
    LightType type_ = LightType::Point;
    Color color_ = Color::White();
    float intensity_ = 1.0f;
    float range_ = 10.0f;
    float spotAngle_ = 30.0f;
    LightShadows shadows_ = LightShadows::None;
    float shadowStrength_ = 1.0f;
    float shadowBias_ = 0.05f;
    int32_t cullingMask_ = -1;
};

}  // namespace engine
