#pragma once
// A colour + depth target that cameras draw into and materials sample. The GPU copy is
// made on first use by a GL renderer; under the null renderer it is only a size.
#include <memory>

#include "engine/render/Texture.h"

namespace engine {

class RenderTexture final : public Texture {
public:
    // depthBits 0, 16 or 24; sizes below 1 are raised to 1 with an error.
    RenderTexture(int32_t width, int32_t height, int32_t depthBits = 24);
    RenderTexture(const RenderTexture& o);

    int32_t Depth() const { return depthBits_; }
    // Changing the size releases the GPU copy (re-made on next use).
    void SetSize(int32_t width, int32_t height);
    bool IsCreated() const { return created_; }
    bool Create();
    void Release();

    // The target that Texture2D::ReadPixels reads (nullptr: the screen).
    static RenderTexture* Active();
    static void SetActive(RenderTexture* rt);

    // Temporary targets, reused by size and depth.
    static std::shared_ptr<RenderTexture> GetTemporary(int32_t width, int32_t height, int32_t depthBits = 24);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt);

private:
    int32_t depthBits_ = 24;
    bool created_ = false;
};

}  // namespace engine
