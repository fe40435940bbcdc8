/*
 * Draws the camera image through a hatching material and falls back to a plain copy when that
 * material is not available. Start looks up the shader, the first render builds the material from
 * it, and each render then passes on time, line width and source size.
 */
#include "game/camera/PostEffectDrawingCrosshatch.h"

#include "engine/object/Time.h"
#include "engine/platform/Platform.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"

namespace Game::PostEffect {

void PostEffectDrawingCrosshatch::Start() {
    // Each starting instance overwrites the shared width, so the last one to start sets it for
    // all.
    ChangeWidth = Width;
    ScShader = engine::Shader::Find(kShaderName);
    // Every back end here runs image effects, so the effect never has to switch itself off.
}

void PostEffectDrawingCrosshatch::Update() {
    // Outside play the instance keeps its own Width.
    if (engine::Platform::IsPlaying()) Width = ChangeWidth;
}

engine::Material* PostEffectDrawingCrosshatch::ScMaterial() {
    if (!scMaterial && ScShader) {
        auto m = engine::Material::Create(ScShader->Name());
        m->SetName("Crosshatch (not saved)");
        static_cast<std::shared_ptr<engine::Material>&>(scMaterial) = std::move(m);
    }
    return scMaterial.get();
}

void PostEffectDrawingCrosshatch::OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) {
    engine::Material* m = ScShader ? ScMaterial() : nullptr;
    // The plain copy still hands the picture on to destination.
    if (!m || !source) {
        engine::Graphics::Blit(source, destination);
        return;
    }
    timeX += engine::Time::DeltaTime();
    // The restart keeps the shader's time value small.
    if (timeX > 100) timeX = 0;
    screenResolution = engine::Vector4(float(source->Width()), float(source->Height()), 0, 0);
    m->SetFloat(engine::ShaderIds::TimeX(), timeX);
    m->SetFloat(engine::ShaderIds::Distortion(), Width);
    m->SetVector(engine::ShaderIds::ScreenResolution(), screenResolution);
    engine::Graphics::Blit(source, destination, m);
}

// Releases the material; ScMaterial builds a new one if the effect renders again.
void PostEffectDrawingCrosshatch::OnDisable() { static_cast<std::shared_ptr<engine::Material>&>(scMaterial).reset(); }

}  // namespace Game::PostEffect
