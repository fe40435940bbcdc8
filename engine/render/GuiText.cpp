/*
 * Draws a line of text with one of two font bakes, small or large. Draw picks the bake through
 * Choose, which relies on Holds, and falls back to the small one whenever the large bake or its
 * texture can't be used.
 */
#include "engine/render/GuiText.h"

#include <cmath>

#include "engine/platform/Utf8.h"
#include "engine/render/GuiTextures.h"
#include "engine/render/ImGuiLayer.h"

namespace engine::GuiText {

bool Holds(const ImFont& font, std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const uint32_t c = Utf8::Decode(text, i);
        if (c == '\n' || c == '\r') continue;
        // Code points above 0xFFFF are refused before the cast to ImWchar, which could cut them
        // down to a different character.
        if (c > 0xFFFF || !font.FindGlyphNoFallback(ImWchar(c))) return false;
    }
    return true;
}

const ImFont* Choose(const ImFont& small, const ImFont* large, float size, std::string_view text) {
    return large && size > kLargeFrom && Holds(*large, text) ? large : &small;
}

void Draw(ImDrawList& list, const ImFont& small, float size, ImVec2 pos, ImU32 color, std::string_view text) {
    const ImGuiLayer* layer = size > kLargeFrom ? ImGuiLayer::Get() : nullptr;
    const ImFont* large = layer ? layer->LargeFont() : nullptr;
    void* texture = nullptr;
    if (large && Choose(small, large, size, text) == large) {
        texture = GuiTextures::Resolve(*layer->LargeFontTexture());
    } else if (large) {
        ImGuiLayer::RequestLargeGlyphs(text);
    }
    if (!texture) {
        list.AddText(&small, size, pos, color, text.data(), text.data() + text.size());
        return;
    }
    // Glyph shapes from the large bake, advances from the small one, from a whole pixel as
    // ImGui starts its own lines.
    const float shape = size / large->FontSize, advance = size / small.FontSize;
    float x = std::floor(pos.x);
    const float y = std::floor(pos.y);
    list.PushTextureID(texture);
    size_t i = 0;
    while (i < text.size()) {
        const uint32_t c = Utf8::Decode(text, i);
        if (c == '\n' || c == '\r') continue;
        // Never null here: Holds found each glyph in this font, skipping the same line breaks.
        const ImFontGlyph* g = large->FindGlyphNoFallback(ImWchar(c));
        if (g->Visible) {
            list.PrimReserve(6, 4);
            list.PrimRectUV(ImVec2(x + g->X0 * shape, y + g->Y0 * shape), ImVec2(x + g->X1 * shape, y + g->Y1 * shape),
                            ImVec2(g->U0, g->V0), ImVec2(g->U1, g->V1), color);
        }
        // Invisible glyphs such as spaces still advance. At size 48, with bakes of 16 and 64,
        // advances scale by 3 and shapes by 0.75.
        x += small.GetCharAdvance(ImWchar(c)) * advance;
    }
    list.PopTextureID();
}

}  // namespace engine::GuiText
