// Big labels draw from the large bake of the GUI font, which holds ASCII and the glyphs big
// labels asked for; smaller text, text with glyphs the bake lacks, and every label where
// nothing can draw the large bake (no texture resolver: the null back end) use the small bake.
#include <string>

#include <gtest/gtest.h>

#include "LargeTextProbe.h"
#include "UITestFixture.h"
#include "engine/render/GuiText.h"
#include "engine/ui/GUI.h"
#include "engine/ui/GUIStyle.h"
#include "engine/ui/Text.h"

namespace uitest {
namespace {

using engine::GameObject;

// A 60 px immediate-mode label.
struct BigGuiLabel : engine::Behaviour {
    const char* text = "";
    void OnGUI() override {
        engine::GUIStyle style;
        style.SetFontSize(60);
        engine::GUI::Label(engine::Rect(0, 0, 800, 100), text, style);
    }
};

class LargeText : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        if (!layer_->CjkFontLoaded()) GTEST_SKIP() << "the CJK font is not installed";
        ui_->SetDrawInHeadless(true);
        engine::UIPainter::SetTextureResolver(&LargeBakeStandIn);
        canvas_ = MakeCanvas("Canvas");
    }
    void TearDown() override {
        engine::UIPainter::SetTextureResolver(nullptr);
        UITest::TearDown();
    }
    engine::Text* Label(const std::string& name, std::string_view text, int32_t size, float y) {
        auto* t = MakeRect(name, canvas_, 0, y, 800, 120)->AddComponent<engine::Text>();
        t->SetText(text);
        t->SetFontSize(size);
        return t;
    }
    GameObject* canvas_ = nullptr;
};

TEST_F(LargeText, TheFontChoiceTakesTheLargeBakeForBigLinesItHoldsEntirely) {
    engine::ImGuiLayer::RequestLargeGlyphs("超能英雄");
    Frame();
    const ImFont* small = layer_->Font();
    const ImFont* large = layer_->LargeFont();
    ASSERT_NE(large, nullptr);
    EXPECT_FLOAT_EQ(large->FontSize, engine::ImGuiLayer::kLargeFontBakeSize);
    // 狗 is in the small bake, and no test asks for it large.
    ASSERT_NE(small->FindGlyphNoFallback(ImWchar(0x72D7)), nullptr);
    struct Case {
        const char* name;
        float size;
        const char* text;
        bool large;
    };
    const Case cases[] = {
        {"a title", 88, "超能英雄", true},
        {"just above the threshold", engine::GuiText::kLargeFrom + 1, "超能", true},
        {"at the threshold", engine::GuiText::kLargeFrom, "超能", false},
        {"body text", 20, "超能英雄", false},
        {"ASCII is always in the bake", 60, "Score: 1,024 (x2)!", true},
        {"line breaks need no glyph", 88, "超能\r\n英雄", true},
        {"one glyph nobody asked for", 88, "超能狗", false},
        {"a glyph beyond the 16-bit range", 88, "超能\xF0\x9F\x98\x80", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::GuiText::Choose(*small, large, c.size, c.text), c.large ? large : small) << c.name;
    EXPECT_EQ(engine::GuiText::Choose(*small, nullptr, 88, "超能英雄"), small) << "no large bake";
}

TEST_F(LargeText, ATitleSetUpBeforeItsFirstFrameDrawsLargeFromThatFrame) {
    Label("Title", "猫头鹰", 88, 400);  // glyphs no other test asks for
    Label("Body", "猫头鹰", 20, 100);
    Frame();
    const ImFont* large = layer_->LargeFont();
    ASSERT_NE(large, nullptr);
    EXPECT_TRUE(engine::GuiText::Holds(*large, "猫头鹰"));
    const BakeDraws d = LastBakeDraws(*layer_);
    EXPECT_EQ(d.large, 3u * 6u) << "a quad per glyph of the title";
    EXPECT_EQ(d.small, 3u * 6u) << "the body text";
}

TEST_F(LargeText, ALabelWithGlyphsTheBakeLacksDrawsSmallUntilTheNextFrameBakesThem) {
    // An immediate-mode label registers nothing ahead: its first draw asks for its glyphs.
    GameObject::Create("Host")->AddComponent<BigGuiLabel>()->text = "鲸鱼";
    Frame();
    EXPECT_EQ(LastBakeDraws(*layer_).large, 0u);
    EXPECT_FALSE(engine::GuiText::Holds(*layer_->LargeFont(), "鲸鱼"));
    Frame();
    EXPECT_TRUE(engine::GuiText::Holds(*layer_->LargeFont(), "鲸鱼"));
    EXPECT_EQ(LastBakeDraws(*layer_).large, 2u * 6u);
}

TEST_F(LargeText, WithoutATextureResolverNoLargeBakeIsMadeAndBigLabelsDrawSmall) {
    engine::UIPainter::SetTextureResolver(nullptr);  // the null back end
    Label("Title", "超能英雄 Hero", 88, 400);
    Frame();
    EXPECT_EQ(layer_->LargeFont(), nullptr);
    EXPECT_EQ(layer_->LargeFontTexture(), nullptr);
    const BakeDraws d = LastBakeDraws(*layer_);
    EXPECT_EQ(d.large, 0u);
    EXPECT_EQ(d.small, 8u * 6u);
}

}  // namespace
}  // namespace uitest
