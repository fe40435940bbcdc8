// The game screen drawn through OpenGL (offscreen) with a police standing worth three stars:
// the first three stars of the wanted meter shine gold, the other two stay dim. Skips when no
// GL context can be made.
#include <filesystem>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "content/ui/GameScreenContent.h"
#include "engine/backend/DefaultModules.h"
#include "engine/backend/SdlBackend.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/SceneManager.h"
#include "game/npc/FactionsManager.h"
#include "tests/support/Offscreen.h"
#include "tests/support/TempFolder.h"

namespace {

using Game::GlobalComponent::Faction;
using Game::GlobalComponent::FactionsManager;
using testsupport::Picture;
using testsupport::Region;

constexpr int32_t kW = 1280, kH = 720;

// Mean colour of a square around a point given from the top-left corner.
Region Around(const Picture& p, int cx, int cy, int half) {
    return testsupport::Measure(p, cx - half, cy - half, cx + half + 1, cy + half + 1);
}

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
        backend_ = testsupport::OffscreenBackend(kW, kH);
        if (!backend_) return false;
        engine::Screen::SetSize(kW, kH);
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{true});
        engine::InstallDefaultModules(*engine_);
        engine::SceneManager::Register("WantedMeterShot", {[](engine::Scene& scene) {
                                           auto* cam = engine::GameObject::Create("Main Camera")
                                                           ->AddComponent<engine::Camera>();
                                           cam->SetClearFlags(engine::CameraClearFlags::SolidColor);
                                           cam->SetBackgroundColor(engine::Color(0.45f, 0.65f, 0.9f, 1));
                                           Game::UI::AddGameScreen(scene);
                                       }});
        return engine_->LoadSceneNow("WantedMeterShot");
    }
    std::optional<Picture> Capture() { return testsupport::CaptureFrame(*engine_, folder_ / "wanted.png"); }

    engine::test::TempFolder folder_{"wanted-meter"};
    std::unique_ptr<engine::SdlBackend> backend_;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(WantedMeterScreenshot, ThreeStarsShineUnderThePauseButton) {
    if (!Start()) SKIP_OR_FAIL_WITHOUT_DRAWING("no OpenGL context (needs a display or the offscreen driver)");
    // Past the graphics-settings waiting panel of the first frames.
    for (int i = 0; i < 20; ++i) engine_->Step(1.0 / 60.0);
    FactionsManager::Instance().SetPlayerRelations(Faction::Police, -6.5f);
    for (int i = 0; i < 3; ++i) engine_->Step(1.0 / 60.0);
    const std::optional<Picture> pic = Capture();
    if (!pic) SKIP_OR_FAIL_WITHOUT_DRAWING("no screenshot could be drawn");
    ASSERT_EQ(pic->w, kW);
    ASSERT_EQ(pic->h, kH);

    // Star centres: 40-pixel stars 45 apart, the row starting 32 pixels from the left edge,
    // 117 pixels from the top.
    for (int i = 0; i < 5; ++i) {
        const Region c = Around(*pic, 52 + 45 * i, 117, 3);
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
    const Region gap = Around(*pic, 52 + 22, 104, 1);
    EXPECT_LT(gap.r, 120);
    // The magnitude bar under the stars is red up to 6.5 tenths of its length.
    const Region filled = Around(*pic, 32 + 60, 148, 1);
    EXPECT_GT(filled.r, 170);
    EXPECT_LT(filled.g, 90);
    const Region empty = Around(*pic, 32 + 200, 148, 1);
    EXPECT_LT(empty.r, 120);
}

}  // namespace
