#pragma once
// Scene-wide drawing settings: fog, ambient light, the sky material and the sun. Reset to
// defaults when an engine starts.
#include <memory>

#include "engine/math/Color.h"
#include "engine/object/Handle.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"

namespace engine {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

class RenderSettings {
public:
    static bool Fog();
    static void SetFog(bool on);
    static const Color& FogColor();
    static void SetFogColor(const Color& c);
    static FogMode GetFogMode();
    static void SetFogMode(FogMode m);
    static float FogStartDistance();
    static void SetFogStartDistance(float d);
    static float FogEndDistance();
    static void SetFogEndDistance(float d);
    static float FogDensity();
    static void SetFogDensity(float d);
    // Fog amount (0 none, 1 full) at a view distance.
    static float FogFactor(float distance);

    static const Color& AmbientLight();
    static void SetAmbientLight(const Color& c);
    static float AmbientIntensity();
    static void SetAmbientIntensity(float v);

    // nullptr: cameras clearing to the sky draw their background colour instead.
    static const std::shared_ptr<Material>& Skybox();
    static void SetSkybox(std::shared_ptr<Material> m);

    // The light that acts as the sun; when unset, the brightest enabled directional light.
    static Light* Sun();
    static void SetSun(Light* light);

    static void Reset();
};

}  // namespace engine
