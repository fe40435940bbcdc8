// The front end: its panels and buttons, the new-game confirmation and wipe, continuing a
// saved game, the tutorial, the exit notice, and the loading into the game scene.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "game/core/LoadSceneController.h"
#include "game/platform/SDKManager.h"
#include "game/platform/ZintuSDK/DesktopSdkStandIn.h"
#include "tests/game/hud/MenuTestFixture.h"

using namespace Game::GlobalComponent;
using Game::UI::UIMenu;
using Game::UI::UniversalYesNoPanel;

namespace {

class FrontEndMenuTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        EnterMenu();
        BaseProfile::StoreValue<int32_t>(7, kProgressKey);
        // A manager that talks to the desktop stand-in, set up before it starts.
        native.emplace();
        engine::GameObject* go = engine::GameObject::Create("SDKManager");
        go->SetActive(false);
        sdk = go->AddComponent<SDKManager>();
        sdk->DebugSDK = false;
        sdk->ShowADS = true;
        go->SetActive(true);
    }
    void TearDown() override {
        native.reset();
        MenuTest::TearDown();
    }
    // Keeps only the two commands the menu sends when a game begins, 10001 for continuing and
    // 10002 for a new game, so other traffic such as the exit notice cannot upset the comparisons.
    // cmd is optional and is tested before it is read.
    std::vector<std::string> Points() const {
        std::vector<std::string> out;
        for (const auto& c : native->Calls())
            if (c.method == "nxlToSdk" && c.cmd && (*c.cmd == 10001 || *c.cmd == 10002)) out.push_back(c.commandText);
        return out;
    }
    AsyncSceneLoader* Loader() const { return engine::FindObjectOfType<AsyncSceneLoader>(); }

    std::optional<Game::ZintuSDK::DesktopSdkStandIn> native;
    SDKManager* sdk = nullptr;
};

// Settings and levels replace the main panel and lead back to it through their own back buttons.
TEST_F(FrontEndMenuTest, TheMenuOpensOnItsMainPanelAndTheButtonsSwitchPanels) {
    EXPECT_TRUE(Shown("MainPanel"));
    EXPECT_TRUE(Shown("Background1"));
    for (const char* hidden : {"Background2", "SettingsPanel", "LevelsPanel", "LoadingPanel", "TutorialPanel"})
        EXPECT_FALSE(Shown(hidden)) << hidden;

    struct Case {
        const char* button;
        const char* opens;
    };
    for (const Case c : {Case{"SettingsButton", "SettingsPanel"}, Case{"LevelsButton", "LevelsPanel"}}) {
        Click(c.button);
        EXPECT_TRUE(Shown(c.opens)) << c.button;
        EXPECT_FALSE(Shown("MainPanel")) << c.button;
        // Both panels have a BackButton, so the full path picks the right one, such as
        // MenuCanvas/SettingsPanel/Box/BackButton. The temporary string lives until Click returns.
        Click(("MenuCanvas/" + std::string(c.opens) + "/Box/BackButton").c_str());
        EXPECT_TRUE(Shown("MainPanel")) << c.opens;
        EXPECT_FALSE(Shown(c.opens));
    }
    Click("TutorialButton");
    EXPECT_TRUE(Shown("TutorialPanel"));
    Click("CloseTutorialButton");
    EXPECT_FALSE(Shown("TutorialPanel"));
    EXPECT_TRUE(Shown("MainPanel"));
}

TEST_F(FrontEndMenuTest, AnsweringNoToTheNewGameChangesNothing) {
    Click("NewGameButton");
    UniversalYesNoPanel* dialog = UniversalYesNoPanel::Instance();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->HeaderText->GetText(), "新的游戏");
    const std::string& warning = dialog->MessageText->GetText();
    // The warning must name each kind of progress the player would lose; the wording around these
    // words is free to change.
    for (const char* word : {"金钱", "钻石", "武器", "车辆", "任务", "等级", "技能"})
        EXPECT_NE(warning.find(word), std::string::npos) << word;
    EXPECT_TRUE(dialog->YesButton->Interactable());

    Click("NoButton");
    EXPECT_FALSE(dialog->IsShown());
    // A load that had started by mistake would need time to show. The Yes test is past the
    // controller's delay after 30 frames, so 120 leaves ample room.
    Frames(120);
    EXPECT_EQ(Active(), "Menu");
    EXPECT_EQ(BaseProfile::GetValue<int32_t>(kProgressKey), 7);
    EXPECT_TRUE(Shown("MainPanel"));
    EXPECT_TRUE(Shown("Background1"));
    EXPECT_FALSE(Shown("LoadingPanel"));
    EXPECT_FALSE(Loader()->loading);
    EXPECT_TRUE(Points().empty());
}

TEST_F(FrontEndMenuTest, AnsweringYesWipesTheProgressThenLoadsTheGameBehindTheLoadingScreen) {
    Click("NewGameButton");
    Click("YesButton");
    // At once: the tracking point, the wipe, the loading panel and background.
    EXPECT_EQ(Points(), std::vector<std::string>{R"({"cmd":10002,"data":""})"});
    // Checked before any frame is stepped: the wipe belongs to the click itself and must not wait
    // for the delayed load.
    EXPECT_FALSE(BaseProfile::HasKey(kProgressKey));
    EXPECT_TRUE(Shown("LoadingPanel"));
    EXPECT_FALSE(Shown("MainPanel"));
    EXPECT_FALSE(Shown("Background1"));
    EXPECT_TRUE(Shown("Background2"));

    AsyncSceneLoader* loader = Loader();
    ASSERT_NE(loader, nullptr);
    Frames(30);  // past the controller's delay
    EXPECT_TRUE(loader->loading);
    EXPECT_TRUE(Shown("TipRoot"));
    EXPECT_FALSE(loader->tipText->GetText().empty());
    float highest = 0;
    // The limit of 600 frames keeps a stuck load from hanging the test. The loader is read only
    // while the menu is still the active scene, since it may not outlive it.
    for (int i = 0; i < 600 && Active() == "Menu"; ++i) {
        highest = std::max(highest, loader->progress);
        // While the menu is up, progress stops at 0.9; the small margin allows for float rounding.
        EXPECT_LE(loader->progress, 0.9f + 1e-6f);
        Frame();
    }
    EXPECT_EQ(Active(), "Game_light_final");
    EXPECT_GT(highest, 0.5f) << "progress was shown on the way";
    EXPECT_FALSE(progressAtGameLoad) << "the game scene must begin on a wiped profile";
    EXPECT_TRUE(slept.empty()) << "the asynchronous path never blocks";
    EXPECT_NE(Find("GameMarker"), nullptr);
}

// Continuing asks no question, so one click starts the load. The value has to be there both when
// the game scene loads and afterwards.
TEST_F(FrontEndMenuTest, ContinueLoadsTheSavedGameWithoutAWipe) {
    Click("ContinueButton");
    EXPECT_EQ(Points(), std::vector<std::string>{R"({"cmd":10001,"data":""})"});
    EXPECT_TRUE(Shown("LoadingPanel"));
    EXPECT_TRUE(Shown("Background2"));
    ASSERT_TRUE(RunUntilScene("Game_light_final"));
    EXPECT_TRUE(progressAtGameLoad);
    EXPECT_EQ(BaseProfile::GetValue<int32_t>(kProgressKey), 7);
    EXPECT_TRUE(slept.empty());
}

TEST_F(FrontEndMenuTest, ExitSendsTheExitNoticeAndCloseApplicationOnlyLogs) {
    Click("ExitButton");
    // Calling back() on an empty list is undefined, so the test stops here if nothing was sent.
    // Only the last call is compared, as earlier ones may come from start-up.
    ASSERT_FALSE(native->Calls().empty());
    EXPECT_EQ(native->Calls().back().commandText, R"({"cmd":1031,"data":null})");

    // The capture begins after the exit click, so the single entry expected below can only come
    // from CloseApplication.
    engine::LogCapture log;
    const size_t calls = native->Calls().size();
    Menu()->CloseApplication();
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].type, engine::LogType::Error);
    EXPECT_EQ(log.Entries()[0].message, "UIMenu - CloseApplication - base.name = MenuCanvas");
    EXPECT_EQ(native->Calls().size(), calls);
    EXPECT_EQ(Active(), "Menu");
}

// A menu whose scene lacks some of its links: each action logs and leaves the rest alone.
TEST_F(FrontEndMenuTest, ActionsWithMissingLinksAreLoggedAndSkipped) {
    // Each case pairs an action with a piece of the message it must log when its link is missing.
    struct Case {
        const char* what;
        std::function<void(UIMenu&)> act;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"tutorial", [](UIMenu& m) { m.OpenTutorial(); }, "no tutorial panel"},
        {"tutorial close", [](UIMenu& m) { m.CloseTutorial(); }, "no tutorial panel"},
        {"exit", [](UIMenu& m) { m.LocalCloseApp(); }, "no panel manager"},
        {"new game", [](UIMenu& m) { m.NewGame(); }, "not started"},
        {"continue", [](UIMenu& m) { m.ContinueGame(); }, "no scene controller"},
    };
    auto* bare = engine::GameObject::Create("BareMenu")->AddComponent<UIMenu>();
    for (const Case& c : cases) {
        // A fresh capture per case matters: both tutorial actions log the same words, so a shared
        // one would let the first message satisfy the second check.
        engine::LogCapture log;
        c.act(*bare);
        EXPECT_TRUE(log.Contains(c.logged)) << c.what;
    }
    // Gives a delayed load or wipe time to show before the scene and the stored value are checked.
    Frames(60);
    EXPECT_EQ(Active(), "Menu");
    EXPECT_EQ(BaseProfile::GetValue<int32_t>(kProgressKey), 7) << "no wipe without the panel manager";

    // No dialog in the scene: no new game is offered, and nothing is wiped.
    engine::Destroy(UniversalYesNoPanel::Instance()->GetGameObject());
    // The destruction is carried out during a frame, so one has to pass before the menu looks for
    // the dialog.
    Frame();
    engine::LogCapture log;
    // This is the complete menu, not the bare one, so the dialog is the link that is missing.
    Menu()->StartNewGame();
    EXPECT_TRUE(log.Contains("no yes/no dialog"));
    Frames(60);
    EXPECT_EQ(Active(), "Menu");
    EXPECT_EQ(BaseProfile::GetValue<int32_t>(kProgressKey), 7);
}

}  // namespace

namespace {

// Does not enter the menu in set-up, because these tests must choose the device state or the
// requested panel before it opens.
class MenuEntryFlowTest : public menutest::MenuTest {};

TEST_F(MenuEntryFlowTest, AnUnmeasuredDeviceGoesToTheDetectionBeforeTheMenuShows) {
    EnterMenu(false);
    EXPECT_FALSE(Shown("MainPanel"));
    ASSERT_TRUE(RunUntilScene("PerformanceDetecting", 10));
    // This way out blocks for half a second before the load, unlike the loading screen's path,
    // which never sleeps.
    EXPECT_EQ(slept, std::vector<double>{0.5});
}

TEST_F(MenuEntryFlowTest, ComingBackForTheLevelsOpensThemFirstAndBackLeadsToTheMainPanel) {
    // Has to be set before EnterMenu, as the menu picks its first panel on entry. The request
    // serves one entry only: the second EnterMenu below gets the main panel without a reset here.
    MApplication::MenuState = Constants::MenuState::Levels;
    EnterMenu();
    EXPECT_TRUE(Shown("LevelsPanel"));
    EXPECT_FALSE(Shown("MainPanel"));
    Click("MenuCanvas/LevelsPanel/Box/BackButton");
    EXPECT_TRUE(Shown("MainPanel"));
    EXPECT_FALSE(Shown("LevelsPanel"));
    // The next entry opens the main panel.
    EnterMenu();
    EXPECT_TRUE(Shown("MainPanel"));
    EXPECT_FALSE(Shown("LevelsPanel"));
}

}  // namespace
