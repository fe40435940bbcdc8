// The screen UI drawn through OpenGL (offscreen): images, group alpha and Chinese text show
// at their screen rectangles. Skips when no GL context can be made.
#include <optional>

#include <gtest/gtest.h>

#include "../render/RenderFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIModule.h"
#include "support/Offscreen.h"
#include "support/TempFolder.h"

namespace {

using namespace engine;
using testsupport::Picture;
using testsupport::Rgb;

// Pixel size of the offscreen frame. The test checks the captured width against kW and uses both
// values as scan limits.
constexpr int32_t kW = 480, kH = 320;

class UIScreenshot : public rendertest::RenderTest {
protected:
    void SetUp() override {
        // Nothing has been created yet when this skips, so canvas_ is still null and the test body
        // does not run.
        if (!Start(true, kW, kH))
            SKIP_OR_FAIL_WITHOUT_DRAWING("no OpenGL context (needs a display or the offscreen driver)");
        engine_->AddModule(std::make_unique<UIModule>());
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        canvas_ = GameObject::Create("Canvas");
        canvas_->AddComponent<Canvas>();
        canvas_->AddComponent<GraphicRaycaster>();
    }
    GameObject* Element(const std::string& name, float x, float y, float w, float h) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetParent(canvas_->GetTransform(), false);
        // Zero anchors and pivot make x and y the distance from the canvas's bottom-left corner to
        // the element's own, so (40, 40) with size (100, 60) covers x 40 to 140 and y 40 to 100.
        RectTransform::Of(go)->Set({0, 0}, {0, 0}, {0, 0}, {x, y}, {w, h});
        return go;
    }
    std::optional<Picture> Capture() { return testsupport::CaptureFrame(*engine_, folder_ / "ui.png"); }
    test::TempFolder folder_{"ui-screens"};
    GameObject* canvas_ = nullptr;
};

TEST_F(UIScreenshot, CanvasElementsShowAtTheirScreenRectangles) {
    Element("Red", 40, 40, 100, 60)->AddComponent<Image>()->SetColor(Color::Red());
    GameObject* faded = Element("Faded", 200, 40, 100, 60);
    faded->AddComponent<Image>()->SetColor(Color::White());
    faded->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    auto* label = Element("Label", 40, 200, 300, 60)->AddComponent<Text>();
    label->SetText("开始游戏");
    label->SetFontSize(48);
    label->SetColor(Color::Yellow());
    Frames(2);
    const std::optional<Picture> pic = Capture();
    ASSERT_TRUE(pic.has_value());
    ASSERT_EQ(pic->w, kW);

    // Centre of the red image: 40 + 100 / 2 = 90 and 40 + 60 / 2 = 70.
    const Rgb red = pic->ScreenAt(90, 70);
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g, 40);
    // Ten pixels past the red image's right edge at 140 and well short of the faded one at 200, so
    // the background must show here.
    const Rgb outside = pic->ScreenAt(150, 70);
    EXPECT_LT(outside.r, 100);
    // Half-transparent white over the dark background: mid grey.
    const Rgb grey = pic->ScreenAt(250, 70);
    // Half of 255 is about 128. The wide tolerance leaves room for the half of the background that
    // shines through.
    EXPECT_NEAR(grey.r, 128, 40);
    EXPECT_NEAR(grey.g, grey.b, 8);

    // Checked before the pixels are counted, so that a missing font is reported as such and not as
    // a lack of yellow.
    ASSERT_TRUE(ImGuiLayer::Get()->CjkFontLoaded()) << "the CJK font is missing";
    int yellow = 0;
    for (int y = 200; y < 260; ++y)
        for (int x = 40; x < 340; ++x) {
            const Rgb c = pic->ScreenAt(x, y);
            if (c.r > 200 && c.g > 200 && c.b < 80) ++yellow;
        }
    // The label covers 300 x 60 = 18000 pixels and glyph strokes fill just part of them, so the
    // limit is low.
    EXPECT_GT(yellow, 300);
    // Nothing yellow outside the label.
    int stray = 0;
    // Starts ten rows past the label's edge at 260 and spans the full width.
    for (int y = 270; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Rgb c = pic->ScreenAt(x, y);
            if (c.r > 200 && c.g > 200 && c.b < 80) ++stray;
        }
    EXPECT_EQ(stray, 0);
}

}  // namespace
