#pragma once
// UTF-8 text (Chinese included) drawn with the CJK font at any size (big sizes from its large
// bake, see GuiText): alignment in the rectangle, wrapping or overflow, vertical truncation,
// and optional best fit (the largest size in a range that fits). Rich-text tags are taken out
// of what is shown.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/render/TextAnchor.h"
#include "engine/ui/TextGenerator.h"

namespace engine {

class Text : public Graphic, public ILayoutElement {
public:
    enum class HorizontalWrapMode : int32_t { Wrap = 0, Overflow = 1 };
    enum class VerticalWrapMode : int32_t { Truncate = 0, Overflow = 1 };
    enum class FontStyle : int32_t { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

    Text();
    Text(const Text&) = default;

    const std::string& GetText() const { return text_; }
    void SetText(std::string_view text);
    int32_t FontSize() const { return fontSize_; }
    void SetFontSize(int32_t size);
    TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { alignment_ = a; }
    bool ResizeTextForBestFit() const { return bestFit_; }
    void SetResizeTextForBestFit(bool v) {
        Change(bestFit_, v);
        AskForLargeGlyphs();
    }
    int32_t ResizeTextMinSize() const { return minSize_; }
    void SetResizeTextMinSize(int32_t v) { Change(minSize_, v); }
    int32_t ResizeTextMaxSize() const { return maxSize_; }
    void SetResizeTextMaxSize(int32_t v) {
        Change(maxSize_, v);
        AskForLargeGlyphs();
    }
    HorizontalWrapMode HorizontalOverflow() const { return hWrap_; }
    void SetHorizontalOverflow(HorizontalWrapMode m) { Change(hWrap_, m); }
    VerticalWrapMode VerticalOverflow() const { return vWrap_; }
    void SetVerticalOverflow(VerticalWrapMode m) { Change(vWrap_, m); }
    float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float v) { Change(lineSpacing_, v); }
    bool SupportRichText() const { return richText_; }
    void SetSupportRichText(bool v);
    FontStyle GetFontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle s) { fontStyle_ = s; }
    // Kept for game code; every font name draws with the CJK font.
    const std::string& FontName() const { return fontName_; }
    void SetFontName(std::string name) { fontName_ = std::move(name); }

    // What is shown (the text without rich-text tags).
    const std::string& DisplayText() const { return display_; }
    // Lines and size for the current rectangle (best fit applied).
    const std::vector<TextLine>& Lines();
    int32_t ResolvedFontSize();

    void Draw(UIPainter& painter, float inheritedAlpha) override;

    float MinWidth() const override { return 0.0f; }
    float PreferredWidth() const override;
    float FlexibleWidth() const override { return -1.0f; }
    float MinHeight() const override { return 0.0f; }
    float PreferredHeight() const override;
    float FlexibleHeight() const override { return -1.0f; }
    int32_t LayoutPriority() const override { return 0; }

    void AddToNode(UINode& node) override;

    // The text without <b>, <i>, <color=...> and <size=...> tags.
    static void StripRichText(std::string_view text, std::string& out);

private:
    template <typename T>
    void Change(T& field, const T& v) {
        if (field == v) return;
        field = v;
        ++layout_.version;
    }
    // A label that may draw big has its glyphs baked large before its first frame.
    void AskForLargeGlyphs() const;
    void UpdateLayout(float width, float height);
    bool Fits(int32_t size, float width, float height);

    std::string text_;
    std::string display_;
    std::string fontName_ = "Arial";
    int32_t fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool bestFit_ = false;
    int32_t minSize_ = 10;
    int32_t maxSize_ = 40;
    HorizontalWrapMode hWrap_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode vWrap_ = VerticalWrapMode::Truncate;
    float lineSpacing_ = 1.0f;
    bool richText_ = true;
    FontStyle fontStyle_ = FontStyle::Normal;

    int32_t resolvedSize_ = 14;
    // Layout cache, keyed by the settings version and the rectangle size; a copy lays
    // itself out again.
    struct Layout {
        uint64_t version = 1;
        uint64_t layoutVersion = 0;
        float layoutWidth = -1.0f, layoutHeight = -1.0f;
        std::vector<TextLine> lines;
        uint64_t prefVersion = 0;
        float prefWidthAt = -1.0f;
        float prefWidth = 0.0f, prefHeight = 0.0f;
    };
    mutable NotCopied<Layout> layout_;
};

}  // namespace engine
