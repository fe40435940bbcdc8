/*
 * Checks how UI text is split into lines, decoded from UTF-8, stripped of tags and sized to fit.
 * The generator tests call static functions on plain strings and run tables of cases through one
 * loop that names the failing case. Line breaking yields offsets into the source text, which a
 * helper turns into strings for comparison. The best-fit test puts a label on a canvas and judges
 * the size it picks by running the same line breaking on its own.
 */
#include <gtest/gtest.h>

#include "UITestFixture.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"

namespace uitest {
namespace {

using engine::TextGenerator;
using engine::TextLine;

// A line is a pair of byte offsets into text, end excluded, so a CJK character takes up three
// positions. The slices are copied, so the result does not depend on text staying alive.
std::vector<std::string> Broken(std::string_view text, float size, float wrap) {
    std::vector<TextLine> lines;
    TextGenerator::BreakLines(text, size, wrap, lines);
    std::vector<std::string> out;
    for (const TextLine& l : lines) out.emplace_back(text.substr(l.begin, l.end - l.begin));
    return out;
}

// Without an ImGui layer the advances are estimated: half the size for ASCII, the full size
// for CJK, which makes the expected breaks easy to read.
TEST(TextGeneratorTest, BreaksAtNewlinesSpacesAndBetweenCjkCharacters) {
    // The expected breaks rest on estimated advances. A loaded font would measure differently, so
    // the test stops here instead of failing row by row.
    ASSERT_FALSE(TextGenerator::HasFont());
    struct Case {
        const char* name;
        const char* text;
        float wrap;
        std::vector<std::string> lines;
    };
    // At size 10 an ASCII character is 5 wide and a CJK one 10. "Start 开始" is 30 + 20 = 50, so a
    // line exactly as wide as the wrap still fits. A wrap of 0 means no limit. A final newline
    // opens an empty last line, while empty text has no lines at all.
    const Case cases[] = {
        {"no wrapping", "hello world", 0, {"hello world"}},
        {"wraps at the space", "hello world", 40, {"hello", "world"}},
        {"newlines always break", "a\nb\n", 0, {"a", "b", ""}},
        {"between CJK characters", "开始游戏设置", 35, {"开始游", "戏设置"}},
        {"mixed text", "Start 开始游戏", 50, {"Start 开始", "游戏"}},
        {"a long word breaks where it must", "abcdefghij", 20, {"abcd", "efgh", "ij"}},
        {"several words per line", "one two three four", 45, {"one two", "three", "four"}},
        {"empty", "", 100, {}},
        // Closing punctuation stays on the line of the character before it, taking that
        // character along when the punctuation itself does not fit; opening punctuation
        // stays with what follows.
        {"no comma at a line start", "开始游戏，设置", 40, {"开始游", "戏，设置"}},
        {"no full stop at a line start", "开始游戏。", 40, {"开始游", "戏。"}},
        {"a run of closing marks", "开始游戏」。好", 40, {"开始游", "戏」。好"}},
        {"punctuation that fits stays", "开始，游戏", 30, {"开始，", "游戏"}},
        {"no opening mark at a line end", "开始游《戏》", 40, {"开始游", "《戏》"}},
        {"ASCII text breaks as before", "one, two", 30, {"one,", "two"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Broken(c.text, 10, c.wrap), c.lines) << c.name;

    std::vector<TextLine> lines;
    TextGenerator::BreakLines("hello world", 10, 40, lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FLOAT_EQ(lines[0].width, 25.0f);  // the space at the break does not count
    // The widest line counts: "ab" is 10 and the four CJK characters are 40.
    EXPECT_FLOAT_EQ(TextGenerator::PreferredWidth("ab\n开始游戏", 10), 40.0f);
    EXPECT_FLOAT_EQ(TextGenerator::PreferredHeight("hello world", 10, 40), 20.0f);
}

TEST(TextGeneratorTest, DecodesUtf8AndReplacesBadBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<uint32_t> codepoints;
    };
    // A truncated sequence gives one replacement for all its bytes, but a byte that cannot
    // continue it is kept and decoded next. The literals are split before 'a' because it is a hex
    // digit and would be read as part of the escape.
    const Case cases[] = {
        {"ASCII", "Ab", {'A', 'b'}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "开", {0x5F00}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"a stray continuation byte", "\x80" "a", {0xFFFD, 'a'}},
        {"a sequence cut short", "\xE5\xBC", {0xFFFD}},
        {"a broken sequence", "\xE5" "a", {0xFFFD, 'a'}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> got;
        // DecodeUtf8 moves i past what it consumed. It has to advance on bad bytes too, or this
        // loop would not end.
        size_t i = 0;
        while (i < c.bytes.size()) got.push_back(TextGenerator::DecodeUtf8(c.bytes, i));
        EXPECT_EQ(got, c.codepoints) << c.name;
    }
}

TEST(TextGeneratorTest, RichTextTagsAreNotShown) {
    const std::pair<const char*, const char*> cases[] = {
        {"<b>Bold</b> and <i>it</i>", "Bold and it"},
        {"<color=#ff0000>红色</color>", "红色"},
        {"<size=30>Big</size>", "Big"},
        {"a < b and <unknown>", "a < b and <unknown>"},
        {"<color=red", "<color=red"},
    };
    // Shared by all cases, so StripRichText must replace the old contents rather than append to
    // them.
    std::string out;
    for (const auto& [in, shown] : cases) {
        engine::Text::StripRichText(in, out);
        EXPECT_EQ(out, shown) << in;
    }
}

class TextTest : public UITest {};

TEST_F(TextTest, BestFitPicksTheLargestSizeThatFits) {
    engine::GameObject* canvas = MakeCanvas("Canvas");
    auto* text = MakeRect("Label", canvas, 100, 100, 120, 40)->AddComponent<engine::Text>();
    text->SetText("设置 Settings 开始游戏");
    text->SetResizeTextForBestFit(true);
    text->SetResizeTextMinSize(6);
    text->SetResizeTextMaxSize(60);
    const int32_t size = text->ResolvedFontSize();
    // The size must lie strictly between the limits. At the maximum, the next size up might fit as
    // well and the check below would prove nothing.
    ASSERT_GT(size, 6);
    ASSERT_LT(size, 60);
    // Restates the fitting rule independently: lines wrapped at 120 must stack within 40, each as
    // tall as the font size, and none may be wider than 120.
    auto fits = [&](int32_t s) {
        std::vector<TextLine> lines;
        TextGenerator::BreakLines(text->DisplayText(), float(s), 120, lines);
        if (float(lines.size()) * float(s) > 40.0f) return false;
        for (const TextLine& l : lines)
            if (l.width > 120.0f) return false;
        return true;
    };
    EXPECT_TRUE(fits(size));
    EXPECT_FALSE(fits(size + 1));
    // A wider rectangle allows a larger size.
    engine::RectTransform::Find(text->GetGameObject())->SetSizeDelta({400, 40});
    EXPECT_GT(text->ResolvedFontSize(), size);
}

}  // namespace
}  // namespace uitest
