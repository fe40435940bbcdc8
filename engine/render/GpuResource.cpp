/*
 * Holds one process-wide release callback, tagged with its renderer's id, so a dying asset can
 * have its GPU copy freed.
 */
#include "engine/render/GpuResource.h"

#include <atomic>

namespace engine {

namespace {
struct Releaser {
    uint32_t rendererId = 0;
    void* owner = nullptr;
    GpuResourceRegistry::ReleaseFn fn = nullptr;
};
Releaser& Current() {
    static Releaser r;
    return r;
}
}  // namespace

void GpuResourceRegistry::SetReleaser(uint32_t rendererId, void* owner, ReleaseFn fn) {
    Current() = Releaser{rendererId, owner, fn};
}

void GpuResourceRegistry::ClearReleaser(uint32_t rendererId) {
    if (Current().rendererId == rendererId) Current() = Releaser{};
}

void GpuResourceRegistry::Release(GpuAssetKind kind, const GpuSlot& slot) {
    const Releaser& r = Current();
    // A slot from another renderer is skipped, as its index means nothing to this one.
    if (slot.rendererId == 0 || slot.rendererId != r.rendererId || !r.fn) return;
    r.fn(r.owner, kind, slot);
}

uint32_t GpuResourceRegistry::NewRendererId() {
    // Starts at 1 because 0 marks a slot as not uploaded.
    static std::atomic<uint32_t> next{1};
    return next++;
}

}  // namespace engine
