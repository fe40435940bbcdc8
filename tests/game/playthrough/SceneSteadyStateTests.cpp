// Once a scene has settled, a frame of it allocates nothing: the real game scene (the city, the
// camera rig, the game screen with its counters, feed and wanted meter, the music) and the menu.
#include <string>

#include <gtest/gtest.h>

#include "content/scenes/GameScenes.h"
#include "engine/backend/ScriptHost.h"
#include "engine/input/InputScript.h"
#include "engine/input/VirtualInput.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/SceneManager.h"
#include "game/core/BaseProfile.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/Rope.h"
#include "tests/game/core/GameScenesFixture.h"
#include "tests/game/playthrough/PlayerSceneFixture.h"
#include "tests/support/AllocationCounter.h"

namespace {

class SceneSteadyState : public coretest::GameScenesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SceneSteadyState, ASettledFrameAllocatesNothing) {
    // A measured device: the menu shows its panels and plays music instead of measuring.
    Game::GlobalComponent::BaseProfile::StoreValue<bool>(true, "PerformanceDetected");
    ASSERT_TRUE(E().LoadSceneNow(GetParam()));
    // The scene finishes building, the quality is applied, the music starts, feeds settle.
    Frames(600);
    ASSERT_EQ(engine::SceneManager::GetActiveScene()->Name(), GetParam());
    testsupport::AllocationCounter counter;
    Frames(120);
    EXPECT_EQ(counter.Count(), 0) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneSteadyState, ::testing::Values(Content::kGameScene, Content::kMenuScene),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == Content::kMenuScene ? std::string("Menu")
                                                                                   : std::string("Game");
                         });

}  // namespace

namespace {

// The hero running along the street (the move stick held forward) allocates nothing either.
using PlayerSteadyState = playthroughtest::PlayerSceneTest;

TEST_F(PlayerSteadyState, ARunningFrameAllocatesNothing) {
    engine::GameObject* body = EnterCity(600);
    ASSERT_NE(body, nullptr);
    auto* player = body->GetComponent<Game::Character::Player>();
    ASSERT_NE(player, nullptr);
    engine::VirtualInput::SetAxis("Vertical", 1);
    // Up to speed, and far enough into the run that its footsteps have sounded over each other.
    Frames(150);
    const engine::Vector3 before = body->GetTransform()->Position();
    testsupport::AllocationCounter counter;
    Frames(60);
    EXPECT_EQ(counter.Count(), 0);
    engine::VirtualInput::SetAxis("Vertical", 0);
    EXPECT_GT((body->GetTransform()->Position() - before).Magnitude(), 2.0f) << "he ran";
    EXPECT_FALSE(player->Dead);
}

}  // namespace

namespace {

// The rope out in the city, its line built and listed for drawing every frame, allocates
// nothing either: the crosshair on the building face across the street, the rope key, and the
// frames of the pull across.
using RopeSteadyState = playthroughtest::KeyboardSceneTest;

TEST_F(RopeSteadyState, AFrameWithTheRopeOutAllocatesNothing) {
    Game::GlobalComponent::BaseProfile::StoreValue<bool>(true, "PerformanceDetected");
    ASSERT_TRUE(E().LoadSceneNow(Content::kGameScene));
    engine::RenderModule* render = engine::RenderModule::Current();
    ASSERT_NE(render, nullptr);
    render->SetPrepareWithoutDrawing(true);
    Frames(600);
    engine::GameObject* body = engine::GameObject::Find("Player");
    ASSERT_NE(body, nullptr);
    auto* c = body->GetComponent<Game::Character::AnimationController>();
    ASSERT_NE(c, nullptr);
    // The aim of the moves play-through's rope stage.
    engine::InputScript aim;
    std::string error;
    ASSERT_TRUE(engine::InputScript::Parse("move 0 0\nframes 30\nmove 2 0\nframes 30\nmove 2 9\nframes 40\nkey Tab\n",
                                           aim, error))
        << error;
    ASSERT_TRUE(engine::RunInputScript(aim, E(), 1.0 / 60.0, error)) << error;
    Game::Character::Rope* rope = c->rope.Get();
    ASSERT_NE(rope, nullptr);
    bool flying = false;
    for (int i = 0; i < 120 && !flying; ++i) {
        Frames(1);
        flying = c->ropeState == Game::Character::RopeShootState::Flying &&
                 rope->state == Game::Character::Rope::State::decreasing;
    }
    ASSERT_TRUE(flying) << "the rope took the hero";
    Frames(3);
    testsupport::AllocationCounter counter;
    Frames(15);
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_EQ(c->ropeState, Game::Character::RopeShootState::Flying) << "still on the way";
    EXPECT_TRUE(rope->RopeEnabled());
    render->SetPrepareWithoutDrawing(false);
}

}  // namespace
