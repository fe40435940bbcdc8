/*
 * Checks the ImGui layer's font, frame handling and coordinates, and the quad mesh a sprite
 * builds. A probe component records ImGui's state from inside the GUI pass, and the tests compare
 * it with the state after Frame returns, when the ImGui frame has ended. One test builds a layer
 * of its own with a missing font file to see the fallback.
 */
#include <imgui.h>

#include "RenderFixture.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;
using rendertest::RenderTest;

namespace {

// Copies the values during OnGUI, because the ImGui frame is no longer open once Frame returns and
// a test could not see it then.
struct GuiProbe : Behaviour {
    bool begunInGui = false;
    ImVec2 mouse;
    ImVec2 display;
    void OnGUI() override {
        begunInGui = ImGuiLayer::Get()->FrameBegun();
        mouse = ImGui::GetIO().MousePos;
        display = ImGui::GetIO().DisplaySize;
    }
};

using Gui = RenderTest;

TEST_F(Gui, TheHeadlessContextHasTheCjkAtlasAndFramesAroundTheGuiPass) {
    ImGuiLayer* gui = ImGuiLayer::Get();
    ASSERT_NE(gui, nullptr);
    ASSERT_NE(gui->Font(), nullptr);
    if (!gui->CjkFontLoaded()) GTEST_SKIP() << "the CJK font is not installed";
    for (ImWchar c : {ImWchar(0x4F60), ImWchar(0x597D), ImWchar(0x6E38), ImWchar('A')})  // 你 好 游 A
        EXPECT_NE(gui->Font()->FindGlyphNoFallback(c), nullptr) << int(c);
    EXPECT_FLOAT_EQ(gui->Font()->FontSize, ImGuiLayer::kFontBakeSize);

    auto* probe = GameObject::Create("Probe")->AddComponent<GuiProbe>();
    // In the 240 high view this becomes 240 - 40 = 200 in GUI space, which counts from the top.
    Input::InjectMouseMove(100, 40);  // screen space: 40 up from the bottom
    Frame();
    EXPECT_TRUE(probe->begunInGui);
    EXPECT_FALSE(gui->FrameBegun());  // rendered at the end of the GUI pass
    EXPECT_NE(gui->LastDrawData(), nullptr);
    EXPECT_FLOAT_EQ(probe->display.x, 320);
    EXPECT_FLOAT_EQ(probe->display.y, 240);
    EXPECT_FLOAT_EQ(probe->mouse.x, 100);
    EXPECT_FLOAT_EQ(probe->mouse.y, 200);  // GUI space: from the top
}

TEST_F(Gui, EnsureFrameBeginsOncePerFrameForEarlyDrawers) {
    ImGuiLayer* gui = ImGuiLayer::Get();
    gui->EnsureFrame();
    EXPECT_TRUE(gui->FrameBegun());
    // Read after the first EnsureFrame, so it already counts the open frame. The first Frame call
    // joins that one and the second begins the next, hence before + 1 at the end.
    const int before = ImGui::GetFrameCount();
    gui->EnsureFrame();
    EXPECT_EQ(ImGui::GetFrameCount(), before);
    Frame();  // the GUI pass joins the frame already begun and ends it
    EXPECT_FALSE(gui->FrameBegun());
    Frame();
    EXPECT_EQ(ImGui::GetFrameCount(), before + 1);
}

TEST(ImGuiLayer, AMissingFontLogsAnErrorAndFallsBackToTheBuiltInFont) {
    LogCapture log;
    {
        // The inner scope destroys the layer before the last check, which expects Get to return
        // null again.
        ImGuiLayer layer(nullptr, false, "/no/such/font.ttc");
        EXPECT_EQ(ImGuiLayer::Get(), &layer);
        EXPECT_FALSE(layer.CjkFontLoaded());
        ASSERT_NE(layer.Font(), nullptr);
        EXPECT_NE(layer.Font()->FindGlyphNoFallback('A'), nullptr);
        layer.EnsureFrame();
        layer.EndFrame();
    }
    EXPECT_EQ(log.Count(LogType::Error, "/no/such/font.ttc"), 1);
    EXPECT_EQ(ImGuiLayer::Get(), nullptr);
}

TEST_F(Gui, SpritesBuildAQuadAroundTheirPivotAndFlipTheirCoordinates) {
    auto tex = std::make_shared<Texture2D>(200, 100);
    // The rect is the right half of a 200 pixel wide texture, so u runs from 100 / 200 = 0.5 to 1.
    auto sprite = Sprite::Create(tex, Rect(100, 0, 100, 100), {0, 0}, 100);
    auto* sr = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
    sr->SetSprite(sprite);
    sr->SetColor(Color::Red());
    Frame();
    const Mesh& m = sr->BuiltMesh();
    ASSERT_EQ(m.VertexCount(), 4);
    EXPECT_EQ(m.GetBounds().Min(), Vector3(0, 0, 0));  // pivot at the bottom-left
    EXPECT_EQ(m.GetBounds().Max(), Vector3(1, 1, 0));  // 100 pixels at 100 per unit
    EXPECT_EQ(m.UV()[0], Vector2(0.5f, 0));
    EXPECT_EQ(m.Colors()[0], Color::Red());
    sr->SetFlipX(true);
    Frame();
    // The flip swaps the two u values, so the first vertex goes from 0.5 to 1 while the quad's
    // corners need not move; the mesh is read after another Frame.
    EXPECT_EQ(sr->BuiltMesh().UV()[0], Vector2(1, 0));
}

}  // namespace
