#pragma once
// Where a CPU-side asset lives on the GPU: a slot in one renderer instance, invalid for any
// other (assets outlive renderers: built-in meshes persist across engines).
#include <cstdint>

namespace engine {

struct GpuSlot {
    uint32_t rendererId = 0;  // 0: not uploaded
    int32_t index = -1;
    uint64_t uploadedVersion = 0;
};

enum class GpuAssetKind : uint8_t { Mesh, Texture };

// The live renderer frees the asset's GPU copy when the asset dies.
class GpuResourceRegistry {
public:
    using ReleaseFn = void (*)(void* owner, GpuAssetKind kind, const GpuSlot& slot);
    static void SetReleaser(uint32_t rendererId, void* owner, ReleaseFn fn);
    static void ClearReleaser(uint32_t rendererId);
    static void Release(GpuAssetKind kind, const GpuSlot& slot);
    static uint32_t NewRendererId();
};

}  // namespace engine
