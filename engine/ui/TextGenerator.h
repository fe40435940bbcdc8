#pragma once
// Measures and breaks UTF-8 text into lines with the CJK font of the ImGui layer (scaled
// from its baked size), or with estimated advances when no font is loaded (headless tests
// without the layer). Lines break at newlines, and when wrapping, after spaces or between
// CJK characters, never before closing punctuation or after opening punctuation (a comma
// takes the character before it along); a word longer than the line breaks where it must.
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

struct TextLine {
    uint32_t begin = 0;  // byte offsets into the text
    uint32_t end = 0;
    float width = 0.0f;
};

class TextGenerator {
public:
    // Decodes the code point at byte i and moves i past it (invalid bytes read as U+FFFD).
    static uint32_t DecodeUtf8(std::string_view text, size_t& i);
    static float Advance(uint32_t codepoint, float fontSize);
    static float LineHeight(float fontSize, float lineSpacing = 1.0f) { return fontSize * lineSpacing; }
    // wrapWidth <= 0: no wrapping. Reuses the capacity of lines.
    static void BreakLines(std::string_view text, float fontSize, float wrapWidth, std::vector<TextLine>& lines);
    // Width of the widest line without wrapping.
    static float PreferredWidth(std::string_view text, float fontSize);
    // Height of the text wrapped at wrapWidth.
    static float PreferredHeight(std::string_view text, float fontSize, float wrapWidth, float lineSpacing = 1.0f);
    static bool HasFont();
};

}  // namespace engine
