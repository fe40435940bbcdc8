// The game screen over a street, drawn offscreen with the real game scene: three wanted
// stars and the empty experience bar must read at a glance over the city, and at the lowest
// view distance the haze closes the street before the far clip. Skips when no OpenGL
// context can be made.
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "content/scenes/GameScenes.h"
#include "engine/backend/SdlBackend.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/object/Objects.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "game/core/QualityManager.h"
#include "game/npc/FactionsManager.h"
#include "tests/content/city/GameSceneShotFixture.h"

namespace {

using Game::GlobalComponent::Faction;
using Game::GlobalComponent::FactionsManager;
using testsupport::Measure;
using testsupport::Picture;
using testsupport::Region;
using testsupport::TextWhite;

constexpr int32_t kW = 1280, kH = 720;

bool Gold(int r, int g, int b) { return r > 200 && g > 150 && b < 110; }

Region Around(const Picture& p, int cx, int cy, int half) {
    return Measure(p, cx - half, cy - half, cx + half + 1, cy + half + 1);
}

class GameScreenLooks : public citytest::GameSceneDrawing {
protected:
    void SetUp() override {
        engine::QualitySettings::Reset();
        engine::PlayerPrefs::OpenInMemory();
        if (!OpenDrawing(kW, kH)) SKIP_OR_FAIL_WITHOUT_DRAWING("no OpenGL context or renderer");
    }
    void TearDown() override {
        GameSceneDrawing::TearDown();
        engine::QualitySettings::Reset();
        engine::RenderSettings::SetFog(false);
        engine::PlayerPrefs::OpenInMemory();
    }
};

}  // namespace

TEST_F(GameScreenLooks, ThreeWantedStarsAndTheEmptyExperienceBarReadOverTheStreet) {
    EnterGameScene();
    HoldStreetView();
    FactionsManager::Instance().SetPlayerRelations(Faction::Police, -6.5f);
    for (int i = 0; i < 3; ++i) engine_->Step(1.0 / 60.0);
    const std::optional<Picture> shot = Capture("wanted-street.png");
    ASSERT_TRUE(shot.has_value());
    const Picture& pic = *shot;
    ASSERT_EQ(pic.w, kW);

    // The meter's panel between the stars stays dark over the facade behind it.
    const Region gap = Around(pic, 52 + 22, 104, 1);
    EXPECT_LT(gap.luma, 45);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("star " + std::to_string(i));
        const Region c = Around(pic, 52 + 45 * i, 117, 3);
        const Region core = Measure(pic, 52 + 45 * i - 10, 107, 52 + 45 * i + 11, 128, Gold);
        if (i < 3) {
            EXPECT_GT(core.share, 0.4f);
            EXPECT_GT(c.luma - gap.luma, 100);
        } else {
            // Unlit: a grey star that still stands out from the panel, never gold.
            EXPECT_EQ(core.hits, 0);
            EXPECT_GT(c.luma - gap.luma, 45);
        }
    }
    // The empty experience bar: a dark track, no white block, its white figures legible.
    const Region track = Measure(pic, 1008, 196, 1060, 222);
    EXPECT_LT(track.luma, 50);
    EXPECT_EQ(Measure(pic, 1008, 196, 1060, 222, TextWhite).hits, 0);
    const Region figures = Measure(pic, 1090, 196, 1170, 222, TextWhite);
    EXPECT_GT(figures.hits, 20);
    // And the street is there behind: not a flat backdrop.
    EXPECT_GT(Measure(pic, 0, 260, 1280, 720).lumaSpread, 20.0f);
}

TEST_F(GameScreenLooks, AtTheLowestViewDistanceTheHazeClosesTheStreet) {
    Game::GlobalComponent::QualityManager::ChangeQuality(6, false);
    EnterGameScene();
    HoldStreetView();
    const std::optional<Picture> shot = Capture("low-view-street.png");
    ASSERT_TRUE(shot.has_value());
    ASSERT_TRUE(engine::RenderSettings::Fog());
    EXPECT_LT(engine::RenderSettings::FogEndDistance(), 150.0f);
    // The last buildings down the street, just before the far clip, have faded into the
    // haze instead of standing in full colour against the sky.
    const engine::Color fog = engine::RenderSettings::FogColor();
    // (Without the haze these read about 90 to 140, far from it.)
    for (float x0 : {0.445f, 0.535f}) {
        SCOPED_TRACE("facade at " + std::to_string(x0));
        const Region far = testsupport::MeasurePart(*shot, x0, 0.30f, x0 + 0.02f, 0.45f);
        EXPECT_NEAR(far.r, fog.r * 255, 40) << far.r << " " << far.g << " " << far.b;
        EXPECT_NEAR(far.g, fog.g * 255, 40);
        EXPECT_NEAR(far.b, fog.b * 255, 40);
    }
}
