#include "engine/ui/TextGenerator.h"

#include <imgui.h>

#include "engine/platform/Utf8.h"
#include "engine/render/ImGuiLayer.h"

namespace engine {
namespace {

bool IsCjk(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

bool IsSpace(uint32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

ImFont* LayerFont() {
    ImGuiLayer* layer = ImGuiLayer::Get();
    return layer ? layer->Font() : nullptr;
}

}  // namespace

bool TextGenerator::HasFont() { return LayerFont() != nullptr; }

uint32_t TextGenerator::DecodeUtf8(std::string_view s, size_t& i) { return Utf8::Decode(s, i); }

float TextGenerator::Advance(uint32_t c, float fontSize) {
    if (c == '\n' || c == '\r') return 0.0f;
    if (ImFont* f = LayerFont()) {
        const float advance = c < 0x10000 ? f->GetCharAdvance(ImWchar(c)) : f->FallbackAdvanceX;
        return advance * fontSize / f->FontSize;
    }
    if (c == '\t') return fontSize * 2.0f;
    return IsCjk(c) ? fontSize : fontSize * 0.5f;
}

void TextGenerator::BreakLines(std::string_view text, float fontSize, float wrapWidth, std::vector<TextLine>& lines) {
    lines.clear();
    const bool wrap = wrapWidth > 0.0f;
    TextLine line;
    // Last place the line may break: end of the text before it, start of what follows.
    uint32_t breakEnd = 0, breakNext = 0;
    float breakWidth = 0.0f;
    bool haveBreak = false;
    uint32_t prev = 0;
    size_t i = 0;
    while (i < text.size()) {
        const uint32_t at = uint32_t(i);
        const uint32_t c = DecodeUtf8(text, i);
        if (c == '\n') {
            line.end = at;
            lines.push_back(line);
            line = TextLine{uint32_t(i), uint32_t(i), 0.0f};
            haveBreak = false;
            prev = c;
            continue;
        }
        if (c == '\r') continue;
        const float adv = Advance(c, fontSize);
        if (wrap) {
            if (IsSpace(c)) {
                // Spaces may hang past the edge; the line breaks after them.
                breakEnd = at;
                breakWidth = line.width;
                breakNext = uint32_t(i);
                haveBreak = true;
                line.width += adv;
                line.end = uint32_t(i);
                prev = c;
                continue;
            }
            if (IsCjk(c) && at > line.begin && !IsSpace(prev)) {
                breakEnd = at;
                breakWidth = line.width;
                breakNext = at;
                haveBreak = true;
            }
            if (line.width + adv > wrapWidth && at > line.begin) {
                if (haveBreak && breakNext > line.begin) {
                    line.end = breakEnd;
                    line.width = breakWidth;
                    lines.push_back(line);
                    // Re-measure what moved to the new line.
                    TextLine next{breakNext, breakNext, 0.0f};
                    size_t k = breakNext;
                    while (k < at) next.width += Advance(DecodeUtf8(text, k), fontSize);
                    line = next;
                } else {
                    line.end = at;
                    lines.push_back(line);
                    line = TextLine{at, at, 0.0f};
                }
                haveBreak = false;
            }
        }
        line.width += adv;
        line.end = uint32_t(i);
        prev = c;
    }
    if (text.empty()) return;
    line.end = uint32_t(text.size());
    lines.push_back(line);
    // Trailing spaces of wrapped lines do not count towards their width.
    if (wrap)
        for (TextLine& l : lines) {
            size_t e = l.end;
            while (e > l.begin && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
            if (e != l.end) {
                float w = 0.0f;
                size_t k = l.begin;
                while (k < e) w += Advance(DecodeUtf8(text, k), fontSize);
                l.width = w;
                l.end = uint32_t(e);
            }
        }
}

float TextGenerator::PreferredWidth(std::string_view text, float fontSize) {
    float best = 0.0f, w = 0.0f;
    size_t i = 0;
    while (i < text.size()) {
        const uint32_t c = DecodeUtf8(text, i);
        if (c == '\n') {
            best = best > w ? best : w;
            w = 0.0f;
            continue;
        }
        w += Advance(c, fontSize);
    }
    return best > w ? best : w;
}

float TextGenerator::PreferredHeight(std::string_view text, float fontSize, float wrapWidth, float lineSpacing) {
    // Counting lines needs the break positions; a small thread-local buffer keeps this allocation-free.
    thread_local std::vector<TextLine> lines;
    BreakLines(text, fontSize, wrapWidth, lines);
    return float(lines.size()) * LineHeight(fontSize, lineSpacing);
}

}  // namespace engine
