// Fast flight in the game scene (offscreen OpenGL): the speed lines streak in round the edges
// of the view and the hero's hands and feet leave trails behind. The frame is held (time
// scale 0) and drawn with and without each effect. Skips when no OpenGL context can be made;
// the pictures are left in the shared city-test folder.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "content/animation/ControllerGenerator.h"
#include "content/effects/FlightEffectsContent.h"
#include "engine/backend/ScriptHost.h"
#include "engine/input/InputScript.h"
#include "engine/input/KeyBindings.h"
#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/TriggerableVFX.h"
#include "game/player/AnimationController.h"
#include "tests/content/city/GameSceneShotFixture.h"
#include "tests/game/playthrough/PlayerSceneFixture.h"

namespace {

constexpr int32_t kW = 960, kH = 540;

using testsupport::Picture;

int Diff(const Picture& a, const Picture& b, int x, int y) {
    const uint8_t* p = a.At(x, y);
    const uint8_t* q = b.At(x, y);
    return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
}

class FlightEffectsInCityShot : public citytest::GameSceneDrawing {
protected:
    void SetUp() override {
        if (!OpenDrawing(kW, kH)) SKIP_OR_FAIL_WITHOUT_DRAWING("no OpenGL context or renderer");
        // The body flies by its clips: the animator controllers as the build writes them.
        dataDir_ = citytest::SharedCityFolder() / ("flight-shot-data-" + std::to_string(::getpid()));
        ASSERT_TRUE(Content::ControllerGenerator::WriteAll(dataDir_));
        engine::Platform::SetDataPath(dataDir_.string());
        auto bindings = engine::KeyBindings::Parse(
            playthroughtest::ReadText(playthroughtest::ScriptsDir() / "../../../data/Config/KeyBindings.json"));
        ASSERT_TRUE(bindings.has_value());
        bindings->Apply();
        EnterGameScene();
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        GameSceneDrawing::TearDown();
        engine::Platform::SetDataPath("");
        std::error_code ec;
        if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
    }
    void Replay(const std::string& text) {
        engine::InputScript script;
        std::string error;
        ASSERT_TRUE(engine::InputScript::Parse(text, script, error)) << error;
        ASSERT_TRUE(engine::RunInputScript(script, *engine_, 1.0 / 60.0, error, [] {})) << error;
    }
    std::filesystem::path dataDir_;
};

TEST_F(FlightEffectsInCityShot, SpeedLinesRingTheViewAndTrailsFollowTheLimbs) {
    engine::GameObject* body = engine::GameObject::Find("Player");
    ASSERT_NE(body, nullptr);
    Replay("visible UI/Canvas/Game/HealthBar 600\nframes 60\nhold F\nframes 3\nrelease F\nframes 30\n"
           "hold W\nhold LeftShift\nframes 100\n");
    ASSERT_TRUE(body->GetComponent<Game::Character::AnimationController>()->IsSuperFlying);
    engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    engine::GameObject* lines = camera->GetTransform()->Find(Content::FlightEffects::kSpeedLinesName)->GetGameObject();
    engine::GameObject* trails = body->GetTransform()->Find(Content::FlightEffects::kTrailsName)->GetGameObject();

    engine::Time::SetTimeScale(0);
    Frames(2);
    const Picture both = Shoot("flight-fast.png", kW, kH);
    lines->SetActive(false);
    const Picture noLines = Shoot("flight-no-lines.png", kW, kH);
    for (auto& h : trails->GetComponent<Game::Effects::VFXTriggerableOnFly>()->ParticleSystems) h.Get()->Clear();
    const Picture neither = Shoot("flight-no-trails.png", kW, kH);
    ASSERT_EQ(both.w, kW);

    // The lines: many changed pixels near the edges of the view, none round its centre.
    int edge = 0, centre = 0;
    for (int y = 0; y < kH; y += 2)
        for (int x = 0; x < kW; x += 2) {
            if (Diff(both, noLines, x, y) < 60) continue;
            const float u = (float(x) - kW / 2.0f) / (kW / 2.0f), v = (float(y) - kH / 2.0f) / (kH / 2.0f);
            const float r = u * u + v * v;
            if (r < 0.12f) ++centre;
            if (r > 0.5f) ++edge;
        }
    EXPECT_GT(edge, 400) << "speed lines at the edges";
    EXPECT_EQ(centre, 0) << "the middle of the view stays clear";

    // The trails: what clearing their particles takes away.
    int trail = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (Diff(noLines, neither, x, y) > 60) ++trail;
    EXPECT_GT(trail, 1500) << "trails behind the limbs";
}

}  // namespace
