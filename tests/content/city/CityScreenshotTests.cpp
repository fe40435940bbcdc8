// Draws the game scene through an offscreen OpenGL context and checks what the pictures
// show: the starting view down a street, and a high view over the bay. Skips when no
// OpenGL context can be made (no display and no offscreen driver). The last pictures are
// left in the shared city-test folder for a look after a failure.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "content/scenes/GameScenes.h"
#include "engine/backend/DefaultModules.h"
#include "engine/backend/SdlBackend.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/object/Objects.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "game/camera/CameraManager.h"
#include "game/core/QualityManager.h"
#include "tests/content/city/GameSceneShotFixture.h"
#include "tests/content/city/SharedCityFolder.h"
#include "tests/support/Offscreen.h"

namespace {

constexpr int32_t kW = 960, kH = 540;

using testsupport::Picture;
using testsupport::Region;

bool Brick(int r, int, int b) { return r > b + 30 && r > 90; }
bool Grey(int r, int g, int b) {
    const float l = float(r + g + b) / 3;
    return std::max({r, g, b}) - std::min({r, g, b}) < 22 && l > 100 && l < 215;
}
bool Asphalt(int r, int g, int b) {
    const float l = float(r + g + b) / 3;
    return std::max({r, g, b}) - std::min({r, g, b}) < 16 && l > 40 && l < 95;
}
bool Green(int r, int g, int b) { return g > r + 25 && g > b + 25; }
bool Sky(int r, int, int b) { return b > r + 35 && b > 150; }

struct Stats {
    float r = 0, g = 0, b = 0;  // mean, 0..255
    float brick = 0, grey = 0, asphalt = 0, green = 0, sky = 0;  // shares of pixels
    float edges = 0;  // share of pixels with a sharp step in brightness to the right
    float lumaSpread = 0;
};

// Over a region given as fractions of the picture (top-left origin).
Stats Survey(const Picture& p, float x0, float y0, float x1, float y1) {
    auto share = [&](auto pred) { return testsupport::MeasurePart(p, x0, y0, x1, y1, pred).share; };
    const Region all = testsupport::MeasurePart(p, x0, y0, x1, y1);
    Stats s;
    s.r = all.r, s.g = all.g, s.b = all.b;
    s.lumaSpread = all.lumaSpread;
    s.brick = share(Brick), s.grey = share(Grey), s.asphalt = share(Asphalt), s.green = share(Green);
    s.sky = share(Sky);
    s.edges = share([&p](int x, int y) {
        return x + 1 < p.w && std::fabs(testsupport::Luma(p.At(x + 1, y)) - testsupport::Luma(p.At(x, y))) > 24;
    });
    return s;
}

class GameSceneShot : public citytest::GameSceneDrawing {
protected:
    void SetUp() override {
        if (!OpenDrawing(kW, kH)) SKIP_OR_FAIL_WITHOUT_DRAWING("no OpenGL context or renderer");
        EnterGameScene();
    }
    Picture Shoot(const std::string& name) {
        std::optional<Picture> pic = Capture(name);
        EXPECT_TRUE(pic.has_value()) << name;
        return pic.value_or(Picture{});
    }
};

}  // namespace

TEST_F(GameSceneShot, TheStreetViewLooksDownAStreetBetweenBuildings) {
    using Game::Character::Camera::CameraManager;
    ASSERT_NE(CameraManager::Instance(), nullptr);
    ASSERT_NE(CameraManager::Instance()->GetCurrentCameraMode(), nullptr);
    EXPECT_EQ(CameraManager::Instance()->GetCurrentCameraMode()->GetType(),
              Game::Character::Camera::Type::ThirdPerson);
    HoldStreetView();
    const Picture pic = Shoot("street.png");
    ASSERT_EQ(pic.w, kW);

    // Facades fill the left and right thirds at eye height and above: window edges, not one
    // flat colour, hardly any sky or road. (The right band starts below the money panels.)
    const Stats left = Survey(pic, 0, 0.25f, 0.3f, 0.6f);
    const Stats right = Survey(pic, 0.7f, 0.35f, 1, 0.6f);
    for (const Stats* side : {&left, &right}) {
        EXPECT_LT(side->sky, 0.1f);
        EXPECT_LT(side->asphalt, 0.3f);
        // Asphalt's grain alone gives about 0.015.
        EXPECT_GT(side->edges, 0.025f);
        EXPECT_GT(side->lumaSpread, 18.0f);
    }
    // The street runs away in the middle: sky above its far end, asphalt at the feet.
    const Stats above = Survey(pic, 0.42f, 0.05f, 0.58f, 0.3f);
    const Stats road = Survey(pic, 0.35f, 0.85f, 0.65f, 1);
    EXPECT_GT(above.sky, 0.5f);
    EXPECT_GT(road.asphalt, 0.4f);
    EXPECT_LT(road.sky, 0.01f);
}

TEST_F(GameSceneShot, AHighViewShowsSkyFogWaterStreetsAndBuildings) {
    using Game::Character::Camera::CameraManager;
    CameraManager* manager = CameraManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->GetCurrentCameraMode(), nullptr);
    // High over the bay, looking across the town as far as the settings let one see; the
    // debug mode takes the camera's new direction when it is activated again.
    HoldCamera();
    engine::Camera* camera = manager->NexilCamera();
    camera->SetFarClipPlane(float(Game::GlobalComponent::QualityManager::MaxFarClipPlane));
    engine::Transform* cam = camera->GetTransform();
    cam->SetPosition(engine::Vector3(-250, 150, -470));
    cam->LookAt(engine::Vector3(0, 0, -60));
    manager->GetCurrentCameraMode()->OnActivate();
    for (int i = 0; i < 2; ++i) engine_->Step(1.0 / 60.0);
    const Picture pic = Shoot("bay.png");
    ASSERT_EQ(pic.w, kW);

    const Stats all = Survey(pic, 0, 0, 1, 1);
    const Stats sky = Survey(pic, 0, 0, 1, 0.1f);
    const Stats haze = Survey(pic, 0.62f, 0.33f, 0.77f, 0.4f);  // right of the towers, left of the weapon box
    const Stats bay = Survey(pic, 0.82f, 0.88f, 1, 1);
    const Stats town = Survey(pic, 0.25f, 0.42f, 0.8f, 0.8f);
    // Not one flat colour.
    EXPECT_GT(all.lumaSpread, 25.0f);
    // Blue sky at the top.
    EXPECT_GT(sky.b, sky.r + 45);
    EXPECT_GT(sky.b, 180);
    // Haze along the horizon: pale and nearly grey, the fog's colour.
    EXPECT_GT(std::min({haze.r, haze.g, haze.b}), 165);
    EXPECT_LT(haze.b - haze.r, 50);
    // The bay in the near corner.
    EXPECT_GT(bay.b, bay.r + 50);
    EXPECT_GT(bay.g, bay.r + 30);
    // The town: grey roofs and concrete, brick walls, dark streets, some lawns.
    EXPECT_GT(town.grey, 0.15f);
    EXPECT_GT(town.brick, 0.01f);
    EXPECT_GT(town.asphalt, 0.005f);
    EXPECT_GT(town.green, 0.002f);
    EXPECT_GT(town.lumaSpread, 20.0f);
}
