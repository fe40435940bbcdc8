/*
 * Exercises the immediate-mode GUI calls by running them in a behaviour's OnGUI while mouse and
 * text input is injected. Each test stores a lambda in the host; every Frame runs it, and the
 * widgets' results land in locals that the test reads afterwards. Input is injected between frames
 * and takes effect when the widgets are next drawn. The lambdas hold references to those locals,
 * so frames may run only while the locals are alive.
 */
#include <functional>

#include <gtest/gtest.h>

#include "UITestFixture.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/GUI.h"
#include "engine/ui/UIPainter.h"

#include <imgui.h>

namespace uitest {
namespace {

using engine::GUI;
using engine::Rect;

// Runs a test's GUI code in the OnGUI pass.
class GuiHost : public engine::Behaviour {
public:
    // Empty until a test assigns it. OnGUI checks for that because calling an empty std::function
    // throws.
    std::function<void()> draw;
    void OnGUI() override {
        if (draw) draw();
    }
};

class GUITest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        host_ = engine::GameObject::Create("Host")->AddComponent<GuiHost>();
    }
    // GUI space has its origin top-left; the mouse is injected in screen space (bottom-left).
    static void MouseAt(float guiX, float guiY) { engine::Input::InjectMouseMove(guiX, kH - guiY); }
    // Hover, press and release each get their own frame, so the widget sees them as separate
    // steps. The mouse stays at the clicked point afterwards.
    void Click(float guiX, float guiY) {
        MouseAt(guiX, guiY);
        Frame();
        engine::Input::InjectMouseButton(0, true);
        Frame();
        engine::Input::InjectMouseButton(0, false);
        Frame();
    }
    GuiHost* host_ = nullptr;
};

TEST_F(GUITest, ButtonIsTrueInTheFrameItIsReleasedOverIt) {
    std::vector<int> pressedFrames;
    int frame = 0;
    host_->draw = [&] {
        // Counts runs of the GUI pass, so the expected 4 below relies on one run per Frame.
        ++frame;
        if (GUI::Button(Rect(10, 10, 100, 30), "开始 / Start")) pressedFrames.push_back(frame);
    };
    MouseAt(50, 25);
    Frame();  // 1: hovering
    engine::Input::InjectMouseButton(0, true);
    Frame();  // 2: down
    Frame();  // 3: held
    EXPECT_TRUE(pressedFrames.empty());
    engine::Input::InjectMouseButton(0, false);
    Frame();  // 4: released over it
    Frame();
    EXPECT_EQ(pressedFrames, std::vector<int>{4});

    // Pressed on it, released elsewhere: no press.
    pressedFrames.clear();
    // The mouse is still over the button here, so the press does begin on it.
    engine::Input::InjectMouseButton(0, true);
    Frame();
    MouseAt(400, 400);
    Frame();
    engine::Input::InjectMouseButton(0, false);
    Frame();
    EXPECT_TRUE(pressedFrames.empty());

    // Disabled: no press either.
    host_->draw = [&] {
        ++frame;
        GUI::SetEnabled(false);
        if (GUI::Button(Rect(10, 10, 100, 30), "Start")) pressedFrames.push_back(frame);
        // Switched back on so that the disabled state covers this button alone.
        GUI::SetEnabled(true);
    };
    Click(50, 25);
    EXPECT_TRUE(pressedFrames.empty());
}

TEST_F(GUITest, ButtonsInAGroupAreHitWhereTheGroupPutsThem) {
    std::vector<std::string> pressed;
    host_->draw = [&] {
        if (GUI::Button(Rect(0, 0, 50, 20), "A")) pressed.push_back("outside");
        GUI::BeginGroup(Rect(200, 100, 100, 100));
        // Same rectangle and a different call site: a different widget.
        if (GUI::Button(Rect(0, 0, 50, 20), "A")) pressed.push_back("in group");
        // Clipped away by the group.
        if (GUI::Button(Rect(150, 0, 50, 20), "B")) pressed.push_back("clipped");
        GUI::EndGroup();
    };
    // The group moves its button to x 200 to 250, y 100 to 120, so this click hits that one and
    // not its twin at the origin.
    Click(210, 110);
    Click(10, 10);
    // Button B would sit at x 350 to 400, but the group ends at x 300, so nothing there may react.
    Click(360, 110);
    EXPECT_EQ(pressed, (std::vector<std::string>{"in group", "outside"}));
}

TEST_F(GUITest, ToggleSliderAndSelectionGridReturnTheirNewValues) {
    bool on = false;
    float volume = 0.0f;
    int32_t choice = 0;
    const std::vector<std::string> names = {"低", "中", "高"};
    host_->draw = [&] {
        // The widgets take the current value and return the new one. Assigning it back is what
        // carries the state into the next frame.
        on = GUI::Toggle(Rect(10, 10, 150, 24), on, "声音");
        volume = GUI::HorizontalSlider(Rect(10, 50, 212, 20), volume, 0.0f, 1.0f);
        choice = GUI::SelectionGrid(Rect(10, 100, 300, 30), choice, names, 3);
    };
    Click(20, 20);
    EXPECT_TRUE(on);
    Click(20, 20);
    EXPECT_FALSE(on);
    // The thumb is 12 px wide: 200 px of travel from x = 16 to x = 216.
    MouseAt(166, 60);
    Frame();
    engine::Input::InjectMouseButton(0, true);
    Frame();
    // The thumb's centre is at 166, which is 150 of the 200 px of travel: 0.75.
    EXPECT_NEAR(volume, 0.75f, 1e-3f);
    MouseAt(500, 60);  // dragging past the end
    Frame();
    EXPECT_NEAR(volume, 1.0f, 1e-6f);
    engine::Input::InjectMouseButton(0, false);
    Frame();
    // Three columns share 300 px from x 10, so x 260 falls in the third one, index 2.
    Click(260, 115);
    EXPECT_EQ(choice, 2);
}

TEST_F(GUITest, TextFieldTakesTypedText) {
    std::string name = "Hero";
    host_->draw = [&] { name = GUI::TextField(Rect(10, 10, 200, 30), name, 8); };
    // The click gives the field focus, so that it receives the injected text.
    Click(100, 25);
    engine::Input::InjectText("无名abcdef");
    Frame();
    Frame();
    // Cut to 8 bytes on a character boundary.
    EXPECT_EQ(name, "Hero无");
}

TEST_F(GUITest, DraggingAWindowsTitleMovesIt) {
    Rect window(100, 100, 200, 150);
    int contentClicks = 0;
    host_->draw = [&] {
        // The returned rectangle is stored and passed in again, so a drag builds up from frame to
        // frame.
        window = GUI::Window(1, window, [&](int32_t) {
            if (GUI::Button(Rect(10, 40, 80, 20), "OK")) ++contentClicks;
            GUI::DragWindow();
        }, "设置");
    };
    Click(130, 150);  // window-relative (30, 50)
    EXPECT_EQ(contentClicks, 1);
    MouseAt(150, 105);
    Frame();
    engine::Input::InjectMouseButton(0, true);
    Frame();
    // Two moves of (50, 20) add up to (100, 40), taking the window from (100, 100) to (200, 140).
    MouseAt(200, 125);
    Frame();
    MouseAt(250, 145);
    Frame();
    engine::Input::InjectMouseButton(0, false);
    Frame();
    EXPECT_NEAR(window.x, 200, 1e-3f);
    EXPECT_NEAR(window.y, 140, 1e-3f);
    Click(230, 190);  // the button moved with the window
    EXPECT_EQ(contentClicks, 2);
}

// Gives every texture the same non-null id. The test reads only vertex positions and texture
// coordinates, so the id need not point at anything.
void* FakeTextureId(const engine::Texture2D&) { return reinterpret_cast<void*>(uintptr_t(0x7e57)); }

TEST_F(GUITest, DrawTextureFitsCropsOrStretches) {
    engine::UIPainter::SetTextureResolver(&FakeTextureId);
    // Twice as wide as high, drawn into a 100 by 100 square. Fitting halves it to 100 by 50,
    // centred at y 25 to 75; cropping keeps its full height and shows u from 0.25 to 0.75.
    engine::Texture2D wide(200, 100);
    struct Case {
        const char* name;
        engine::ScaleMode mode;
        ImVec2 min, max, uvMin, uvMax;  // GUI space; v runs up the texture
    };
    const Case cases[] = {
        {"stretch", engine::ScaleMode::StretchToFill, {0, 0}, {100, 100}, {0, 1}, {1, 0}},
        {"fit: letterboxed", engine::ScaleMode::ScaleToFit, {0, 25}, {100, 75}, {0, 1}, {1, 0}},
        {"crop: the middle half", engine::ScaleMode::ScaleAndCrop, {0, 0}, {100, 100}, {0.25f, 1}, {0.75f, 0}},
    };
    for (const Case& c : cases) {
        host_->draw = [&] { GUI::DrawTexture(Rect(0, 0, 100, 100), &wide, c.mode); };
        Frame();
        ImDrawData* data = layer_->LastDrawData();
        // True when a single vertex matches both the position and the texture coordinate, so a
        // right corner with the wrong mapping fails. Without draw data the answer is false.
        auto has = [&](ImVec2 pos, ImVec2 uv) {
            for (int i = 0; data && i < data->CmdListsCount; ++i)
                for (const ImDrawVert& v : data->CmdLists[i]->VtxBuffer)
                    if (std::abs(v.pos.x - pos.x) < 0.01f && std::abs(v.pos.y - pos.y) < 0.01f &&
                        std::abs(v.uv.x - uv.x) < 1e-4f && std::abs(v.uv.y - uv.y) < 1e-4f)
                        return true;
            return false;
        };
        EXPECT_TRUE(has(c.min, c.uvMin)) << c.name;
        EXPECT_TRUE(has(c.max, c.uvMax)) << c.name;
    }
    // The resolver is set through a static call, so it is cleared to keep the fake from outlasting
    // this test.
    engine::UIPainter::SetTextureResolver(nullptr);
}

TEST_F(GUITest, ScrollViewOffsetsItsContent) {
    engine::Vector2 scroll{0, 0};
    int hits = 0;
    host_->draw = [&] {
        // The view returns the offset it really used, which is how an excessive value comes back
        // clamped.
        scroll = GUI::BeginScrollView(Rect(0, 0, 200, 100), scroll, Rect(0, 0, 180, 400));
        if (GUI::Button(Rect(0, 150, 100, 20), "Deep")) ++hits;
        GUI::EndScrollView();
    };
    Frame();
    Click(50, 60);  // content y 150 is out of view
    EXPECT_EQ(hits, 0);
    scroll = {0, 120};
    Frame();
    Click(50, 40);  // content y 150 now shows at y 30
    EXPECT_EQ(hits, 1);
    scroll = {0, 9999};
    Frame();
    // Content 400 high in a view of 100 leaves at most 300 to scroll.
    EXPECT_FLOAT_EQ(scroll.y, 300.0f);  // clamped to the content
}

}  // namespace
}  // namespace uitest
