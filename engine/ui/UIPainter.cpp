/*
 * Writes quads, triangle fans, text and clip rectangles into one ImGui draw list, converting
 * engine screen coordinates to ImGui's on the way. The constructor sets the scale that the later
 * calls use. Shapes and text that pass the early checks are counted in primitives_, which the UI
 * module reads after drawing.
 */
#include "engine/ui/UIPainter.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "engine/math/Color32.h"
#include "engine/render/GuiText.h"
#include "engine/render/GuiTextures.h"

namespace engine {
namespace {

ImU32 ToImColor(const Color& c) {
    const Color32 b(c);
    return IM_COL32(b.r, b.g, b.b, b.a);
}

}  // namespace

// The resolver is kept in GuiTextures rather than in a painter, so it applies across painters.
void UIPainter::SetTextureResolver(TextureResolver resolver) { GuiTextures::SetResolver(resolver); }
UIPainter::TextureResolver UIPainter::GetTextureResolver() { return GuiTextures::GetResolver(); }

UIPainter::UIPainter(ImDrawList* list, ImFont* font, float screenWidth, float screenHeight)
    : list_(list), font_(font), screenHeight_(screenHeight) {
    // ImGui's display may differ from the engine screen (framebuffer scaling).
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // A zero size on either side leaves the scale at its initial value and avoids dividing by
    // zero. A display 800 wide for a screen of 1600 gives 0.5.
    if (screenWidth > 0.0f && display.x > 0.0f) sx_ = display.x / screenWidth;
    if (screenHeight > 0.0f && display.y > 0.0f) sy_ = display.y / screenHeight;
}

void* UIPainter::TextureId(const Texture2D* texture) const {
    return texture ? GuiTextures::Resolve(*texture) : nullptr;
}

void UIPainter::Quad(const std::array<Vector2, 4>& p, const std::array<Vector2, 4>& uv, const Texture2D* texture,
                     const Color& color) {
    if (color.a <= 0.0f) return;
    ++primitives_;
    const ImU32 col = ToImColor(color);
    const ImVec2 a(GuiX(p[0].x), GuiY(p[0].y)), b(GuiX(p[1].x), GuiY(p[1].y)), c(GuiX(p[2].x), GuiY(p[2].y)),
        d(GuiX(p[3].x), GuiY(p[3].y));
    // Written as one quad (no anti-aliased fringe): rectangles stay exact and cheap.
    void* id = TextureId(texture);
    // Without a texture, all corners sample the atlas's white pixel, so the vertex colour shows
    // unchanged and the given uvs are ignored.
    const ImVec2 white = list_->_Data->TexUvWhitePixel;
    auto uvOf = [&](const Vector2& u) { return id ? ImVec2(u.x, u.y) : white; };
    // The texture is set before reserving because changing it can start a new draw command, and
    // the reserved indices must belong to that command.
    if (id) list_->PushTextureID(id);
    list_->PrimReserve(6, 4);
    list_->PrimQuadUV(a, b, c, d, uvOf(uv[0]), uvOf(uv[1]), uvOf(uv[2]), uvOf(uv[3]), col);
    if (id) list_->PopTextureID();
}

// The rim is open: count points make count - 1 triangles, so a closed shape has to repeat its
// first point at the end. A count of 5 gives 4 triangles, from 12 indices and 6 vertices including
// the centre.
void UIPainter::Fan(const Vector2& centre, const Vector2& centreUv, const Vector2* rim, const Vector2* rimUvs,
                    int32_t count, const Texture2D* texture, const Color& color) {
    if (count < 2 || color.a <= 0.0f) return;
    ++primitives_;
    const ImU32 col = ToImColor(color);
    void* id = TextureId(texture);
    if (id) list_->PushTextureID(id);
    const ImVec2 white = list_->_Data->TexUvWhitePixel;
    auto uvOf = [&](const Vector2& u) { return id ? ImVec2(u.x, u.y) : white; };
    const int tris = count - 1;
    list_->PrimReserve(tris * 3, count + 1);
    // Read after PrimReserve, which may restart the vertex numbering, and before PrimWriteVtx,
    // which advances it.
    const ImDrawIdx base = ImDrawIdx(list_->_VtxCurrentIdx);
    list_->PrimWriteVtx(ImVec2(GuiX(centre.x), GuiY(centre.y)), uvOf(centreUv), col);
    for (int32_t i = 0; i < count; ++i)
        list_->PrimWriteVtx(ImVec2(GuiX(rim[i].x), GuiY(rim[i].y)), uvOf(rimUvs[i]), col);
    // Triangle 0 joins the centre (base) with rim points 0 and 1, at base + 1 and base + 2.
    for (int32_t i = 0; i < tris; ++i) {
        list_->PrimWriteIdx(base);
        list_->PrimWriteIdx(ImDrawIdx(base + 1 + i));
        list_->PrimWriteIdx(ImDrawIdx(base + 2 + i));
    }
    if (id) list_->PopTextureID();
}

// Takes a byte range, so the text needs no terminator. The font size follows the vertical scale
// alone.
void UIPainter::Text(const char* begin, const char* end, const Vector2& topLeft, float size, const Color& color) {
    if (!font_ || begin == end || color.a <= 0.0f || size <= 0.0f) return;
    ++primitives_;
    GuiText::Draw(*list_, *font_, size * sy_, ImVec2(GuiX(topLeft.x), GuiY(topLeft.y)), ToImColor(color),
                  std::string_view(begin, size_t(end - begin)));
}

void UIPainter::PushClip(const Rect& r) {
    // YMax goes into the upper corner because ImGui's y grows downwards. The final true intersects
    // with the current clip, so a nested clip cannot reach outside its parent.
    list_->PushClipRect(ImVec2(GuiX(r.XMin()), GuiY(r.YMax())), ImVec2(GuiX(r.XMax()), GuiY(r.YMin())), true);
}

void UIPainter::PopClip() { list_->PopClipRect(); }

}  // namespace engine
