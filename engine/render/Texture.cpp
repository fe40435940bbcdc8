/*
 * Copies a texture's description but not its GPU slot, which each object releases itself.
 */
#include "engine/render/Texture.h"

namespace engine {

Texture::Texture(const Texture& o)
    : kind_(o.kind_), width_(o.width_), height_(o.height_), name_(o.name_), filter_(o.filter_), wrap_(o.wrap_) {}

Texture::~Texture() { GpuResourceRegistry::Release(GpuAssetKind::Texture, gpu_); }

}  // namespace engine
