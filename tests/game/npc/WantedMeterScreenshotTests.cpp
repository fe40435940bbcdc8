// The game screen drawn through OpenGL (offscreen) with a police standing worth three stars:
// the first three stars of the wanted meter shine gold, the other two stay dim. Skips when no
// GL context can be made.
#include <stb_image.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "content/ui/GameScreenContent.h"
#include "engine/backend/SdlBackend.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/SceneManager.h"
#include "game/npc/FactionsManager.h"
#include "support/TempFolder.h"

namespace {

using Game::GlobalComponent::Faction;
using Game::GlobalComponent::FactionsManager;

constexpr int32_t kW = 1280, kH = 720;

struct Rgb {
    float r = 0, g = 0, b = 0;
};

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    // Mean colour of a square around a point given from the top-left corner.
    Rgb Around(int cx, int cy, int half) const {
        Rgb m;
        int n = 0;
        for (int y = cy - half; y <= cy + half; ++y)
            for (int x = cx - half; x <= cx + half; ++x) {
                const uint8_t* p = rgb.data() + (size_t(y) * size_t(w) + size_t(x)) * 3;
                m.r += p[0], m.g += p[1], m.b += p[2];
                ++n;
            }
        m.r /= float(n), m.g /= float(n), m.b /= float(n);
        return m;
    }
};

class WantedMeterScreenshot : public ::testing::Test {
protected:
    void TearDown() override {
        engine_.reset();
        backend_.reset();
        engine::SceneManager::ClearRegistrations();
        engine::Screen::Reset();
        engine::QualitySettings::Reset();
        engine::Input::ResetAll();
        engine::PlayerPrefs::OpenInMemory();
    }
    // The game screen over a plain sky-blue view, as the game scene builds it.
    bool Start() {
        engine::Input::ResetAll();
        engine::QualitySettings::Reset();
        engine::PlayerPrefs::OpenInMemory();
        engine::SdlBackendOptions o;
        o.offscreen = true;
        o.width = kW;
        o.height = kH;
        backend_ = engine::SdlBackend::Create(o);
        if (!backend_) return false;
        engine::Screen::SetSize(kW, kH);
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{true, true});
        engine::SceneManager::Register("WantedMeterShot", {[](engine::Scene& scene) {
                                           auto* cam = engine::GameObject::Create("Main Camera")
                                                           ->AddComponent<engine::Camera>();
                                           cam->SetClearFlags(engine::CameraClearFlags::SolidColor);
                                           cam->SetBackgroundColor(engine::Color(0.45f, 0.65f, 0.9f, 1));
                                           Game::UI::AddGameScreen(scene);
                                       }});
        return engine_->LoadSceneNow("WantedMeterShot");
    }
    std::optional<Picture> Capture() {
        const auto file = folder_ / "wanted.png";
        engine::ScreenCapture::CaptureScreenshot(file.string());
        engine_->Step(1.0 / 60.0);
        Picture p;
        int channels = 0;
        unsigned char* data = stbi_load(file.string().c_str(), &p.w, &p.h, &channels, 3);
        if (!data) return std::nullopt;
        p.rgb.assign(data, data + size_t(p.w) * size_t(p.h) * 3);
        stbi_image_free(data);
        return p;
    }

    engine::test::TempFolder folder_{"wanted-meter"};
    std::unique_ptr<engine::SdlBackend> backend_;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(WantedMeterScreenshot, ThreeStarsShineUnderThePauseButton) {
    if (!Start()) GTEST_SKIP() << "no OpenGL context (needs a display or the offscreen driver)";
    // Past the graphics-settings waiting panel of the first frames.
    for (int i = 0; i < 20; ++i) engine_->Step(1.0 / 60.0);
    FactionsManager::Instance().SetPlayerRelations(Faction::Police, -6.5f);
    for (int i = 0; i < 3; ++i) engine_->Step(1.0 / 60.0);
    const std::optional<Picture> pic = Capture();
    if (!pic) GTEST_SKIP() << "no screenshot could be drawn";
    ASSERT_EQ(pic->w, kW);
    ASSERT_EQ(pic->h, kH);

    // Star centres: 40-pixel stars 45 apart, the row starting 32 pixels from the left edge,
    // 117 pixels from the top.
    for (int i = 0; i < 5; ++i) {
        const Rgb c = pic->Around(52 + 45 * i, 117, 3);
        if (i < 3) {
            EXPECT_GT(c.r, 200) << "star " << i;
            EXPECT_GT(c.g, 150) << "star " << i;
            EXPECT_LT(c.b, 100) << "star " << i;
        } else {
            EXPECT_LT(c.r, 110) << "star " << i;
            EXPECT_LT(c.g, 110) << "star " << i;
        }
    }
    // Between two stars the meter's dark backing shows, not gold.
    const Rgb gap = pic->Around(52 + 22, 104, 1);
    EXPECT_LT(gap.r, 120);
    // The magnitude bar under the stars is red up to 6.5 tenths of its length.
    const Rgb filled = pic->Around(32 + 60, 148, 1);
    EXPECT_GT(filled.r, 170);
    EXPECT_LT(filled.g, 90);
    const Rgb empty = pic->Around(32 + 200, 148, 1);
    EXPECT_LT(empty.r, 120);
}

}  // namespace
