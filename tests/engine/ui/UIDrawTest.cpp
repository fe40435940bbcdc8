/*
 * Checks what the UI hands to ImGui for drawing: positions, colours, texture coordinates, clip
 * rectangles and order. Each test builds graphics on a canvas, runs a frame, copies the resulting
 * draw data and searches it for expected vertices. Scenes are laid out in screen space with y
 * upwards, while the draw data has y downwards, so on the 600 px high screen an expected y is 600
 * minus the scene's. Tests that need textures install a static resolver and clear it again at the
 * end.
 */
#include <imgui.h>

#include <gtest/gtest.h>

#include "UITestFixture.h"
#include "engine/platform/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIPainter.h"

namespace uitest {
namespace {

using engine::GameObject;

// What the last frame drew: the vertices of ImGui's background list (screen UI), in GUI space.
struct Drawn {
    std::vector<ImDrawVert> vertices;
    // One rectangle per draw command, as left, top, right and bottom in x, y, z and w.
    std::vector<ImVec4> clips;
};

// Copies the data out, so the result stays as it was when later frames run. Vertices keep the
// order of the lists, which the ordering test relies on. Without draw data the result is empty,
// and searches in it find nothing.
Drawn LastFrame(engine::ImGuiLayer& layer) {
    Drawn d;
    ImDrawData* data = layer.LastDrawData();
    if (!data) return d;
    for (int i = 0; i < data->CmdListsCount; ++i) {
        const ImDrawList* list = data->CmdLists[i];
        // Lists with another owner name are skipped; a list without a name is kept.
        if (list->_OwnerName && std::string(list->_OwnerName) != "##Background") continue;
        for (const ImDrawVert& v : list->VtxBuffer) d.vertices.push_back(v);
        for (const ImDrawCmd& c : list->CmdBuffer) d.clips.push_back(c.ClipRect);
    }
    return d;
}

// Looks for one vertex matching in both position and texture coordinates, within 0.01 px and
// 0.0001, to absorb float rounding.
bool HasVertex(const Drawn& d, float x, float y, float u, float v) {
    for (const ImDrawVert& p : d.vertices)
        if (std::abs(p.pos.x - x) < 0.01f && std::abs(p.pos.y - y) < 0.01f && std::abs(p.uv.x - u) < 1e-4f &&
            std::abs(p.uv.y - v) < 1e-4f)
            return true;
    return false;
}

// Gives one handle for every texture. The sprite checks compare positions and texture coordinates,
// so it does not matter which texture a command binds.
void* FakeTextureId(const engine::Texture2D&) { return reinterpret_cast<void*>(uintptr_t(0x7e57)); }

// The packed colour must match exactly, so an expected value has to allow for how alpha is rounded
// to a byte.
bool HasColouredVertexAt(const Drawn& d, float x, float y, ImU32 colour) {
    for (const ImDrawVert& v : d.vertices)
        if (std::abs(v.pos.x - x) < 0.01f && std::abs(v.pos.y - y) < 0.01f && v.col == colour) return true;
    return false;
}

class UIDrawTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        ui_->SetDrawInHeadless(true);
        canvas_ = MakeCanvas("Canvas");
    }
    GameObject* canvas_ = nullptr;
};

TEST_F(UIDrawTest, ImagesDrawAtTheirScreenRectanglesFlippedIntoGuiSpace) {
    MakeImage("Red", canvas_, 100, 100, 100, 50)->GetComponent<engine::Image>()->SetColor(engine::Color::Red());
    Frame();
    const Drawn d = LastFrame(*layer_);
    // Screen (100, 100)-(200, 150) is GUI (100, 450)-(200, 500) on a 600 px high screen.
    const ImU32 red = IM_COL32(255, 0, 0, 255);
    // Two opposite corners pin down the rectangle: the screen's lower left (100, 100) appears at y
    // 500 and the upper right (200, 150) at y 450.
    EXPECT_TRUE(HasColouredVertexAt(d, 100, 500, red));
    EXPECT_TRUE(HasColouredVertexAt(d, 200, 450, red));
    EXPECT_GT(ui_->LastPrimitiveCount(), 0);
}

TEST_F(UIDrawTest, GroupAlphaAndMasksReachTheDrawList) {
    GameObject* faded = MakeImage("Faded", canvas_, 0, 0, 50, 50);
    faded->AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
    GameObject* mask = MakeRect("Mask", canvas_, 300, 300, 100, 100);
    mask->AddComponent<engine::RectMask2D>();
    // Reaches 50 px past the mask on all four sides, so each edge has something to cut.
    MakeImage("Clipped", mask, 250, 250, 200, 200);
    Frame();
    const Drawn d = LastFrame(*layer_);
    // Half alpha is 127.5 of 255 and is rounded up to 128.
    EXPECT_TRUE(HasColouredVertexAt(d, 0, 600, IM_COL32(255, 255, 255, 128)));
    // The clipped image keeps its geometry; its draw command clips it to the mask.
    bool clipped = false;
    // The mask covers y 300 to 400 on screen, which is 200 to 300 in GUI space.
    for (const ImVec4& c : d.clips)
        clipped = clipped || (std::abs(c.x - 300) < 0.01f && std::abs(c.y - 200) < 0.01f &&
                              std::abs(c.z - 400) < 0.01f && std::abs(c.w - 300) < 0.01f);
    EXPECT_TRUE(clipped);
}

TEST_F(UIDrawTest, LaterCanvasesAndSiblingsDrawLater) {
    GameObject* upper = MakeCanvas("Upper", 5);
    // The green image is created before the blue one, so drawing in the order of creation would
    // fail; the canvas's sorting order of 5 has to put it on top.
    MakeImage("OnTop", upper, 0, 0, 10, 10)->GetComponent<engine::Image>()->SetColor(engine::Color::Green());
    MakeImage("Below", canvas_, 0, 0, 10, 10)->GetComponent<engine::Image>()->SetColor(engine::Color::Blue());
    Frame();
    const Drawn d = LastFrame(*layer_);
    // Index of the first vertex in each colour. -1 means not found and must be ruled out before
    // comparing, or a missing blue image would pass as drawn first.
    int green = -1, blue = -1;
    for (size_t i = 0; i < d.vertices.size(); ++i) {
        if (d.vertices[i].col == IM_COL32(0, 255, 0, 255) && green < 0) green = int(i);
        if (d.vertices[i].col == IM_COL32(0, 0, 255, 255) && blue < 0) blue = int(i);
    }
    ASSERT_GE(green, 0);
    ASSERT_GE(blue, 0);
    EXPECT_LT(blue, green);
}

TEST_F(UIDrawTest, ChineseTextDrawsGlyphsInsideItsRectangle) {
    // The glyph count below needs the font's Chinese characters, so the test stops here without
    // it.
    ASSERT_TRUE(layer_->CjkFontLoaded());
    auto* text = MakeRect("Label", canvas_, 100, 100, 300, 60)->AddComponent<engine::Text>();
    text->SetText("开始游戏");
    text->SetFontSize(30);
    text->SetColor(engine::Color::Yellow());
    Frame();
    const Drawn d = LastFrame(*layer_);
    // Converted by the engine's own type, so that the filter below compares the bytes the text is
    // drawn with.
    const engine::Color32 y(engine::Color::Yellow());
    int glyphVertices = 0;
    for (const ImDrawVert& v : d.vertices) {
        // The label is the only yellow graphic, so colour is enough to pick out its vertices.
        if (v.col != IM_COL32(y.r, y.g, y.b, y.a)) continue;
        ++glyphVertices;
        EXPECT_GE(v.pos.x, 100 - 0.5f);
        EXPECT_LE(v.pos.x, 400 + 0.5f);
        EXPECT_GE(v.pos.y, 440 - 0.5f);  // the rectangle's top in GUI space
        EXPECT_LE(v.pos.y, 500 + 0.5f);
    }
    // Also keeps the bounds checks from passing with no glyphs at all.
    EXPECT_GE(glyphVertices, 4 * 4);  // a quad per character
}

TEST_F(UIDrawTest, SpritesDrawTheirRectOfTheTexture) {
    engine::UIPainter::SetTextureResolver(&FakeTextureId);
    auto texture = std::make_shared<engine::Texture2D>(64, 64);
    // The middle 32 x 32 pixels, with an 8 px border for slicing.
    auto sprite = engine::Sprite::Create(texture, engine::Rect(16, 16, 32, 32), {.5f, .5f}, 100.0f, {8, 8, 8, 8});
    struct Case {
        const char* name;
        engine::Image::Type type;
        // A GUI-space point and the texture coordinate expected there.
        float x, y, u, v;
    };
    // The sprite covers texels 16 to 48 of 64, hence coordinates 0.25 to 0.75. The 8 px border
    // ends at 24 / 64 = 0.375 and stays 8 px wide on screen. Filled to one half, the image ends at
    // x 50, half way through the sprite: 0.25 + 0.5 * 0.5 = 0.5.
    const Case cases[] = {
        {"simple: bottom-left corner", engine::Image::Type::Simple, 0, 600, 0.25f, 0.25f},
        {"simple: top-right corner", engine::Image::Type::Simple, 100, 500, 0.75f, 0.75f},
        {"sliced: inner corner of the border", engine::Image::Type::Sliced, 8, 592, 0.375f, 0.375f},
        {"sliced: outer corner", engine::Image::Type::Sliced, 100, 500, 0.75f, 0.75f},
        {"filled half way from the left", engine::Image::Type::Filled, 50, 500, 0.5f, 0.75f},
    };
    auto* image = MakeImage("Sprite", canvas_, 0, 0, 100, 100)->GetComponent<engine::Image>();
    image->SetSprite(sprite);
    // Fill method and amount are set once for the whole table, though they matter only to the
    // filled case.
    image->SetFillMethod(engine::Image::FillMethod::Horizontal);
    image->SetFillAmount(0.5f);
    for (const Case& c : cases) {
        image->SetType(c.type);
        Frame();
        const Drawn d = LastFrame(*layer_);
        // EXPECT rather than ASSERT: a failed ASSERT would leave the test before the resolver is
        // cleared.
        EXPECT_TRUE(HasVertex(d, c.x, c.y, c.u, c.v)) << c.name;
    }
    engine::UIPainter::SetTextureResolver(nullptr);
}

TEST_F(UIDrawTest, AMissingSpriteIsLoggedAndShownAsTheChecker) {
    // The capture must exist before the load, which is what logs the error.
    engine::LogCapture capture;
    auto sprite = engine::Image::LoadSprite("ui/no_such_sprite");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->GetTexture()->IsPlaceholder());
    EXPECT_GE(capture.Count(engine::LogType::Error), 1);
    auto* image = MakeImage("Broken", canvas_, 0, 0, 64, 64)->GetComponent<engine::Image>();
    image->SetSprite(sprite);
    // A radial fill at 0.3 sends the placeholder through the partial-fill path rather than drawing
    // it as a plain rectangle.
    image->SetType(engine::Image::Type::Filled);
    image->SetFillMethod(engine::Image::FillMethod::Radial360);
    image->SetFillAmount(0.3f);
    Frame();
    EXPECT_GT(ui_->LastPrimitiveCount(), 0);
}

}  // namespace
}  // namespace uitest
