#pragma once
// Draws screen-UI primitives into an ImGui draw list. Callers give points in screen space
// (pixels, origin bottom-left); the painter flips them into ImGui's top-left space.
// Textures reach ImGui as ImTextureID through the renderer's resolver (GuiTextures); without
// one (or without a texture) a shape is drawn in its flat colour. Texture coordinates go
// through as the engine's (v = 0 on the bottom row, which an upload of the pixel array puts
// first), so the resolver must hand over textures uploaded that way.
#include <array>
#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

struct ImDrawList;
struct ImFont;

namespace engine {

class Texture2D;

class UIPainter {
public:
    // The renderer's slot (GuiTextures), reachable from here for tests that stand in for it.
    using TextureResolver = void* (*)(const Texture2D& texture);
    static void SetTextureResolver(TextureResolver resolver);
    static TextureResolver GetTextureResolver();

    // font may be null (text is then skipped). screenWidth/Height: engine screen size.
    UIPainter(ImDrawList* list, ImFont* font, float screenWidth, float screenHeight);

    // Corners and texture coordinates bottom-left, top-left, top-right, bottom-right.
    void Quad(const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& uvs, const Texture2D* texture,
              const Color& color);
    // A triangle fan around a centre point through the rim points in order.
    void Fan(const Vector2& centre, const Vector2& centreUv, const Vector2* rim, const Vector2* rimUvs, int32_t count,
             const Texture2D* texture, const Color& color);
    // One line of UTF-8 text with its top-left corner at a screen point.
    void Text(const char* begin, const char* end, const Vector2& topLeft, float size, const Color& color);
    void PushClip(const Rect& screenRect);
    void PopClip();

    int32_t PrimitiveCount() const { return primitives_; }
    ImFont* Font() const { return font_; }

private:
    float GuiX(float x) const { return x * sx_; }
    float GuiY(float y) const { return (screenHeight_ - y) * sy_; }
    void* TextureId(const Texture2D* texture) const;

    ImDrawList* list_;
    ImFont* font_;
    float screenHeight_;
    float sx_ = 1.0f, sy_ = 1.0f;
    int32_t primitives_ = 0;
};

}  // namespace engine
