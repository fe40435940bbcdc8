/*
 * Keeps the size, depth and created flag of drawable textures, plus two process-wide items: the
 * active target and a pool of temporaries. The pool shares ownership of its entries, so a returned
 * texture stays alive for the next request of the same size and depth.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <vector>

#include "engine/platform/Log.h"

namespace engine {

namespace {
RenderTexture*& ActiveTarget() {
    static RenderTexture* active = nullptr;
    return active;
}
struct TemporaryEntry {
    std::shared_ptr<RenderTexture> rt;
    bool inUse;
};
std::vector<TemporaryEntry>& Temporaries() {
    static std::vector<TemporaryEntry> pool;
    return pool;
}
int32_t AtLeastOne(int32_t v) {
    if (v >= 1) return v;
    Log::Errorf("RenderTexture: size {} is below 1; using 1", v);
    return 1;
}
}  // namespace

RenderTexture::RenderTexture(int32_t width, int32_t height, int32_t depthBits) : Texture(Kind::RenderTexture) {
    width_ = AtLeastOne(width);
    height_ = AtLeastOne(height);
    // Rounds up to a supported depth and caps at 24: 12 becomes 16, 32 becomes 24, and negatives
    // become 0.
    depthBits_ = depthBits <= 0 ? 0 : depthBits <= 16 ? 16 : 24;
    wrap_ = TextureWrapMode::Clamp;
}

RenderTexture::RenderTexture(const RenderTexture& o) : Texture(o), depthBits_(o.depthBits_) {}

void RenderTexture::SetSize(int32_t width, int32_t height) {
    width_ = AtLeastOne(width);
    height_ = AtLeastOne(height);
    ++version_;
}

bool RenderTexture::Create() {
    created_ = true;
    return true;
}

void RenderTexture::Release() {
    created_ = false;
    GpuResourceRegistry::Release(GpuAssetKind::Texture, gpu_);
    gpu_ = GpuSlot{};
    // The active target is a plain pointer without ownership, so a released texture must not stay
    // selected; null selects the screen.
    if (ActiveTarget() == this) ActiveTarget() = nullptr;
}

RenderTexture* RenderTexture::Active() { return ActiveTarget(); }
void RenderTexture::SetActive(RenderTexture* rt) { ActiveTarget() = rt; }

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depthBits) {
    for (TemporaryEntry& e : Temporaries())
        if (!e.inUse && e.rt->Width() == width && e.rt->Height() == height && e.rt->Depth() == depthBits) {
            e.inUse = true;
            return e.rt;
        }
    auto rt = std::make_shared<RenderTexture>(width, height, depthBits);
    Temporaries().push_back({rt, true});
    return rt;
}

// Marks the entry idle without freeing it, so the caller must stop drawing into it. A texture that
// is not from the pool is ignored.
void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt) {
    for (TemporaryEntry& e : Temporaries())
        if (e.rt == rt) e.inUse = false;
}

}  // namespace engine
