#pragma once
// A camera image effect that redraws the picture as pencil hatching. The line spacing is
// set for every instance at once through ChangeWidth.
#include <memory>

#include "engine/math/Vector4.h"
#include "engine/object/Behaviour.h"
#include "engine/object/NotCopied.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace engine {
class RenderTexture;
}

namespace Game::PostEffect {

class PostEffectDrawingCrosshatch : public engine::Behaviour {
public:
    static constexpr const char* kShaderName = "PostEffect/Drawing_Crosshatch";

    const engine::Shader* ScShader = nullptr;
    float timeX = 1;
    engine::Vector4 screenResolution;
    float Width = 2;
    // Read by every instance each frame.
    static inline float ChangeWidth = 0;

    void Start() override;
    void Update() override;
    void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;
    void OnDisable() override;

    // Made from the shader on first use; none without it.
    engine::Material* ScMaterial();

private:
    engine::NotCopied<std::shared_ptr<engine::Material>> scMaterial;
};

}  // namespace Game::PostEffect
