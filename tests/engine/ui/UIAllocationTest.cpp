/*
 * Proves that a settled UI runs its frames without touching the heap. The fixture sends ImGui's
 * memory through operator new, so that the library's allocations are counted along with the
 * engine's. Each test builds its scene, runs warm-up frames in which buffers may grow and glyphs
 * may be baked, and only then creates the counter and repeats the same kind of frames. One scene
 * mixes widgets under scripted touches; the other redraws large text whose digits keep changing.
 */
#include <cstdio>
#include <cstdlib>

#include <imgui.h>

#include <gtest/gtest.h>

#include "LargeTextProbe.h"
#include "UITestFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "support/AllocationCounter.h"

namespace uitest {
namespace {

using engine::GameObject;

// ImGui allocates through malloc; route it through operator new so the counter sees it.
void* CountedAlloc(size_t size, void*) { return ::operator new(size); }
void CountedFree(void* p, void*) { ::operator delete(p); }
// The malloc pair put back after each test, so that later tests do not go through the counted one.
void* PlainAlloc(size_t size, void*) { return std::malloc(size); }
void PlainFree(void* p, void*) { std::free(p); }

class UIAllocationTest : public UITest {
protected:
    void SetUp() override {
        // The swap comes before the base SetUp and is undone after the base TearDown, so that
        // blocks ImGui takes in between are freed by the function matching the one that allocated
        // them.
        ImGui::SetAllocatorFunctions(&CountedAlloc, &CountedFree);
        UITest::SetUp();
        ui_->SetDrawInHeadless(true);
    }
    void TearDown() override {
        UITest::TearDown();
        ImGui::SetAllocatorFunctions(&PlainAlloc, &PlainFree);
    }
    // Builds an Image with a Text child and returns the parent, to which the caller adds the
    // control.
    GameObject* Labelled(const std::string& name, GameObject* parent) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetParent(parent->GetTransform(), false);
        go->AddComponent<engine::Image>();
        GameObject* label = GameObject::Create(name + "Label");
        label->GetTransform()->SetParent(go->GetTransform(), false);
        // Anchors from (0, 0) to (1, 1) with no offset and no extra size make the label cover its
        // parent, whatever size the layout group gives it.
        engine::RectTransform::Of(label)->Set({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
        auto* text = label->AddComponent<engine::Text>();
        text->SetText(name + " 按钮");
        text->SetAlignment(engine::TextAnchor::MiddleCenter);
        // Touches must land on the parent's Image, where the control sits, and not on the label
        // above it.
        text->SetRaycastTarget(false);
        return go;
    }
};

TEST_F(UIAllocationTest, FiftyWidgetsRunPointerEventsLayoutAndDrawingWithoutAllocating) {
    GameObject* canvas = MakeCanvas("Canvas");
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({800, 600});  // factor 1 on this screen

    // A column of buttons (Image + Button + Text), left half of the screen.
    GameObject* menu = MakeRect("Menu", canvas, 0, 0, 400, 600);
    auto* column = menu->AddComponent<engine::VerticalLayoutGroup>();
    column->SetSpacing(4);
    column->SetPadding({8, 8, 8, 8});
    // The listeners hold references to this and the other counters below, so events may reach them
    // only while the test body runs.
    int clicks = 0;
    for (int i = 0; i < 10; ++i) {
        GameObject* b = Labelled("Button" + std::to_string(i), menu);
        b->AddComponent<engine::Button>()->OnClick().AddListener([&clicks] { ++clicks; });
    }
    // A row of toggles.
    GameObject* row = MakeRect("Row", canvas, 400, 500, 400, 100);
    row->AddComponent<engine::HorizontalLayoutGroup>()->SetSpacing(5);
    int toggled = 0;
    for (int i = 0; i < 5; ++i) {
        GameObject* t = Labelled("Toggle" + std::to_string(i), row);
        t->AddComponent<engine::Toggle>()->OnValueChanged().AddListener([&toggled](bool) { ++toggled; });
    }
    // A slider with fill and handle.
    GameObject* sliderObject = MakeImage("Slider", canvas, 420, 420, 360, 30);
    auto* slider = sliderObject->AddComponent<engine::Slider>();
    GameObject* fill = MakeImage("Fill", sliderObject, 420, 420, 0, 0);
    GameObject* handle = MakeImage("Handle", sliderObject, 420, 420, 20, 0);
    engine::RectTransform::Find(handle)->SetPivot({.5f, .5f});
    engine::RectTransform::Find(handle)->SetAnchoredPosition({0, 0});
    slider->SetFillRect(engine::RectTransform::Find(fill));
    slider->SetHandleRect(engine::RectTransform::Find(handle));
    // A scroll list.
    GameObject* view = MakeImage("View", canvas, 420, 50, 360, 350);
    view->AddComponent<engine::RectMask2D>();
    GameObject* content = MakeRect("Content", view, 420, -400, 360, 800);  // top edge on the view's
    content->AddComponent<engine::VerticalLayoutGroup>();
    // Eight items of 100 px fill the 800 px content exactly. The view is 350 px high, which leaves
    // 450 px to scroll.
    for (int i = 0; i < 8; ++i) Labelled("Item" + std::to_string(i), content)->AddComponent<engine::LayoutElement>()
                                    ->SetPreferredHeight(100);
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->SetContent(engine::RectTransform::Find(content));
    scroll->SetHorizontal(false);
    float scrolled = 0;
    scroll->OnValueChanged().AddListener([&scrolled](engine::Vector2 p) { scrolled = p.y; });

    // One cycle of input: a click on a button, a click on a toggle, a slider drag and a list drag.
    int step = 0;
    // Queues the touches of one frame, to be followed by Frame(). A cycle takes 24 frames, and
    // step moves on in the last of them, so each cycle clicks the next button and toggle.
    auto script = [&](int frame) {
        const int t = frame % 24;
        // Ten buttons share 600 px: 8 px padding, 4 px spacing, 54.8 px each.
        const float bx = 200, by = 600 - (8 + 27.4f + 58.8f * float(step % 10));
        switch (t) {
            case 0: Press(0, bx, by); break;
            case 2: Lift(0, bx, by); break;
            // Five toggles with 5 px gaps share 400 px: 76 px each, centred at 438, 519, 600, 681
            // and 762. Steps of 80 from 440 stay within 2 px of those.
            case 4: Press(1, 440 + float(step % 5) * 80, 550); break;
            case 6: Lift(1, 440 + float(step % 5) * 80, 550); break;
            // The slider spans x 420 to 780. The drag runs from near its left end to 770, which is
            // 350 / 360 or about 0.97 of the way.
            case 8: Press(0, 430, 435); break;
            case 9: Move(0, 600, 435); break;
            case 10: Move(0, 770, 436); break;
            case 12: Lift(0, 770, 436); break;
            // The list is dragged 160 px upwards, starting inside the view.
            case 14: Press(2, 600, 100); break;
            case 15: Move(2, 600, 160); break;
            case 16: Move(2, 600, 260); break;
            case 18: Lift(2, 600, 260); break;
            case 23: ++step; break;
            default: break;
        }
    };
    // Carried over into the measured loop, so the script goes on in phase: 72 is exactly three
    // cycles.
    int frame = 0;
    for (; frame < 72; ++frame) {
        script(frame);
        Frame();
    }
    // One click and one toggle per cycle. These checks make sure that the touches hit their
    // targets; otherwise the measured frames would do little work and pass for nothing.
    ASSERT_EQ(clicks, 3);
    ASSERT_EQ(toggled, 3);
    ASSERT_GT(slider->Value(), 0.9f);
    // Graphics in the scene: 20 for the buttons, 10 for the toggles, 3 for the slider, 1 for the
    // view and 16 for the items, 50 in all.
    ASSERT_GE(ui_->LastPrimitiveCount(), 50);  // every graphic drew

    // Created after the warm-up and its checks, so that nothing they allocate is counted.
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 200; ++i, ++frame) {
        script(frame);
        Frame();
    }
    EXPECT_EQ(counter.Count(), 0);
    // 272 frames hold 11 full cycles; the 8 frames left over can add a twelfth click and toggle.
    EXPECT_GE(clicks, 11);
    EXPECT_GE(toggled, 11);
}

// Big labels draw from the large bake (a stand-in resolver plays the GL renderer's part): once
// their glyphs are baked, frames allocate nothing, a big counter changing its digits included.
TEST_F(UIAllocationTest, BigLabelsDrawFromTheLargeBakeWithoutAllocating) {
    if (!layer_->CjkFontLoaded()) GTEST_SKIP() << "the CJK font is not installed";
    // The resolver is static and outlives the test, so it is cleared below before the results are
    // checked.
    engine::UIPainter::SetTextureResolver(&LargeBakeStandIn);
    GameObject* canvas = MakeCanvas("Canvas");
    auto* title = MakeRect("Title", canvas, 0, 450, 800, 120)->AddComponent<engine::Text>();
    title->SetText("城市守护者");
    title->SetFontSize(88);
    auto* counter = MakeRect("Counter", canvas, 0, 300, 800, 60)->AddComponent<engine::Text>();
    counter->SetFontSize(48);
    // A stack buffer, so that formatting the number does not allocate.
    char digits[16];
    auto frame = [&](int i) {
        // The value runs from 1000 to 1903, so the counter shows four digits throughout.
        std::snprintf(digits, sizeof digits, "%d", 1000 + i * 7);
        counter->SetText(digits);
        Frame();
    };
    // The ten values 1000 to 1063 contain every digit from 0 to 9, the last new one being the 6 in
    // 1056. The measured frames therefore need no new glyph.
    for (int i = 0; i < 10; ++i) frame(i);
    // Read before the counter exists, so its own work is not counted.
    const BakeDraws drawn = LastBakeDraws(*layer_);
    testsupport::AllocationCounter allocations;
    for (int i = 10; i < 130; ++i) frame(i);
    const int64_t count = allocations.Count();
    engine::UIPainter::SetTextureResolver(nullptr);
    // Five title characters and four digits, at six indices per glyph quad: 54.
    EXPECT_EQ(drawn.large, (5u + 4u) * 6u) << "the title and the counter";
    EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace uitest
