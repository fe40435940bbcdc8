/*
 * Lays out a string as one textured quad per visible glyph, using the GUI font's metrics and
 * atlas. PrepareFrame decodes the text twice: the first pass measures line widths, the second
 * places glyphs using those widths, the alignment and the anchor. Layout is done in font pixels
 * with y up and scaled to world units as the vertices are written. WorldBounds and CollectDraws
 * then read the finished mesh.
 */
#include "engine/render/TextMesh.h"

#include <imgui.h>

#include "engine/object/Transform.h"
#include "engine/platform/Log.h"
#include "engine/platform/Utf8.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
// A single instance shared by the text meshes that were given no material of their own.
const std::shared_ptr<Material>& TextMaterial() {
    static std::shared_ptr<Material> m;
    if (!m) {
        m = std::make_shared<Material>("GUI/Text Shader");
        m->SetName("Font Material");
    }
    return m;
}
}  // namespace

// Copies the atlas into a texture once and returns the same one until the font belongs to a
// different atlas. Returns null while there is no layer, font or pixel data, and a later call
// tries again.
std::shared_ptr<Texture2D> TextMesh::FontTexture() {
    static std::shared_ptr<Texture2D> texture;
    static ImFontAtlas* madeFrom = nullptr;
    ImGuiLayer* layer = ImGuiLayer::Get();
    if (!layer || !layer->Font()) return nullptr;
    ImFontAtlas* atlas = layer->Font()->ContainerAtlas;
    if (texture && madeFrom == atlas) return texture;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas->GetTexDataAsRGBA32(&pixels, &w, &h);
    if (!pixels || w <= 0 || h <= 0) return nullptr;
    texture = std::make_shared<Texture2D>(w, h);
    std::vector<Color32> rows(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const unsigned char* src = pixels + size_t(y) * size_t(w) * 4;
        // Texture2D stores its bottom row first, so atlas row 0 goes to row h - 1.
        Color32* dst = rows.data() + size_t(h - 1 - y) * size_t(w);  // atlas rows run from the top
        for (int x = 0; x < w; ++x) dst[x] = Color32(src[x * 4], src[x * 4 + 1], src[x * 4 + 2], src[x * 4 + 3]);
    }
    texture->SetPixels32(rows);
    texture->SetWrapMode(TextureWrapMode::Clamp);
    texture->Apply();
    texture->SetName("Font Texture");
    madeFrom = atlas;
    return texture;
}

TextMesh::TextMesh() {
    SetCastShadows(false);
    SetReceiveShadows(false);
}

void TextMesh::PrepareFrame(float) {
    if (!dirty_ && mesh_.Built()) return;
    dirty_ = false;
    mesh_.SetBuilt();
    Mesh& m = mesh_.Get();
    auto [v, n, uv, c, t] = ClearForRebuild(m);
    ImGuiLayer* layer = ImGuiLayer::Get();
    const ImFont* font = layer ? layer->Font() : nullptr;
    if (!font) {
        if (!text_.empty()) Log::Warning("TextMesh: no GUI font is loaded; the text is not drawn");
        m.SetBounds(Bounds());
        m.MarkChanged();
        return;
    }
    // A material already in slot 0 is left alone.
    if (materials_.empty() || !materials_[0]) {
        SetSharedMaterial(TextMaterial());
        if (!TextMaterial()->MainTexture()) TextMaterial()->SetMainTexture(FontTexture());
    }
    // World units per font pixel. With character size 1 and font size 0, the default 13 gives 1.3
    // units per em; a font loaded at 26 pixels then has px = 0.05.
    const float px = characterSize_ * float(fontSize_ > 0 ? fontSize_ : 13) / 10.0f / font->FontSize;
    const float lineH = font->FontSize * lineSpacing_;

    // Measure the lines first so alignment and the anchor can place them.
    float widths[256] = {};
    int32_t lines = 1;
    for (size_t i = 0; i < text_.size();) {
        const uint32_t cp = Utf8::Decode(text_, i);
        if (cp == '\n') {
            // The cap keeps lines - 1 inside the widths array.
            if (lines < 256) ++lines;
            continue;
        }
        // ImWchar may be 16 bits wide, so code points above 0xFFFF become the replacement
        // character. The second pass must map them the same way or the measured widths would not
        // match.
        if (const ImFontGlyph* g = font->FindGlyph(ImWchar(cp <= 0xFFFF ? cp : 0xFFFD))) widths[lines - 1] += g->AdvanceX;
    }
    float blockW = 0;
    for (int32_t i = 0; i < lines; ++i) blockW = std::max(blockW, widths[i]);
    const float blockH = lines * lineH;
    // The enum runs row by row in threes, so LowerRight (8) gives column 2 and row 2.
    const int col = int(anchor_) % 3, row = int(anchor_) / 3;
    const float ox = col == 0 ? 0 : col == 1 ? -blockW * 0.5f : -blockW;
    // Text grows right and down from (ox, oy). A lower anchor therefore lifts the block by its
    // full height, so that its bottom edge sits on the origin.
    const float oy = row == 0 ? 0 : row == 1 ? blockH * 0.5f : blockH;

    int32_t line = 0;
    float pen = 0;
    auto lineStart = [&](int32_t l) {
        const float lw = widths[std::min(l, 255)];
        return alignment_ == TextAlignment::Left ? 0 : alignment_ == TextAlignment::Center ? (blockW - lw) * 0.5f : blockW - lw;
    };
    pen = lineStart(0);
    for (size_t i = 0; i < text_.size();) {
        const uint32_t cp = Utf8::Decode(text_, i);
        if (cp == '\n') {
            ++line;
            pen = lineStart(line);
            continue;
        }
        const ImFontGlyph* g = font->FindGlyph(ImWchar(cp <= 0xFFFF ? cp : 0xFFFD));
        if (!g) continue;
        // Glyphs such as the space have no quad but still advance the pen below.
        if (g->Visible) {
            const float top = -line * lineH;
            const float x0 = (ox + pen + g->X0) * px, x1 = (ox + pen + g->X1) * px;
            const float y0 = (oy + top - g->Y1) * px, y1 = (oy + top - g->Y0) * px;
            // Taken before the insert, so it is the index of this glyph's first corner.
            const int32_t base = int32_t(v.size());
            v.insert(v.end(), {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}});
            n.insert(n.end(), 4, Vector3::Back());
            // V is inverted because FontTexture stored the atlas rows in reverse order.
            uv.insert(uv.end(), {{g->U0, 1 - g->V1}, {g->U0, 1 - g->V0}, {g->U1, 1 - g->V0}, {g->U1, 1 - g->V1}});
            c.insert(c.end(), 4, color_);
            t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        pen += g->AdvanceX;
    }
    m.RecalculateBounds();
    m.MarkChanged();
}

Bounds TextMesh::WorldBounds() const { return TransformBounds(mesh_->GetBounds(), GetTransform()->LocalToWorldMatrix()); }

void TextMesh::CollectDraws(DrawSink& sink) const {
    if (mesh_->VertexCount() == 0) return;
    sink.Add(&mesh_.Get(), 0, MaterialAt(0), GetTransform()->LocalToWorldMatrix());
}

}  // namespace engine
