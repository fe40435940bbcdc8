// What the player sees of the front end: the menu over the city (the game run headless with
// a screenshot) and the loading screen of a new game (drawn in-process offscreen).
// Both skip when no OpenGL context can be made.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/UIModule.h"
#include "game/core/BaseProfile.h"
#include "game/core/LoadSceneController.h"
#include "tests/game/core/CoreTestFixture.h"
#include "tests/game/hud/MenuTestFixture.h"
#include "tests/support/HeroRun.h"
#include "tests/support/Offscreen.h"
#include "tests/support/TempFolder.h"

namespace {

using testsupport::MeasurePart;
using testsupport::Picture;
using testsupport::Region;
using testsupport::TextWhite;

bool ButtonBlue(int r, int g, int b) { return b > 160 && r < 80 && g > 80 && g < 140; }
bool ExitRed(int r, int g, int b) { return r > 110 && g < 70 && b < 70; }
bool Gold(int r, int g, int b) { return r > 190 && g > 150 && b < 110; }
bool WindowLight(int r, int g, int b) { return r > 200 && g > 160 && b > 60 && b < 140; }
bool BarOrange(int r, int g, int b) { return r > 200 && g > 140 && g < 210 && b < 70; }

// How crisp the glyph edges in a box are: of the inked pixels (over a fifth of the way from the
// background's brightness to the ink's), the share still in between (under four fifths), and
// the steep end of the steps between neighbouring pixels (the 99th percentile, as a share of
// that contrast). Text magnified from a small bake smears each edge over several pixels.
struct InkEdges {
    float between = 1.0f;
    float steepest = 0.0f;
};

InkEdges MeasureInkEdges(const Picture& p, int x0, int y0, int x1, int y1) {
    std::vector<float> luma;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) luma.push_back(testsupport::Luma(p.At(x, y)));
    std::vector<float> sorted = luma;
    std::sort(sorted.begin(), sorted.end());
    const float background = sorted[sorted.size() / 10], ink = sorted[sorted.size() * 995 / 1000];
    InkEdges e;
    const float contrast = ink - background;
    if (contrast < 40.0f) return e;  // no text to speak of
    const int w = x1 - x0, h = y1 - y0;
    int inked = 0, between = 0;
    std::vector<float> steps;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float l = luma[size_t(y * w + x)], t = (l - background) / contrast;
            inked += t > 0.2f;
            between += t > 0.2f && t < 0.8f;
            if (x + 1 < w) steps.push_back(std::abs(luma[size_t(y * w + x + 1)] - l) / contrast);
            if (y + 1 < h) steps.push_back(std::abs(luma[size_t((y + 1) * w + x)] - l) / contrast);
        }
    std::sort(steps.begin(), steps.end());
    e.between = inked > 0 ? float(between) / float(inked) : 1.0f;
    e.steepest = steps[steps.size() * 99 / 100];
    return e;
}

class MenuScreenshot : public coretest::CoreTest {
protected:
    // The menu as the game shows it: the game run headless with a screenshot.
    void Shoot() {
        // A device measured before: the menu shows its panels instead of running the detection.
        engine::PlayerPrefs::Open(dir_ / "prefs.db");
        Game::GlobalComponent::BaseProfile::StoreValue<bool>(true, "PerformanceDetected");
        engine::PlayerPrefs::Close();
        const std::filesystem::path shot = dir_ / "menu.png";
        const testsupport::HeroRun run = testsupport::RunHero("--headless --scene Menu --frames 30 --screenshot " +
                                                              shot.string() + " --profile-dir " + dir_.Path().string());
        ASSERT_EQ(run.status, 0) << run.output;
        if (!std::filesystem::exists(shot))
            SKIP_OR_FAIL_WITHOUT_DRAWING("no OpenGL context for the screenshot:\n" + run.output);
        pic_ = testsupport::LoadPng(shot);
        ASSERT_TRUE(pic_.has_value());
    }
    engine::test::TempFolder dir_{"menu-shot"};
    std::optional<Picture> pic_;
};

TEST_F(MenuScreenshot, TheMenuShowsItsButtonsAndTitleOverTheCity) {
    Shoot();
    if (HasFatalFailure() || IsSkipped()) return;
    const std::optional<Picture>& pic = pic_;

    // The six buttons down the left: the button colour with a white label in each.
    const float rows[] = {190, 272, 354, 436, 518, 600};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("button " + std::to_string(i));
        const float top = (rows[i] - 26) / 720.0f, bottom = (rows[i] + 26) / 720.0f;
        const Region face =
            MeasurePart(*pic, 80 / 1280.0f, top, 400 / 1280.0f, bottom, i == 5 ? ExitRed : ButtonBlue);
        EXPECT_GT(face.share, 0.6f);
        const Region label = MeasurePart(*pic, 140 / 1280.0f, top, 340 / 1280.0f, bottom, TextWhite);
        EXPECT_GT(label.share, 0.01f) << "label text";
        EXPECT_LT(label.share, 0.6f);
    }
    // The title in gold at the top.
    EXPECT_GT(MeasurePart(*pic, 0.45f, 0.08f, 0.75f, 0.22f, Gold).share, 0.05f);
    // The city through the light shade: varied, not one flat colour, and no widget colour.
    const Region city = MeasurePart(*pic, 0.55f, 0.45f, 1.0f, 1.0f, ButtonBlue);
    EXPECT_GT(city.lumaSpread, 20.0f);
    EXPECT_LT(city.share, 0.05f);
    const Region below = MeasurePart(*pic, 0.05f, 0.9f, 0.35f, 1.0f);
    EXPECT_GT(below.lumaSpread, 10.0f) << "the city shows under the button column too";
}

// The title's glyphs have crisp edges at 88 px, as big text does, not the smeared edges of a
// small bake magnified four times.
TEST_F(MenuScreenshot, TheTitleIsSharp) {
    Shoot();
    if (HasFatalFailure() || IsSkipped()) return;
    // The title's line of text on its plate (620 x 110 around 117 px from the top).
    const InkEdges title = MeasureInkEdges(*pic_, 500, 62, 1120, 172);
    EXPECT_LT(title.between, 0.5f) << "share of the inked pixels half-way between ink and plate";
    EXPECT_GT(title.steepest, 0.35f) << "steepest steps across the glyph edges";
}

// The loading screen drawn offscreen in this process, over a stand-in game scene of many
// build steps so that the load is still running when the picture is taken.
class LoadingScreenshot : public coretest::CoreTest {
protected:
    static constexpr int32_t kW = 960, kH = 540;

    void SetUp() override {
        coretest::CoreTest::SetUp();
        engine_.reset();
        engine::Input::ResetAll();
        engine::QualitySettings::Reset();
        backend_ = testsupport::OffscreenBackend(kW, kH);
        if (!backend_) SKIP_OR_FAIL_WITHOUT_DRAWING("no OpenGL context (needs a display or the offscreen driver)");
        engine::Screen::SetSize(kW, kH);
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{true});
        const bool drawing = !testsupport::AddDrawingModules(*engine_)->GetRenderer().IsNull();
        engine_->AddModule(std::make_unique<engine::UIModule>());
        if (!drawing) SKIP_OR_FAIL_WITHOUT_DRAWING("no GL renderer");
        engine::SceneManager::Register("Menu", {&menutest::BuildMenuScene});
        engine::SceneManager::Register("Game_light_final", std::vector<engine::SceneStep>(60, [](engine::Scene&) {}));
    }
    void TearDown() override {
        engine::SceneManager::ClearRegistrations();
        engine_.reset();
        backend_.reset();
        engine::Screen::Reset();
        engine::QualitySettings::Reset();
        engine::Input::ResetAll();
        coretest::CoreTest::TearDown();
    }
    static void Press(const char* name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        ASSERT_NE(go, nullptr) << name;
        go->GetComponent<engine::Button>()->Press();
    }

    std::unique_ptr<engine::SdlBackend> backend_;
    engine::test::TempFolder folder_{"loading-shot"};
};

TEST_F(LoadingScreenshot, ANewGameShowsTheProgressBarAndATipOverTheLoadingBackground) {
    Game::GlobalComponent::BaseProfile::StoreValue<bool>(true, "PerformanceDetected");
    engine::SceneManager::LoadScene("Menu");
    Frames(2);
    Press("NewGameButton");
    Frame();
    Press("YesButton");
    auto* loader = engine::FindObjectOfType<Game::GlobalComponent::AsyncSceneLoader>();
    ASSERT_NE(loader, nullptr);
    for (int i = 0; i < 200 && loader->progress < 0.4f; ++i) Frame();
    ASSERT_TRUE(loader->loading);
    const float progress = loader->progress;
    ASSERT_GE(progress, 0.4f);
    ASSERT_LT(progress, 0.85f);

    const std::optional<Picture> pic = testsupport::CaptureFrame(E(), folder_ / "loading.png");
    ASSERT_TRUE(pic.has_value());
    ASSERT_EQ(pic->w, kW);

    // The bar: 0.1 W from the left, 0.8 H down, 0.05 H high; filled up to the progress.
    const int barY = int(0.825f * kH);
    const uint8_t* filled = pic->At(int((0.1f + 0.4f * progress) * kW), barY);
    EXPECT_GT(filled[0], 200);
    EXPECT_GT(filled[1], 140);
    EXPECT_LT(filled[2], 90);
    const uint8_t* empty = pic->At(int(0.86f * kW), barY);
    EXPECT_LT(empty[0], 70);
    EXPECT_NEAR(empty[0], empty[2], 20);
    // Above and below the bar there is no bar colour.
    EXPECT_LT(MeasurePart(*pic, 0.12f, 0.70f, 0.88f, 0.78f, BarOrange).share, 0.01f);
    EXPECT_GT(MeasurePart(*pic, 0.1f, 0.805f, 0.1f + 0.8f * progress - 0.01f, 0.845f, BarOrange).share, 0.9f);
    // A tip line near the bottom edge.
    EXPECT_GT(MeasurePart(*pic, 0.1f, 0.88f, 0.9f, 1.0f, TextWhite).share, 0.004f);
    // The tip sits on its own dark plate (750 x 54 from 10 px above the bottom): no lit
    // window of the skyline shows through it, and none of its text runs outside it.
    EXPECT_EQ(testsupport::Measure(*pic, 110, 478, 850, 527, WindowLight).hits, 0);
    EXPECT_LT(testsupport::Measure(*pic, 110, 478, 850, 527).luma, 60);
    EXPECT_EQ(testsupport::Measure(*pic, 0, 470, 100, kH, TextWhite).hits, 0);
    EXPECT_EQ(testsupport::Measure(*pic, 860, 470, kW, kH, TextWhite).hits, 0);
    EXPECT_EQ(testsupport::Measure(*pic, 100, 462, 860, 474, TextWhite).hits, 0);
    // The loading background instead of the menu: dark night sky, gold name, no menu buttons.
    const uint8_t* sky = pic->At(kW / 2, int(0.04f * kH));
    EXPECT_LT(sky[0], 40);
    EXPECT_GT(sky[2], sky[0]);
    EXPECT_GT(MeasurePart(*pic, 0.3f, 0.15f, 0.7f, 0.35f, Gold).share, 0.03f);
    EXPECT_LT(MeasurePart(*pic, 0.05f, 0.2f, 0.32f, 0.9f, ButtonBlue).share, 0.01f);
}

// The new-game warning over the menu: the whole text inside its box above the buttons, no
// line starting with a comma or a full stop, the two buttons apart.
TEST_F(LoadingScreenshot, TheNewGameWarningFitsItsBoxAboveItsButtons) {
    Game::GlobalComponent::BaseProfile::StoreValue<bool>(true, "PerformanceDetected");
    engine::SceneManager::LoadScene("Menu");
    Frames(2);
    Press("NewGameButton");
    Frames(2);
    const std::optional<Picture> pic = testsupport::CaptureFrame(E(), folder_ / "new-game.png");
    ASSERT_TRUE(pic.has_value());

    // The box is 570 x 330 in the middle (760 x 440 at the 1280 x 720 reference): header
    // 54 high, buttons 165 x 51 centred 48 above its bottom edge, 240 apart.
    const int left = 195, right = 765, top = 105, bottom = 435;
    EXPECT_EQ(testsupport::Measure(*pic, 0, 0, kW, top, TextWhite).hits, 0);
    EXPECT_EQ(testsupport::Measure(*pic, 0, bottom, kW, kH, TextWhite).hits, 0);
    EXPECT_EQ(testsupport::Measure(*pic, 0, top, left, bottom, TextWhite).hits, 0);
    EXPECT_EQ(testsupport::Measure(*pic, right, top, kW, bottom, TextWhite).hits, 0);
    // The message between the header and the buttons, with a clear band above the buttons.
    EXPECT_GT(testsupport::Measure(*pic, left + 30, top + 60, right - 30, bottom - 95, TextWhite).share, 0.02f);
    EXPECT_EQ(testsupport::Measure(*pic, left, bottom - 90, right, bottom - 78, TextWhite).hits, 0);
    // Each button's label inside its face, and dialog colour between the faces.
    EXPECT_GT(testsupport::Measure(*pic, 480 - 200, bottom - 70, 480 - 70, bottom - 26, TextWhite).hits, 20);
    EXPECT_GT(testsupport::Measure(*pic, 480 + 70, bottom - 70, 480 + 200, bottom - 26, TextWhite).hits, 20);
    const testsupport::Region between = testsupport::Measure(*pic, 470, bottom - 70, 490, bottom - 26);
    EXPECT_LT(between.luma, 60);

    // No wrapped line of the warning starts with closing punctuation.
    auto* message = engine::GameObject::Find("YesNoCanvas/Content/Box/Body/MessageText");
    ASSERT_NE(message, nullptr);
    auto* text = message->GetComponent<engine::Text>();
    std::vector<engine::TextLine> lines;
    const std::string shown(text->DisplayText());
    engine::TextGenerator::BreakLines(shown, float(text->ResolvedFontSize()),
                                      engine::RectTransform::Find(message)->GetRect().width, lines);
    ASSERT_GT(lines.size(), 2u);
    for (const engine::TextLine& l : lines) {
        const std::string start = shown.substr(l.begin, 3);
        for (const char* mark : {"，", "。", "：", "、", "？"}) EXPECT_NE(start, mark) << shown.substr(l.begin, l.end - l.begin);
    }
}

}  // namespace
