/*
 * Plays through the game screen by pressing its real buttons, and checks what a player would
 * notice later: the order of steps on the way to the menu, counters that survive leaving, and feed
 * lines that never cover each other. Stored counters are read as raw text from the preferences,
 * past the manager that wrote them. The tests step frames by hand, since loads and the feed move
 * only with them, and those that may pause the game resume it before they end.
 */
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameplayUtils.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/hud/InGameLogManager.h"
#include "game/hud/UIGame.h"
#include "game/hud/UniversalYesNoPanel.h"
#include "game/npc/FactionsManager.h"
#include "game/quests/GameEventManager.h"
#include "tests/game/hud/GameScreenFixture.h"

using namespace Game::GlobalComponent;
using Game::UI::UIGame;
using Game::UI::UniversalYesNoPanel;

namespace {

class GameScreenFlow : public hudtest::GameScreenTest {
protected:
    static std::string Stored(PlayerInfoType t) {
        const std::string key = "v1_3_" + PlayerInfoManager::SavedKey(t);
        return engine::PlayerPrefs::HasKey(key) ? engine::PlayerPrefs::GetString(key) : std::string("<none>");
    }
    // The stored form of a whole number: 42 becomes {"$content":42,"$type":"System.Int32"}.
    static std::string IntText(int32_t v) {
        return "{\"$content\":" + std::to_string(v) + ",\"$type\":\"System.Int32\"}";
    }
};

TEST_F(GameScreenFlow, PauseThenMenuButtonThenYesLeavesForTheMenu) {
    std::vector<std::string> events;
    BuildScreen();
    engine::SceneManager::Register("Menu", {[&](engine::Scene& s) { events.push_back("loaded " + s.Name()); }});
    // Notes the wait in whole milliseconds instead of sleeping, so 0.5 s becomes "sleep 500" and
    // takes its place in the order of events.
    engine::Time::SetSleepFunction([&](double s) { events.push_back("sleep " + std::to_string(int(s * 1000))); });
    UIGame::Instance()->OnExitInMenu() += [&] { events.push_back("exit"); };
    UIGame::Instance()->OnPausePanelOpen() += [&] { events.push_back("pause"); };

    Press("UI/Canvas/Game/PauseButton");
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(UIGame::Instance()->PausePanel->ActiveSelf());
    Press("UI/Canvas/PausePanel/MenuButton");
    UniversalYesNoPanel* dialog = UniversalYesNoPanel::Instance();
    ASSERT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->HeaderText->GetText(), "返回\"开始\"界面");
    EXPECT_EQ(dialog->MessageText->GetText(), "你确定吗？");

    // "No" stays in the paused game.
    Press("YesNoCanvas/Content/Box/NoButton");
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"pause"}));
    EXPECT_FALSE(dialog->IsShown());

    Press("UI/Canvas/PausePanel/MenuButton");
    Press("YesNoCanvas/Content/Box/YesButton");
    // Listeners hear of the exit before the half-second wait, and both happen inside the click.
    // The load itself comes only with the next frame.
    EXPECT_EQ(events, (std::vector<std::string>{"pause", "exit", "sleep 500"}));
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"pause", "exit", "sleep 500", "loaded Menu"}));
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "Menu");
    // Pausing set the time scale to 0, which would otherwise carry over into whatever runs next.
    GameplayUtils::ResumeGame();
}

TEST_F(GameScreenFlow, SmallCounterRisesReachTheStoreAtPauseQuitAndSceneChange) {
    struct Case {
        const char* name;
        std::function<void()> leave;
    };
    // Each case is a different way to leave the game, and each must write out the counters by
    // itself.
    const std::vector<Case> cases{
        {"pause panel", [] { Press("UI/Canvas/Game/PauseButton"); }},
        {"application pause", [this] { E().ApplicationPause(true); }},
        {"quit", [this] { E().Quit(); }},
        {"scene change",
         [this] {
             engine::SceneManager::Register("Menu", {[](engine::Scene&) {}});
             engine::SceneManager::LoadScene("Menu");
             Frame();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.reset();
        Reset();
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{true});
        E().AddModule(std::make_unique<engine::UIModule>());
        engine::SceneManager::ClearRegistrations();
        BuildScreen();
        PlayerInfoManager* m = PlayerInfoManager::Instance();
        ASSERT_NE(m, nullptr);
        // Below the save steps of 100: nothing is written yet.
        m->ChangeInfoValue(PlayerInfoType::Money, 42);
        m->ChangeInfoValue(PlayerInfoType::Experience, 99);
        // The spent total keeps its minus sign and leaves the money at 42. The received total is
        // never set here: it follows from the gain of 42.
        m->AddSpendMoney(-60);
        EXPECT_EQ(Stored(PlayerInfoType::Money), "<none>");
        EXPECT_EQ(Stored(PlayerInfoType::Experience), "<none>");
        c.leave();
        EXPECT_EQ(Stored(PlayerInfoType::Money), IntText(42));
        EXPECT_EQ(Stored(PlayerInfoType::Experience), IntText(99));
        EXPECT_EQ(Stored(PlayerInfoType::TotalSpentMoney), IntText(-60));
        EXPECT_EQ(Stored(PlayerInfoType::TotalReceivedMoney), IntText(42));
        GameplayUtils::ResumeGame();
    }
}

// Lines that leave by age while younger ones are still up must not have a new line laid over
// the survivors, whatever the pace of messages and their life.
TEST_F(GameScreenFlow, FeedNeverLaysANewLineOverOneStillShown) {
    struct Case {
        float interval, life;
        int messages;
    };
    // Each life spans more than two intervals, so lines overlap. With 0.5 and 1.2, lines come at
    // 0, 0.5 and 1.0 s; the first leaves at 1.2 while two remain, and the next arrives at 1.5
    // above or below them, not on them.
    const std::vector<Case> cases{{0.5f, 1.2f, 10}, {0.3f, 1.0f, 14}, {0.5f, 1.6f, 12}, {0.2f, 0.7f, 16}};
    BuildScreen();
    InGameLogManager* feed = InGameLogManager::Existing();
    ASSERT_NE(feed, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.interval) + " " + std::to_string(c.life));
        feed->StartedShowTime = c.interval;
        feed->MessageLifeTime = c.life;
        for (int i = 0; i < c.messages; ++i) feed->RegisterNewMessage(MessageType::Custom, "m" + std::to_string(i));
        size_t most = 0;
        // The slowest case needs 11 x 0.5 + 1.6 = 7.1 s to show and drop its lines; 720 frames are
        // twelve seconds at sixty a second.
        for (int f = 0; f < 60 * 12; ++f) {
            Frame();
            std::set<float> ys;
            for (size_t i = 0; i < feed->ShownCount(); ++i)
                ys.insert(feed->ShownLine(i)->GetTransform()->LocalPosition().y);
            // The set merges equal heights, so it is smaller than the count as soon as two lines
            // coincide.
            ASSERT_EQ(ys.size(), feed->ShownCount()) << "two lines on one place at frame " << f;
            most = std::max(most, feed->ShownCount());
        }
        // With one line at a time the overlap check would prove nothing, so at least two must have
        // been up together.
        EXPECT_GE(most, 2u);
        // The cases share one screen, so a leftover line would spill into the next case.
        EXPECT_EQ(feed->ShownCount(), 0u);
        EXPECT_EQ(feed->WaitingCount(), 0u);
    }
}

}  // namespace

namespace {

// Quests and achievements hear the game through the bus on the quest manager's object.
TEST_F(GameScreenFlow, TheGameScreenCarriesTheEventBusAndTheWantedMeter) {
    BuildScreen();
    EXPECT_NO_THROW(Game::GlobalComponent::Qwest::GameEventManager::Instance());
    EXPECT_NE(Game::GlobalComponent::FactionsManager::Existing(), nullptr);
}

}  // namespace
