/*
 * Sets the scene-wide sky, fog and ambient light and adds one directional light, which it
 * registers as the sun and returns. The sky and the fog share one horizon colour, so distant
 * geometry fades into the sky behind it. Each call creates another light object, so call it once
 * per scene.
 */
#include "content/city/CityEnvironment.h"

#include "engine/object/Objects.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"

namespace Content {

engine::Light* CityEnvironment::Apply() {
    using engine::Color;
    using engine::RenderSettings;
    auto sky = engine::Material::Create("Skybox/Procedural");
    sky->SetName("Sky");
    sky->SetColor("_SkyTint", Color(0.38f, 0.60f, 0.93f));
    sky->SetColor("_HorizonColor", kHorizon);
    // Below the horizon the sky shows past the far plane; it matches the haze there.
    sky->SetColor("_GroundColor", kHorizon);
    sky->SetFloat("_Exposure", 1.0f);
    RenderSettings::SetSkybox(sky);
    RenderSettings::SetFog(true);
    RenderSettings::SetFogMode(engine::FogMode::Linear);
    RenderSettings::SetFogColor(kHorizon);
    // Linear fog: nothing is hazed up to 260 m, half at 830 m, everything from 1400 m.
    RenderSettings::SetFogStartDistance(kFogStart);
    RenderSettings::SetFogEndDistance(kFogEnd);
    RenderSettings::SetAmbientLight(Color(0.46f, 0.50f, 0.58f));

    engine::GameObject* sun = engine::GameObject::Create("Directional Light");
    sun->GetTransform()->SetRotation(engine::Quaternion::Euler(50.0f, -35.0f, 0.0f));
    auto* light = sun->AddComponent<engine::Light>();
    light->SetType(engine::LightType::Directional);
    light->SetColor(Color(1.0f, 0.95f, 0.86f));
    light->SetIntensity(1.1f);
    light->SetShadows(engine::LightShadows::Soft);
    light->SetShadowStrength(0.75f);
    RenderSettings::SetSun(light);
    return light;
}

}  // namespace Content
