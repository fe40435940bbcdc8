// The hero in the city takes off with the flight key, flies ahead along the camera's view and
// lands again, replayed from the input script that `hero --replay` plays.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "content/scenes/GameScenes.h"
#include "engine/backend/ScriptHost.h"
#include "engine/input/InputScript.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "tests/game/playthrough/PlayerSceneFixture.h"

namespace {

using engine::Vector3;
using Game::Character::Player;

using CityFlightPlaythrough = playthroughtest::KeyboardSceneTest;

TEST_F(CityFlightPlaythrough, TheFlightKeyTakesOffTheHeroFliesAheadAndLands) {
    ASSERT_TRUE(E().LoadSceneNow(Content::kGameScene));
    Frames(2);
    engine::GameObject* body = engine::GameObject::Find("Player");
    ASSERT_NE(body, nullptr);
    auto* player = body->GetComponent<Player>();
    auto* controller = body->GetComponent<Game::Character::AnimationController>();
    ASSERT_TRUE(player && controller);
    EXPECT_TRUE(controller->UseSuperFly);
    // The on-screen take-off and boost buttons rest after each toggle.
    ASSERT_EQ(controller->FlyInputs.size(), 2u);

    int flyingFrames = 0, starts = 0, stops = 0;
    float flownWhileFlying = 0;
    Vector3 last = body->GetTransform()->Position();
    controller->StartSuperFlyEvent += [&] { ++starts; };
    controller->StopSuperFlyEvent += [&] { ++stops; };
    auto watch = [&] {
        const Vector3 at = body->GetTransform()->Position();
        if (controller->IsSuperFlying) {
            ++flyingFrames;
            flownWhileFlying += Vector3(at.x - last.x, 0, at.z - last.z).Magnitude();
        }
        last = at;
    };
    engine::InputScript script;
    std::string error;
    const std::string text = playthroughtest::ReadText(playthroughtest::ScriptsDir() / "CityFlight.replay");
    ASSERT_TRUE(engine::InputScript::Parse(text, script, error)) << error;
    ASSERT_TRUE(engine::RunInputScript(script, E(), 1.0 / 60.0, error, watch)) << error;

    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 1);
    EXPECT_GT(flyingFrames, 200);
    // Three seconds at the flight speed (the stick scaled by the run share): about 24 m.
    EXPECT_GT(flownWhileFlying, 15.0f);
    EXPECT_FALSE(controller->IsSuperFlying);
    EXPECT_FALSE(player->IsFlying());
    EXPECT_FALSE(player->Dead);
    EXPECT_EQ(player->CurrentRagdoll(), nullptr);
    for (const auto& button : controller->FlyInputs) EXPECT_TRUE(button.Get() && button.Get()->ActiveSelf());
}

}  // namespace
