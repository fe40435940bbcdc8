/*
 * Holds one process-wide set of drawing settings behind static accessors and turns them into a fog
 * amount and a sun choice. Every getter and setter goes through the same function-local state, so
 * a change is seen by the next reader. Colours and the sky material are returned by reference into
 * that state, so a kept reference also sees later changes.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/object/GameObject.h"

namespace engine {

namespace {
struct State {
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode fogMode = FogMode::Linear;
    float fogStart = 0.0f;
    float fogEnd = 300.0f;
    float fogDensity = 0.01f;
    Color ambient{0.2f, 0.2f, 0.2f, 1.0f};
    float ambientIntensity = 1.0f;
    std::shared_ptr<Material> skybox;
    Handle<Light> sun;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

bool RenderSettings::Fog() { return S().fog; }
void RenderSettings::SetFog(bool on) { S().fog = on; }
const Color& RenderSettings::FogColor() { return S().fogColor; }
void RenderSettings::SetFogColor(const Color& c) { S().fogColor = c; }
FogMode RenderSettings::GetFogMode() { return S().fogMode; }
void RenderSettings::SetFogMode(FogMode m) { S().fogMode = m; }
float RenderSettings::FogStartDistance() { return S().fogStart; }
void RenderSettings::SetFogStartDistance(float d) { S().fogStart = d; }
float RenderSettings::FogEndDistance() { return S().fogEnd; }
void RenderSettings::SetFogEndDistance(float d) { S().fogEnd = d; }
float RenderSettings::FogDensity() { return S().fogDensity; }
void RenderSettings::SetFogDensity(float d) { S().fogDensity = d; }

float RenderSettings::FogFactor(float distance) {
    const State& s = S();
    if (!s.fog) return 0.0f;
    switch (s.fogMode) {
        case FogMode::Linear: {
            const float span = s.fogEnd - s.fogStart;
            // An empty or reversed range would divide by zero or flip the ramp, so it becomes a
            // step: with start and end both 50, distance 49 gives 0 and 50 gives 1.
            if (span <= 0) return distance >= s.fogEnd ? 1.0f : 0.0f;
            // With the default range 0 to 300, distance 75 gives 0.25.
            return std::clamp((distance - s.fogStart) / span, 0.0f, 1.0f);
        }
        case FogMode::Exponential: return 1.0f - std::exp(-s.fogDensity * distance);
        case FogMode::ExponentialSquared: {
            const float d = s.fogDensity * distance;
            // Squaring keeps near fog thinner: at density 0.01 and distance 50 this gives about
            // 0.22, against 0.39 for the plain exponential.
            return 1.0f - std::exp(-d * d);
        }
    }
    return 0.0f;
}

const Color& RenderSettings::AmbientLight() { return S().ambient; }
void RenderSettings::SetAmbientLight(const Color& c) { S().ambient = c; }
float RenderSettings::AmbientIntensity() { return S().ambientIntensity; }
void RenderSettings::SetAmbientIntensity(float v) { S().ambientIntensity = v; }

const std::shared_ptr<Material>& RenderSettings::Skybox() { return S().skybox; }
void RenderSettings::SetSkybox(std::shared_ptr<Material> m) { S().skybox = std::move(m); }

Light* RenderSettings::Sun() {
    // An explicit choice wins while its handle still resolves; otherwise the lights are scanned on
    // each call. The strict comparison lets the first listed light win a tie.
    if (Light* l = S().sun.Get()) return l;
    Light* best = nullptr;
    for (Light* l : Light::AllLights())
        if (l->Type() == LightType::Directional && (!best || l->Intensity() > best->Intensity())) best = l;
    return best;
}
void RenderSettings::SetSun(Light* light) { S().sun = light; }

// Assigns over the state in place, which also drops the shared hold on the sky material and the
// chosen sun.
void RenderSettings::Reset() { S() = State{}; }

}  // namespace engine
