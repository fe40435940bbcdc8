/*
 * Turns a string into lines and draws them inside the component's rectangle. SetText derives the
 * shown text from the raw text and raises a version number; layout and preferred sizes are worked
 * out only when asked for, and reused while the version and the measured rectangle stay the same.
 * Lines hold offsets into display_, so Draw refreshes the layout before it uses them.
 */
#include "engine/ui/Text.h"

#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/render/GuiText.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UINode.h"
#include "engine/ui/UIPainter.h"

namespace engine {
namespace {

// substr cuts at the end of s, so a tag broken off there simply does not match; i must not exceed
// s.size().
bool StartsWith(std::string_view s, size_t i, std::string_view p) { return s.substr(i, p.size()) == p; }

// Length of a supported tag at i, or 0.
size_t TagLength(std::string_view s, size_t i) {
    // The match is exact, so an upper-case or unknown tag stays in the text as typed.
    static constexpr std::string_view closed[] = {"<b>", "</b>", "<i>", "</i>", "</color>", "</size>"};
    for (std::string_view t : closed)
        if (StartsWith(s, i, t)) return t.size();
    for (std::string_view open : {std::string_view("<color="), std::string_view("<size=")}) {
        if (!StartsWith(s, i, open)) continue;
        const size_t close = s.find('>', i + open.size());
        // Counts both brackets: in <color=red> at 0 the closing one is at 10, giving 11. Without a
        // closing bracket the tag is ordinary text.
        if (close != std::string_view::npos) return close - i + 1;
    }
    return 0;
}

void WarnMissingFontOnce() {
    static bool warned = false;
    ImGuiLayer* layer = ImGuiLayer::Get();
    // While there is no layer yet, warned stays false and a later draw checks again.
    if (warned || !layer || layer->CjkFontLoaded()) return;
    warned = true;
    Log::Error("Text: the CJK font could not be loaded; text draws with the default font and Chinese shows as '?'");
}

}  // namespace

Text::Text() { SetColor(engine::Color(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f)); }

void Text::AddToNode(UINode& node) {
    Graphic::AddToNode(node);
    node.AddLayoutElement(this);
}

// Clears out first, so text must not point into it. Stepping by bytes works for UTF-8 because '<'
// never occurs inside a multi-byte character. "<b>Hi</b> <x>" becomes "Hi <x>".
void Text::StripRichText(std::string_view text, std::string& out) {
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            if (const size_t n = TagLength(text, i)) {
                i += n;
                continue;
            }
        }
        out.push_back(text[i++]);
    }
}

void Text::SetText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);
    if (richText_ && text_.find('<') != std::string::npos) StripRichText(text_, display_);
    else display_.assign(text_);
    // Marks both the line layout and the preferred sizes as out of date.
    ++layout_.version;
    // Must follow the update of display_, whose characters it passes on.
    AskForLargeGlyphs();
}

void Text::AskForLargeGlyphs() const {
    // Best fit can pick any size up to the larger bound, and the two bounds may be given in either
    // order.
    const int32_t biggest = bestFit_ ? Mathf::Max(minSize_, maxSize_) : fontSize_;
    if (float(biggest) > GuiText::kLargeFrom) ImGuiLayer::RequestLargeGlyphs(display_);
}

void Text::SetSupportRichText(bool v) {
    if (richText_ == v) return;
    richText_ = v;
    // SetText returns early for equal text, so text_ is emptied first and the copy passed in. An
    // empty text still returns early, with display_ already empty.
    const std::string t = text_;
    text_.clear();
    SetText(t);
}

void Text::SetFontSize(int32_t size) {
    if (size < 0) {
        Log::Errorf("Text '{}': font size {} is negative; using 0", Name(), size);
        size = 0;
    }
    Change(fontSize_, size);
    AskForLargeGlyphs();
}

// Breaks the text into layout_.lines as a trial, overwriting what was there. The small tolerance
// keeps rounding errors from rejecting an exact fit.
bool Text::Fits(int32_t size, float width, float height) {
    const float wrap = hWrap_ == HorizontalWrapMode::Wrap ? width : 0.0f;
    TextGenerator::BreakLines(display_, float(size), wrap, layout_.lines);
    if (float(layout_.lines.size()) * TextGenerator::LineHeight(float(size), lineSpacing_) > height + 0.001f) return false;
    for (const TextLine& l : layout_.lines)
        if (l.width > width + 0.001f) return false;
    return true;
}

void Text::UpdateLayout(float width, float height) {
    // The version starts at 1 and layoutVersion at 0, so the first call always computes.
    if (layout_.layoutVersion == layout_.version && layout_.layoutWidth == width && layout_.layoutHeight == height) return;
    layout_.layoutVersion = layout_.version;
    layout_.layoutWidth = width;
    layout_.layoutHeight = height;
    int32_t size = fontSize_;
    if (bestFit_) {
        // The largest size that fits, by bisection (sizes that fit form a prefix).
        int32_t lo = Mathf::Max(0, Mathf::Min(minSize_, maxSize_)), hi = Mathf::Max(minSize_, maxSize_);
        // Remains the result when no size fits.
        int32_t best = lo;
        // With a range of 10 to 40 and 18 as the largest fit, it tries 25, 17, 21, 19 and 18, and
        // ends with best at 18.
        while (lo <= hi) {
            const int32_t mid = (lo + hi) / 2;
            if (Fits(mid, width, height)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = best;
    }
    resolvedSize_ = size;
    // The last size tried need not be the chosen one, so the lines are broken again.
    TextGenerator::BreakLines(display_, float(size), hWrap_ == HorizontalWrapMode::Wrap ? width : 0.0f, layout_.lines);
}

const std::vector<TextLine>& Text::Lines() {
    const Rect r = GetRectTransform()->GetRect();
    UpdateLayout(r.width, r.height);
    return layout_.lines;
}

int32_t Text::ResolvedFontSize() {
    // Called for its effect: it brings resolvedSize_ up to date for the current rectangle.
    Lines();
    return resolvedSize_;
}

float Text::PreferredWidth() const {
    if (layout_.prefVersion != layout_.version) {
        layout_.prefVersion = layout_.version;
        // No real width is negative, so this forces PreferredHeight to measure again after a
        // change. Both preferred sizes use fontSize_, not the best-fit size.
        layout_.prefWidthAt = -1.0f;
        layout_.prefWidth = TextGenerator::PreferredWidth(display_, float(fontSize_));
    }
    return layout_.prefWidth;
}

float Text::PreferredHeight() const {
    // The result is not needed; the call resets prefWidthAt if the version has moved on.
    PreferredWidth();
    const RectTransform* rt = RectTransform::Find(GetGameObject());
    const float width = rt ? rt->GetRect().width : 0.0f;
    if (layout_.prefWidthAt != width) {
        layout_.prefWidthAt = width;
        layout_.prefHeight = TextGenerator::PreferredHeight(
            display_, float(fontSize_), hWrap_ == HorizontalWrapMode::Wrap ? width : 0.0f, lineSpacing_);
    }
    return layout_.prefHeight;
}

void Text::Draw(UIPainter& p, float inheritedAlpha) {
    WarnMissingFontOnce();
    const engine::Color c = DrawColor(inheritedAlpha);
    if (c.a <= 0.0f || display_.empty() || !p.Font()) return;
    const Rect r = GetRectTransform()->GetRect();
    UpdateLayout(r.width, r.height);
    const float size = float(resolvedSize_);
    const float lineH = TextGenerator::LineHeight(size, lineSpacing_);
    size_t shown = layout_.lines.size();
    if (vWrap_ == VerticalWrapMode::Truncate && lineH > 0.0f) {
        // Counts whole lines only: a height of 50 with lines of 16 shows 3. The tolerance saves
        // the last line when the height is an exact multiple.
        const size_t fit = size_t(Mathf::Max(0, Mathf::FloorToInt(r.height / lineH + 0.001f)));
        if (fit < shown) shown = fit;
    }
    const float total = float(shown) * lineH;
    // Local y points up, so the block starts below YMax by its share of the spare height. With
    // overflow the spare can be negative, and the text then extends beyond the rectangle.
    const float top = r.YMax() - (r.height - total) * VerticalAlignment(alignment_);
    const float hAlign = HorizontalAlignment(alignment_);
    const Matrix4x4& m = GetTransform()->LocalToWorldMatrix();
    const float scale = GetTransform()->LossyScale().y;
    const char* base = display_.data();
    for (size_t i = 0; i < shown; ++i) {
        const TextLine& l = layout_.lines[i];
        const float x = r.XMin() + (r.width - l.width) * hAlign;
        const float y = top - float(i) * lineH;
        // Position and size are both taken from local to world scale, the size by the vertical
        // scale alone.
        p.Text(base + l.begin, base + l.end, ToScreen(m, x, y), size * scale, c);
    }
}

}  // namespace engine
