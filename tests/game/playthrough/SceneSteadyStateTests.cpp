// Once a scene has settled, a frame of it allocates nothing: the real game scene (the city, the
// camera rig, the game screen with its counters, feed and wanted meter, the music) and the menu.
#include <string>

#include <gtest/gtest.h>

#include "content/scenes/GameScenes.h"
#include "engine/scene/SceneManager.h"
#include "game/core/BaseProfile.h"
#include "tests/game/core/GameScenesFixture.h"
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
