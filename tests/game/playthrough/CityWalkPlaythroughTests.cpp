// The hero in the city by keyboard and mouse, replayed from the input script that
// `hero --replay` plays: from "PlayerStart" he runs along the sidewalk, sprints, jumps, and the
// view turns with the mouse; he ends near the goal, unhurt, on his feet.
#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "content/scenes/GameScenes.h"
#include "engine/backend/ScriptHost.h"
#include "engine/input/InputScript.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/economy/StatsManager.h"
#include "game/input/CursorLocking.h"
#include "game/input/InputManager.h"
#include "game/player/Player.h"
#include "tests/game/playthrough/PlayerSceneFixture.h"
#include "tests/support/HeroRun.h"
#include "tests/support/TempFolder.h"

namespace {

// Metres along the sidewalk: 5 s of running (about 20), then 2 s of sprint with a jump in it.
constexpr float kGoal = 34.0f;

using engine::Vector3;
using Game::Character::Player;
using MoveState = Game::Character::PlayerMoveState;

using CityWalkPlaythrough = playthroughtest::KeyboardSceneTest;

TEST_F(CityWalkPlaythrough, RunSprintJumpAndLookAroundAlongTheSidewalk) {
    ASSERT_TRUE(E().LoadSceneNow(Content::kGameScene));
    Frames(2);
    engine::GameObject* body = engine::GameObject::Find("Player");
    ASSERT_NE(body, nullptr);
    auto* player = body->GetComponent<Player>();
    ASSERT_NE(player, nullptr);
    const engine::Transform* start = engine::GameObject::Find("PlayerStart")->GetTransform();
    const Vector3 from = start->Position();
    const Vector3 ahead = start->Forward();
    // Until the third-person mode comes, the start mode holds the camera where it is put:
    // behind the player, looking along the sidewalk.
    auto* cams = Game::Character::Camera::CameraManager::Instance();
    ASSERT_NE(cams, nullptr);
    engine::Transform* cam = cams->NexilCamera()->GetTransform();
    if (cams->GetCurrentCameraMode()->GetType() == Game::Character::Camera::Type::Debug) {
        cam->SetPosition(from - ahead * 4.5f + Vector3(0, 2.3f, 0));
        cam->LookAt(from + ahead * 12 + Vector3(0, 1.2f, 0));
        cams->GetCurrentCameraMode()->OnActivate();
    }

    bool sprinted = false, jumped = false, turned = false, locked = false;
    float lowestStamina = 1e9f;
    auto* input = Game::Character::Input::InputManager::Instance();
    auto watch = [&] {
        sprinted = sprinted || player->state == MoveState::Sprint;
        jumped = jumped || !player->animController.Get()->AnimOnGround;
        const auto rotate = input->GetInput<engine::Vector2>(Game::Character::Input::InputType::Rotate, {});
        turned = turned || rotate.SqrMagnitude() > 0;
        locked = locked || Game::Character::Input::CursorLocking::IsLocked();
        lowestStamina = std::min(lowestStamina, player->stats.Get()->stamina.Current);
    };
    engine::InputScript script;
    std::string error;
    const std::string text = playthroughtest::ReadText(playthroughtest::ScriptsDir() / "CityWalk.replay");
    ASSERT_TRUE(engine::InputScript::Parse(text, script, error)) << error;
    ASSERT_TRUE(engine::RunInputScript(script, E(), 1.0 / 60.0, error, watch)) << error;

    const Vector3 at = player->GetTransform()->Position();
    const Vector3 goal = from + ahead * kGoal;
    EXPECT_LT(Vector3(at.x - goal.x, 0, at.z - goal.z).Magnitude(), 2.0f)
        << "ended " << Vector3::Dot(at - from, ahead) << " m along the sidewalk";
    EXPECT_TRUE(locked) << "the cursor is locked while playing";
    EXPECT_TRUE(sprinted);
    EXPECT_TRUE(jumped);
    EXPECT_TRUE(turned) << "the mouse reached the look slot";
    EXPECT_LT(lowestStamina, player->stats.Get()->stamina.Max);
    EXPECT_FALSE(player->Dead);
    EXPECT_FLOAT_EQ(player->Health.Current, player->Health.Max);
    EXPECT_EQ(player->CurrentRagdoll(), nullptr);
}

}  // namespace

namespace {

// The same script plays through the game binary to its end.
TEST(CityWalkReplay, TheGamePlaysTheScriptToItsEnd) {
    engine::test::TempFolder profile("city-walk");
    const testsupport::HeroRun run = testsupport::RunHero("--headless --scene Game_light_final --profile-dir " +
                                                          profile.Path().string() + " --replay " +
                                                          (playthroughtest::ScriptsDir() / "CityWalk.replay").string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("objects in \"Game_light_final\""), std::string::npos) << run.output;
}

}  // namespace
