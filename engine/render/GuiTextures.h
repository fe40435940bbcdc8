#pragma once
// How the screen UI and the immediate-mode GUI reach the GPU copy of a texture. The GL
// renderer installs a resolver returning an ImTextureID; without one (headless, the null
// renderer) callers draw shapes in their flat colour. The resolver must hand over textures
// uploaded with the pixel array's first row at v = 0.

namespace engine {

class Texture2D;

namespace GuiTextures {
using Resolver = void* (*)(const Texture2D& texture);
void SetResolver(Resolver resolver);
Resolver GetResolver();
// nullptr when there is no resolver or it has no copy of the texture.
void* Resolve(const Texture2D& texture);
}  // namespace GuiTextures

}  // namespace engine
