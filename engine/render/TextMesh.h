#pragma once
// Text drawn in the world with the CJK atlas of the immediate-mode GUI, in the object's
// XY plane facing -Z. Lines break at '\n'.
#include <string>

#include "engine/math/Color.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/RuntimeMesh.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextAnchor.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

class TextMesh final : public RendererComponent {
public:
    TextMesh();
    TextMesh(const TextMesh& o) = default;

    const std::string& Text() const { return text_; }
    void SetText(std::string t) { if (t != text_) { text_ = std::move(t); dirty_ = true; } }
    // 0 uses the default of 13.
    int32_t FontSize() const { return fontSize_; }
    void SetFontSize(int32_t s) { fontSize_ = s; dirty_ = true; }
    // World units per em is CharacterSize * size / 10.
    float CharacterSize() const { return characterSize_; }
    void SetCharacterSize(float s) { characterSize_ = s; dirty_ = true; }
    float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float s) { lineSpacing_ = s; dirty_ = true; }
    TextAnchor Anchor() const { return anchor_; }
    void SetAnchor(TextAnchor a) { anchor_ = a; dirty_ = true; }
    TextAlignment Alignment() const { return alignment_; }
    void SetAlignment(TextAlignment a) { alignment_ = a; dirty_ = true; }
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& c) { color_ = c; dirty_ = true; }

    Bounds WorldBounds() const override;
    void CollectDraws(DrawSink& sink) const override;
    void PrepareFrame(float dt) override;
    bool PreparesFrames() const override { return true; }
    const Mesh& BuiltMesh() const { return mesh_.Get(); }

    // The GUI font atlas as a texture (null without an ImGui context).
    static std::shared_ptr<Texture2D> FontTexture();

private:
    std::string text_;
    int32_t fontSize_ = 0;
    float characterSize_ = 1.0f;
    float lineSpacing_ = 1.0f;
    TextAnchor anchor_ = TextAnchor::UpperLeft;
    TextAlignment alignment_ = TextAlignment::Left;
    Color color_ = Color::White();
    bool dirty_ = true;
    RuntimeMesh mesh_;
};

}  // namespace engine
