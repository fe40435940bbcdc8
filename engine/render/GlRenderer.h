#pragma once
// Drawing with OpenGL 3.3 core through the context the window back end made current.
// Meshes and textures are uploaded when first drawn after a change; shader variants are
// compiled on first use. The screen is the window's framebuffer, or an offscreen target
// when there is no visible window.
#include <memory>
#include <string>

#include "engine/render/Renderer.h"

namespace engine {

class GlRenderer final : public Renderer {
public:
    explicit GlRenderer(bool offscreenScreen);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    const char* Name() const override { return "opengl"; }
    bool IsNull() const override { return false; }
    void BeginFrame(int32_t screenWidth, int32_t screenHeight) override;
    void DrawCamera(const CameraFrame& frame) override;
    void EndFrame() override;
    void Blit(const Texture* source, RenderTexture* dest, const Material* material) override;
    bool ReadPixels(RenderTexture* source, int32_t x, int32_t y, int32_t width, int32_t height,
                    ImageData& out) override;
    void BindScreenTarget() override;
    int64_t DrawCalls() const override;

    // Draws "the screen" into a temporary target of another size (super-sized captures).
    void PushScreenOverride(int32_t width, int32_t height);
    void PopScreenOverride();

    // GL_VERSION and GL_RENDERER.
    std::string DeviceDescription() const;

    struct Impl;  // GL state, defined beside the implementation

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
