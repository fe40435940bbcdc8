/*
 * Exercises the message feed and the yes/no dialog on a game screen made by registering and
 * loading a scene. Messages go into a waiting queue, and stepping frames brings them up one at a
 * time, after which the tests read back their count, text and height. Dialog answers are given by
 * calling its click methods directly, so their callbacks run inside the call, while a scene load
 * they ask for still needs a frame. The remaining tests follow the same screen out to the menu and
 * into its money and experience displays.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/ui/GameScreenContent.h"
#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "game/core/NotInitializedException.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/hud/InGameLogManager.h"
#include "game/hud/UIGame.h"
#include "game/hud/UniversalYesNoPanel.h"
#include "game/platform/SDKManager.h"
#include "tests/game/core/CoreTestFixture.h"

using namespace Game::GlobalComponent;
using Game::UI::UIGame;
using Game::UI::UniversalYesNoPanel;

namespace {

// Set-up builds no screen: feed and dialog stay null until a test calls BuildScreen, and one test
// relies on the feed manager being absent.
class HudTest : public coretest::CoreTest {
protected:
    // Frames have to pass after LoadScene before the screen's objects are looked up. A failed
    // ASSERT in here ends only this method, not the calling test.
    void BuildScreen() {
        engine::SceneManager::Register("Game_light_final", {[](engine::Scene& s) { Game::UI::AddGameScreen(s); }});
        engine::SceneManager::LoadScene("Game_light_final");
        Frames(2);
        feed = InGameLogManager::Existing();
        dialog = UniversalYesNoPanel::Instance();
        ASSERT_NE(feed, nullptr);
        ASSERT_NE(dialog, nullptr);
    }
    // Registered scenes hold lambdas that may refer to a test's locals, which are gone by now, so
    // they are dropped before the base tears down the rest.
    void TearDown() override {
        engine::SceneManager::ClearRegistrations();
        coretest::CoreTest::TearDown();
    }
    // Heights come in feed order, the line shown longest first; two equal values mean two lines on
    // one place.
    std::vector<float> ShownY() const {
        std::vector<float> ys;
        for (size_t i = 0; i < feed->ShownCount(); ++i) ys.push_back(feed->ShownLine(i)->GetTransform()->LocalPosition().y);
        return ys;
    }
    std::string ShownText(size_t i) const { return feed->ShownLine(i)->GetComponent<engine::Text>()->GetText(); }
    InGameLogManager* feed = nullptr;
    UniversalYesNoPanel* dialog = nullptr;
};

// InCarError has no use for an argument, and a Custom text comes back untouched even when it looks
// like a placeholder itself.
TEST(MessageFeedFormat, PresetsFillTheArgument) {
    struct Case {
        MessageType type;
        const char* arg;
        const char* expected;
    };
    const std::vector<Case> cases{
        {MessageType::Money, "250", "250 金钱"},
        {MessageType::HealthPack, "25", "+25HP"},
        {MessageType::QuestStart, "港口", "任务【港口】开始。"},
        {MessageType::QuestFinished, "港口", "任务【港口】完成!"},
        {MessageType::QuestFailed, "港口", "任务【港口】失败！"},
        {MessageType::AddQuestTime, "30", "+30 秒"},
        {MessageType::Experience, "90", "获得90经验"},
        {MessageType::Gems, "5", "获得5钻石"},
        {MessageType::InCarError, "", "车内状态不能重置"},
        {MessageType::Custom, "{0}", "{0}"},
    };
    for (const Case& c : cases) EXPECT_EQ(InGameLogManager::FormatMessage(c.type, c.arg), c.expected);
}

TEST_F(HudTest, FeedWithoutManagerThrows) {
    EXPECT_THROW(InGameLogManager::Instance(), NotInitializedException);
    // EXPECT_THROW fixes the type but not the text, so a second call is caught through the base
    // class to read what(). Without a throw this block would pass silently; the check above covers
    // that.
    try {
        InGameLogManager::Instance();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "InGameLogManager is not initialized");
    }
}

TEST_F(HudTest, FeedShowsOnePerIntervalTrimsAndNeverStacksLines) {
    BuildScreen();
    // At one message per 0.5 s the fifth comes up 2 s after the first. A life of 10 s outlasts
    // that, so lines leave here only because the feed keeps at most three.
    feed->StartedShowTime = 0.5f;
    feed->MessageLifeTime = 10.0f;
    for (int i = 0; i < 5; ++i) feed->RegisterNewMessage(MessageType::Custom, "line" + std::to_string(i));
    EXPECT_EQ(feed->WaitingCount(), 5u);
    Frame();
    EXPECT_EQ(feed->ShownCount(), 1u);
    EXPECT_EQ(ShownText(0), "line0");
    const auto* text = feed->ShownLine(0)->GetComponent<engine::Text>();
    EXPECT_EQ(text->GetColor().g, 1.0f);
    EXPECT_EQ(text->GetColor().r, 0.0f);
    for (int f = 0; f < 200; ++f) {
        Frame();
        EXPECT_LE(feed->ShownCount(), 3u);
        const std::vector<float> ys = ShownY();
        EXPECT_EQ(std::set<float>(ys.begin(), ys.end()).size(), ys.size()) << "two lines on one place";
    }
    EXPECT_EQ(feed->WaitingCount(), 0u);
    EXPECT_EQ(feed->ShownCount(), 3u);
    // The arrival of line3 and line4 pushed out line0 and line1, so the oldest survivor is line2.
    EXPECT_EQ(ShownText(0), "line2");
    EXPECT_EQ(ShownText(2), "line4");
}

TEST_F(HudTest, FeedFreezesWhilePausedOrHiddenAndShortLivesStayOnTop) {
    BuildScreen();
    feed->StartedShowTime = 0.5f;
    // A life of 0.2 s is shorter than the 0.5 s between messages, so the first line is gone before
    // the second arrives. That is why the last loop expects height 0 for whatever is shown.
    feed->MessageLifeTime = 0.2f;
    feed->StartTextPosition->GetGameObject()->SetActive(false);
    feed->RegisterNewMessage(MessageType::Money, "1");
    feed->RegisterNewMessage(MessageType::Money, "2");
    Frames(60);
    EXPECT_EQ(feed->ShownCount(), 0u);
    feed->StartTextPosition->GetGameObject()->SetActive(true);
    Frame();
    ASSERT_EQ(feed->ShownCount(), 1u);
    // Pausing stops the line from ageing: it is still up 60 frames later in spite of its short
    // life.
    UIGame::Instance()->Pause();
    Frames(60);
    EXPECT_EQ(feed->ShownCount(), 1u);
    UIGame::Instance()->Resume();
    for (int f = 0; f < 120; ++f) {
        Frame();
        for (float y : ShownY()) EXPECT_EQ(y, 0.0f);
    }
    EXPECT_EQ(feed->ShownCount(), 0u);
    EXPECT_EQ(feed->WaitingCount(), 0u);
}

TEST_F(HudTest, DialogYesNoCloseAndFollowUp) {
    BuildScreen();
    int yes = 0, no = 0;
    // The text holds a backslash and the letter n, which the dialog turns into a real line break.
    // The final true leaves Yes disabled while No still works.
    dialog->DisplayOffer("标题", "第一行\\n第二行", [&] { ++yes; }, [&] { ++no; }, true);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_TRUE(dialog->HeaderContent->ActiveSelf());
    EXPECT_EQ(dialog->MessageText->GetText(), "第一行\n第二行");
    EXPECT_FALSE(dialog->YesButton->Interactable());
    dialog->NoClick();
    EXPECT_EQ(no, 1);
    EXPECT_FALSE(dialog->IsShown());
    // The dialog is already closed, so a repeated click must not run the callback again.
    dialog->NoClick();
    EXPECT_EQ(no, 1);

    // The short form has to undo what the last offer left behind: the header goes away and Yes can
    // be pressed again.
    dialog->DisplayOffer("只有消息", [&] { ++yes; });
    EXPECT_FALSE(dialog->HeaderContent->ActiveSelf());
    EXPECT_TRUE(dialog->YesButton->Interactable());
    dialog->YesClick();
    EXPECT_EQ(yes, 1);
    EXPECT_FALSE(dialog->IsShown());

    // An answer that opens the next question leaves that question on screen.
    dialog->DisplayOffer("一", [&] { dialog->DisplayOffer("二", [&] { ++yes; }); });
    // Hiding the dialog after the callback had run would take the nested offer down with it. Only
    // the inner callback counts, so yes goes from 1 to 2 on the second click.
    dialog->YesClick();
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->MessageText->GetText(), "二");
    dialog->YesClick();
    EXPECT_EQ(yes, 2);
}

TEST_F(HudTest, ExitToMenuAsksThenBlocksAndLoadsMenu) {
    std::vector<std::string> loaded;
    BuildScreen();
    engine::SceneManager::Register("Menu", {[&](engine::Scene& s) { loaded.push_back(s.Name()); }});
    std::vector<double> slept;
    engine::Time::SetSleepFunction([&](double s) { slept.push_back(s); });
    int exits = 0;
    UIGame::Instance()->OnExitInMenu() += [&] { ++exits; };
    UIGame::Instance()->ExitInMenu();
    EXPECT_EQ(dialog->HeaderText->GetText(), "返回\"开始\"界面");
    EXPECT_EQ(dialog->MessageText->GetText(), "你确定吗？");
    dialog->YesClick();
    Frame();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(slept, (std::vector<double>{0.5}));
    EXPECT_EQ(loaded, (std::vector<std::string>{"Menu"}));
    // TearDown here does not restore the sleep function, and the lambda refers to the local list,
    // so it must be unhooked before the test returns.
    engine::Time::SetSleepFunction(nullptr);
}

TEST_F(HudTest, CountersShowValuesAndFollowChanges) {
    BuildScreen();
    auto* money = engine::GameObject::Find("Money")->GetComponentInChildren<engine::Text>(false);
    EXPECT_EQ(money->GetText(), "金钱 0");
    // No frame is stepped before the next check: the label has to change within this call.
    PlayerInfoManager::Instance()->ChangeInfoValue(PlayerInfoType::Money, 1234);
    EXPECT_EQ(money->GetText(), "金钱 1234");
    auto* exp = engine::GameObject::Find("ExpText")->GetComponent<engine::Text>();
    EXPECT_EQ(exp->GetText(), "0/1100");
    auto* slider = engine::GameObject::Find("ExpBar")->GetComponent<engine::Slider>();
    PlayerInfoManager::Instance()->ChangeInfoValue(PlayerInfoType::Experience, 550);
    EXPECT_EQ(exp->GetText(), "550/1100");
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.5f);
}

}  // namespace
