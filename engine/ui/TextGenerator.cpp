/*
 * Measures UTF-8 text and cuts it into lines given as byte ranges with widths. BreakLines and
 * PreferredWidth walk the string with DecodeUtf8 and add up Advance per code point, so both work
 * from the same widths. PreferredHeight runs BreakLines and multiplies the line count by the line
 * height. The font is looked up from the ImGui layer on each Advance call, so nothing measured is
 * cached here.
 */
#include "engine/ui/TextGenerator.h"

#include <imgui.h>

#include "engine/platform/Utf8.h"
#include "engine/render/ImGuiLayer.h"

namespace engine {
namespace {

// Serves two purposes: it marks characters a line may break before, and in Advance it picks a
// full-width estimate when there is no font.
bool IsCjk(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// U+3000 also falls inside IsCjk's first range, so BreakLines has to ask IsSpace before IsCjk for
// it to hang at the edge like a blank.
bool IsSpace(uint32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Closing punctuation never starts a line (it stays with the character before it)...
bool NoLineStart(uint32_t c) {
    switch (c) {
        case 0x3001: case 0x3002: case 0x3009: case 0x300B: case 0x300D: case 0x300F: case 0x3011:
        case 0x3015: case 0x3017: case 0x3019: case 0x301B: case 0x301E: case 0x30FB: case 0x30FC:
        case 0xFF01: case 0xFF09: case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF1F:
        case 0xFF3D: case 0xFF5D: case 0xFF5E: case 0xFF60: case 0xFF61: case 0xFF63: case 0xFF64:
        case 0x2019: case 0x201D: case 0x2026: case 0x2025: case 0x00B7: case 0x2014:
        case ',': case '.': case '!': case '?': case ';': case ':': case ')': case ']': case '}':
            return true;
        default:
            return false;
    }
}

// ...and opening punctuation never ends one (it stays with the character after it).
bool NoLineEnd(uint32_t c) {
    // Tested on the previous character, which need not be CJK itself: "(" followed by a CJK
    // character offers no break between the two.
    switch (c) {
        case 0x3008: case 0x300A: case 0x300C: case 0x300E: case 0x3010: case 0x3014: case 0x3016:
        case 0x3018: case 0x301A: case 0x301D: case 0xFF08: case 0xFF3B: case 0xFF5B: case 0xFF5F:
        case 0xFF62: case 0x2018: case 0x201C: case '(': case '[': case '{':
            return true;
        default:
            return false;
    }
}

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
        // ImWchar may be 16 bits wide, where a larger code point would be cut to an unrelated
        // character, so those take the fallback advance.
        const float advance = c < 0x10000 ? f->GetCharAdvance(ImWchar(c)) : f->FallbackAdvanceX;
        // Scales from the baked size: an advance of 30 baked at 40 gives 15 at fontSize 20.
        return advance * fontSize / f->FontSize;
    }
    // Estimates without a font: at fontSize 20 a tab is 40 wide, a CJK character 20 and other
    // characters 10.
    if (c == '\t') return fontSize * 2.0f;
    return IsCjk(c) ? fontSize : fontSize * 0.5f;
}

// Greedy single pass: characters join the current line until one overflows, then the line is cut
// at the last recorded break place. Empty text gives no lines, while text ending in a newline
// gives an extra empty last line.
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
        // Skipped without touching prev or the width, though its byte can still lie inside the
        // line's range, as before "\n".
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
            // A break directly after a space is already recorded, and recording it again here
            // would count the space into the line's width. When punctuation forbids a break, the
            // older one stands and takes the previous character along.
            if (IsCjk(c) && at > line.begin && !IsSpace(prev) && !NoLineStart(c) && !NoLineEnd(prev)) {
                breakEnd = at;
                breakWidth = line.width;
                breakNext = at;
                haveBreak = true;
            }
            // The test on line.begin gives a line at least one character, even one wider than
            // wrapWidth, so no empty lines arise from wrapping.
            if (line.width + adv > wrapWidth && at > line.begin) {
                // With no font, fontSize 20 and wrapWidth 50, "ab cde" would reach 60 at "e". The
                // line closes as bytes 0 to 2 with width 20, and "cd", re-measured as 20, starts
                // the next line at byte 3 before "e" is added.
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
                // The break just used was the latest one recorded, so the text moved to the new
                // line holds none.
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
            // A break drops just the last space of a run, so earlier ones are cut here. Comparing
            // single bytes works because bytes of multi-byte UTF-8 characters never equal ASCII
            // ones.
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

// Unlike BreakLines with wrapping, this counts trailing spaces. The last line has no newline to
// close it, so the return compares it too.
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
