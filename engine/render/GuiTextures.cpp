/*
 * Keeps one process-wide resolver pointer; with none installed, Resolve answers nullptr for every
 * texture.
 */
#include "engine/render/GuiTextures.h"

namespace engine::GuiTextures {

namespace {
Resolver g_resolver = nullptr;
}  // namespace

void SetResolver(Resolver resolver) { g_resolver = resolver; }
Resolver GetResolver() { return g_resolver; }
void* Resolve(const Texture2D& texture) { return g_resolver ? g_resolver(texture) : nullptr; }

}  // namespace engine::GuiTextures
