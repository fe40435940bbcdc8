// What the player sees of the front end: the menu over the city (the game run headless with
// a screenshot) and the loading screen of a new game (drawn in-process offscreen).
// Both skip when no OpenGL context can be made.
#include <sys/wait.h>

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/ui/GameScreenContent.h"
#include "content/ui/MenuContent.h"
#include "engine/backend/InputModule.h"
#include "engine/backend/SdlBackend.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderModule.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIModule.h"
#include "game/core/BaseProfile.h"
#include "game/core/LoadSceneController.h"
#include "support/TempFolder.h"
#include "tests/game/core/CoreTestFixture.h"

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    // Rows from the top, as the file stores them.
    const uint8_t* At(int x, int y) const { return rgb.data() + (size_t(y) * size_t(w) + size_t(x)) * 3; }
};

std::optional<Picture> LoadPng(const std::filesystem::path& file) {
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &p.w, &p.h, &channels, 3);
    if (!data) return std::nullopt;
    p.rgb.assign(data, data + size_t(p.w) * size_t(p.h) * 3);
    stbi_image_free(data);
    return p;
}

// Shares of pixel kinds over a region given as fractions of the picture (top-left origin).
struct Region {
    float share = 0;
    float lumaSpread = 0;
};

template <typename Pred>
Region Measure(const Picture& p, float x0, float y0, float x1, float y1, Pred pred) {
    Region r;
    double sum = 0, sum2 = 0;
    int n = 0, hits = 0;
    for (int y = int(y0 * p.h); y < int(y1 * p.h); ++y)
        for (int x = int(x0 * p.w); x < int(x1 * p.w); ++x) {
            const uint8_t* c = p.At(x, y);
            hits += pred(c[0], c[1], c[2]);
            const double l = (c[0] + c[1] + c[2]) / 3.0;
            sum += l;
            sum2 += l * l;
            ++n;
        }
    if (n == 0) return r;
    r.share = float(hits) / float(n);
    r.lumaSpread = float(std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n))));
    return r;
}

bool ButtonBlue(int r, int g, int b) { return b > 160 && r < 80 && g > 80 && g < 140; }
bool ExitRed(int r, int g, int b) { return r > 110 && g < 70 && b < 70; }
bool TextWhite(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }
bool Gold(int r, int g, int b) { return r > 190 && g > 150 && b < 110; }
bool BarOrange(int r, int g, int b) { return r > 200 && g > 140 && g < 210 && b < 70; }
bool Any(int, int, int) { return true; }

std::string RunHero(const std::string& args, int& status) {
    std::string output;
    FILE* p = ::popen(("ASAN_OPTIONS=detect_leaks=0 " + std::string(HERO_BINARY) + " " + args + " 2>&1").c_str(), "r");
    status = -1;
    if (!p) return output;
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), int(buf.size()), p)) output += buf.data();
    const int raw = ::pclose(p);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return output;
}

class MenuScreenshot : public coretest::CoreTest {};

TEST_F(MenuScreenshot, TheMenuShowsItsButtonsAndTitleOverTheCity) {
    engine::test::TempFolder dir("menu-shot");
    // A device measured before: the menu shows its panels instead of running the detection.
    engine::PlayerPrefs::Open(dir / "prefs.db");
    Game::GlobalComponent::BaseProfile::StoreValue<bool>(true, "PerformanceDetected");
    engine::PlayerPrefs::Close();
    const std::filesystem::path shot = dir / "menu.png";
    int status = 0;
    const std::string output = RunHero("--headless --scene Menu --frames 30 --screenshot " + shot.string() +
                                           " --profile-dir " + dir.Path().string(),
                                       status);
    ASSERT_EQ(status, 0) << output;
    if (!std::filesystem::exists(shot)) GTEST_SKIP() << "no OpenGL context for the screenshot:\n" << output;
    const std::optional<Picture> pic = LoadPng(shot);
    ASSERT_TRUE(pic.has_value());

    // The six buttons down the left: the button colour with a white label in each.
    const float rows[] = {190, 272, 354, 436, 518, 600};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("button " + std::to_string(i));
        const float top = (rows[i] - 26) / 720.0f, bottom = (rows[i] + 26) / 720.0f;
        const Region face = Measure(*pic, 80 / 1280.0f, top, 400 / 1280.0f, bottom, i == 5 ? ExitRed : ButtonBlue);
        EXPECT_GT(face.share, 0.6f);
        const Region label = Measure(*pic, 140 / 1280.0f, top, 340 / 1280.0f, bottom, TextWhite);
        EXPECT_GT(label.share, 0.01f) << "label text";
        EXPECT_LT(label.share, 0.6f);
    }
    // The title in gold at the top.
    EXPECT_GT(Measure(*pic, 0.45f, 0.08f, 0.75f, 0.22f, Gold).share, 0.05f);
    // The city through the light shade: varied, not one flat colour, and no widget colour.
    const Region city = Measure(*pic, 0.55f, 0.45f, 1.0f, 1.0f, ButtonBlue);
    EXPECT_GT(city.lumaSpread, 20.0f);
    EXPECT_LT(city.share, 0.05f);
    const Region below = Measure(*pic, 0.05f, 0.9f, 0.35f, 1.0f, Any);
    EXPECT_GT(below.lumaSpread, 10.0f) << "the city shows under the button column too";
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
        engine::SdlBackendOptions o;
        o.offscreen = true;
        o.width = kW;
        o.height = kH;
        backend_ = engine::SdlBackend::Create(o);
        if (!backend_) GTEST_SKIP() << "no OpenGL context (needs a display or the offscreen driver)";
        engine::Screen::SetSize(kW, kH);
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{true, false});
        engine_->AddModule(std::make_unique<engine::InputModule>());
        auto render = std::make_unique<engine::RenderModule>(engine::RenderModule::CreateRenderer(true));
        const bool drawing = !render->GetRenderer().IsNull();
        engine_->AddModule(std::move(render));
        engine_->AddModule(std::make_unique<engine::ImGuiLayer>(nullptr, drawing));
        engine_->AddModule(std::make_unique<engine::UIModule>());
        if (!drawing) GTEST_SKIP() << "no GL renderer";
        engine::SceneManager::Register("Menu", {[](engine::Scene& scene) {
                                           engine::GameObject* cam = engine::GameObject::Create("Main Camera");
                                           cam->SetTag("MainCamera");
                                           cam->AddComponent<engine::Camera>();
                                           Game::UI::AddMenuScreen(scene);
                                           Game::UI::AddYesNoDialog(scene);
                                       }});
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

    const auto file = folder_ / "loading.png";
    engine::ScreenCapture::CaptureScreenshot(file.string());
    Frame();
    const std::optional<Picture> pic = LoadPng(file);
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
    EXPECT_LT(Measure(*pic, 0.12f, 0.70f, 0.88f, 0.78f, BarOrange).share, 0.01f);
    EXPECT_GT(Measure(*pic, 0.1f, 0.805f, 0.1f + 0.8f * progress - 0.01f, 0.845f, BarOrange).share, 0.9f);
    // A tip line near the bottom edge.
    EXPECT_GT(Measure(*pic, 0.1f, 0.88f, 0.9f, 1.0f, TextWhite).share, 0.004f);
    // The loading background instead of the menu: dark night sky, gold name, no menu buttons.
    const uint8_t* sky = pic->At(kW / 2, int(0.04f * kH));
    EXPECT_LT(sky[0], 40);
    EXPECT_GT(sky[2], sky[0]);
    EXPECT_GT(Measure(*pic, 0.3f, 0.15f, 0.7f, 0.35f, Gold).share, 0.03f);
    EXPECT_LT(Measure(*pic, 0.05f, 0.2f, 0.32f, 0.9f, ButtonBlue).share, 0.01f);
}

}  // namespace
