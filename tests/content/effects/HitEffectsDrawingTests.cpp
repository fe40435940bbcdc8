// The hit effects drawn through OpenGL (offscreen): a blood burst shows red at the hit point
// in front of the camera, and the blood overlay tints the screen's edges after a hit while the
// middle stays clear. Skips when no GL context can be made.
#include <optional>

#include <gtest/gtest.h>

#include "content/effects/HitEffectsContent.h"
#include "content/ui/BloodScreenContent.h"
#include "engine/ui/UIModule.h"
#include "game/core/GameManager.h"
#include "game/player/HitEffects.h"
#include "support/Offscreen.h"
#include "support/TempFolder.h"
#include "tests/engine/render/RenderFixture.h"

namespace {

using engine::Color;
using engine::Vector3;
using testsupport::Measure;
using testsupport::Picture;
using testsupport::Region;

constexpr int32_t kW = 640, kH = 360;

bool Red(int r, int g, int b) { return r > g + 60 && r > b + 60; }

class HitEffectsDrawing : public rendertest::RenderTest {
protected:
    void SetUp() override {
        if (!Start(true, kW, kH))
            SKIP_OR_FAIL_WITHOUT_DRAWING("no OpenGL context (needs a display or the offscreen driver)");
        engine_->AddModule(std::make_unique<engine::UIModule>());
    }
    std::optional<Picture> Capture(const char* name) {
        std::optional<Picture> pic = testsupport::CaptureFrame(*engine_, folder.Path() / name);
        if (!pic || pic->w != kW || pic->h != kH) return std::nullopt;
        return pic;
    }
    engine::test::TempFolder folder{"hit-effects"};
};

TEST_F(HitEffectsDrawing, ABloodBurstShowsAtTheHitAndTheOverlayTintsTheEdges) {
    const Vector3 target(0, 1.2f, 0);
    engine::Camera* cam = MakeCamera({0, 1.5f, -4}, &target);
    cam->SetClearFlags(engine::CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(Color(0.5f, 0.5f, 0.5f, 1));
    engine::GameObject::Create("GameManager")->AddComponent<Game::GlobalComponent::GameManager>();
    Content::AddHitEffects();
    Game::UI::AddBloodScreen();
    Frames(2);
    const std::optional<Picture> before = Capture("before.png");
    ASSERT_TRUE(before);
    EXPECT_EQ(Measure(*before, 0, 0, kW, kH, Red).hits, 0);

    // Left of the middle, so that the middle shows the overlay alone.
    const Vector3 hit(-1.2f, 1.2f, 0);
    Game::Character::Extras::BloodHitEffect::Instance()->Emit(hit);
    Frames(2);
    const std::optional<Picture> burst = Capture("burst.png");
    ASSERT_TRUE(burst);
    const Vector3 s = cam->WorldToScreenPoint(hit);
    const int x = int(s.x), y = kH - int(s.y);
    const Region around = Measure(*burst, x - 30, y - 30, x + 30, y + 30, Red);
    EXPECT_GT(around.hits, 40);
    EXPECT_EQ(Measure(*burst, kW / 2, 0, kW, kH, Red).hits, 0);

    Game::Character::Extras::BloodScreenSplash::Instance()->Hit();
    Frame();
    const std::optional<Picture> splash = Capture("splash.png");
    ASSERT_TRUE(splash);
    for (const auto& [x0, y0] :
         {std::pair{0, 0}, std::pair{kW - 40, 0}, std::pair{0, kH - 30}, std::pair{kW - 40, kH - 30}}) {
        const Region corner = Measure(*splash, x0, y0, x0 + 40, y0 + 30);
        EXPECT_GT(corner.r, corner.g + 40) << x0 << "," << y0;
        EXPECT_GT(corner.r, corner.b + 40) << x0 << "," << y0;
    }
    const Region middle = Measure(*splash, kW / 2 + 20, kH / 2 - 20, kW / 2 + 60, kH / 2 + 20);
    EXPECT_NEAR(middle.r, middle.g, 6);

    // A second on, the overlay has faded away.
    Frames(70);
    const std::optional<Picture> after = Capture("after.png");
    ASSERT_TRUE(after);
    const Region corner = Measure(*after, 0, 0, 40, 30);
    EXPECT_NEAR(corner.r, corner.g, 6);
}

}  // namespace
