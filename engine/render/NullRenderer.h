#pragma once
// Drawing for headless runs: cameras, culling and queries still run in the render
// module; nothing reaches a GPU. Pixel reads fail with an error.
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

class NullRenderer final : public Renderer {
public:
    const char* Name() const override { return "null"; }
    bool IsNull() const override { return true; }
    void BeginFrame(int32_t, int32_t) override { drawCalls_ = 0; }
    void DrawCamera(const CameraFrame& frame) override {
        drawCalls_ += int64_t(frame.opaque ? frame.opaque->Size() : 0) +
                      int64_t(frame.transparent ? frame.transparent->Size() : 0);
    }
    void EndFrame() override {}
    void Blit(const Texture*, RenderTexture*, const Material*) override {}
    bool ReadPixels(RenderTexture*, int32_t, int32_t, int32_t, int32_t, ImageData&) override {
        Log::Error("Reading pixels needs a GL renderer (a window or an offscreen context); none in this run");
        return false;
    }
    void BindScreenTarget() override {}
    int64_t DrawCalls() const override { return drawCalls_; }

private:
    int64_t drawCalls_ = 0;
};

}  // namespace engine
