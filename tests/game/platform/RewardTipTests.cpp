/*
 * Checks that a list of named reward amounts reaches the player as lines of the in-game feed, and
 * that the same call without a feed only leaves a log message. The fixture reads the feed's lines
 * back as plain text. The game screen has to be loaded before rewards are handed out, since the
 * feed is looked up as an existing object.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/ui/GameScreenContent.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/hud/InGameLogManager.h"
#include "game/platform/SDKManager.h"
#include "tests/game/core/CoreTestFixture.h"

using namespace Game::GlobalComponent;

namespace {

class RewardTipTest : public coretest::CoreTest {
protected:
    void TearDown() override {
        engine::SceneManager::ClearRegistrations();
        coretest::CoreTest::TearDown();
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        InGameLogManager* feed = InGameLogManager::Existing();
        // Without a feed the loop never runs and the result is an empty list.
        for (size_t i = 0; feed && i < feed->ShownCount(); ++i)
            out.push_back(feed->ShownLine(i)->GetComponent<engine::Text>()->GetText());
        return out;
    }
};

TEST_F(RewardTipTest, CounterRewardsBecomeFeedLinesInOrder) {
    engine::SceneManager::Register("Game_light_final", {[](engine::Scene& s) { Game::UI::AddGameScreen(s); }});
    engine::SceneManager::LoadScene("Game_light_final");
    Frames(2);
    ASSERT_NE(InGameLogManager::Existing(), nullptr);

    // Five entries give three lines: the zero amount and the unknown name are dropped and the rest
    // keep their order, so the Gems entry of 5 comes last.
    SDKManager::RewardTip({{"Experience", 90}, {"Gems", 0}, {"Unknown", 7}, {"Money", 250}, {"Gems", 5}});
    Frames(120);  // the feed shows one waiting line per interval
    EXPECT_EQ(Shown(), (std::vector<std::string>{"获得90经验", "250 金钱", "获得5钻石"}));
}

TEST_F(RewardTipTest, WithoutFeedNothingBreaks) {
    engine::LogCapture log;
    SDKManager::RewardTip({{"Money", 10}});
    EXPECT_TRUE(log.Contains("no message feed"));
}

}  // namespace
