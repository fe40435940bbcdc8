/*
 * Checks both ways of changing scene: a blocking load that sleeps before switching, and an
 * asynchronous one that shows tips and progress while frames go on. The fixture registers small
 * scenes and replaces the sleep function with a recorder, so a test can tell which way was taken
 * without really waiting. A controller without a Loader takes the blocking way; giving it one
 * hands the load over to that loader. Scene changes need frames to take effect, so tests call
 * Load, run frames and then read the active scene. The menu state and the sleep function are
 * global and are reset after each test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/scene/SceneManager.h"
#include "game/core/LoadSceneController.h"
#include "tests/game/core/CoreTestFixture.h"

using namespace Game::GlobalComponent;

namespace {

class SceneLoadingTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        coretest::CoreTest::SetUp();
        MApplication::MenuState = Constants::MenuState::None;
        engine::Time::SetSleepFunction([this](double s) { slept.push_back(s); });
        for (const char* name : {"Menu", "Game_light_final", "PerformanceDetecting", "Start"})
            engine::SceneManager::Register(name, {[](engine::Scene&) { engine::GameObject::Create("Marker"); }});
        // The load completes on the following frame, so each test begins with "Start" active.
        engine::SceneManager::LoadScene("Start");
        Frame();
    }
    void TearDown() override {
        // The installed function captures this fixture, so it has to be removed before the fixture
        // is gone.
        engine::Time::SetSleepFunction(nullptr);
        engine::SceneManager::ClearRegistrations();
        MApplication::MenuState = Constants::MenuState::None;
        coretest::CoreTest::TearDown();
    }
    std::string Active() const {
        engine::Scene* s = engine::SceneManager::GetActiveScene();
        return s ? s->Name() : "";
    }
    // Loader is left unset, which selects the blocking load unless the test assigns one.
    LoadSceneController* MakeController(Constants::Scenes target, Constants::MenuState state) {
        auto* c = engine::GameObject::Create("Loader")->AddComponent<LoadSceneController>();
        c->SceneToLoad = target;
        c->MenuState = state;
        return c;
    }
    std::vector<double> slept;
};

TEST_F(SceneLoadingTest, BlockingLoadWaitsHalfASecondOnALaterFrameAndMapsTheName) {
    struct Case {
        Constants::Scenes target;
        const char* expected;
    };
    // Only Game has a scene name that differs from its enumerator.
    const Case cases[] = {{Constants::Scenes::Game, "Game_light_final"},
                          {Constants::Scenes::Menu, "Menu"},
                          {Constants::Scenes::PerformanceDetecting, "PerformanceDetecting"}};
    for (const Case& c : cases) {
        // Cleared for each case, so the final comparison proves exactly one sleep of 0.5 s per
        // load.
        slept.clear();
        LoadSceneController* controller = MakeController(c.target, Constants::MenuState::None);
        // From the second case on, this is the scene loaded by the case before, not "Start".
        const std::string before = Active();
        controller->Load();
        EXPECT_EQ(Active(), before) << "never inside Load";
        EXPECT_TRUE(slept.empty());
        Frames(2);
        EXPECT_EQ(Active(), c.expected);
        EXPECT_EQ(slept, std::vector<double>{0.5});
    }
}

TEST_F(SceneLoadingTest, MenuStateTravelsOnlyWithTheBlockingLoad) {
    LoadSceneController* controller = MakeController(Constants::Scenes::Menu, Constants::MenuState::Levels);
    auto* loader = engine::GameObject::Create("Async")->AddComponent<AsyncSceneLoader>();
    // With a loader assigned, the controller's Levels state is not passed on, and the global stays
    // at None.
    controller->Loader = loader;
    controller->Load();
    Frames(3);
    EXPECT_EQ(MApplication::MenuState, Constants::MenuState::None);

    // A new controller without a loader takes the blocking way, and the same Levels state now
    // arrives.
    controller = MakeController(Constants::Scenes::Menu, Constants::MenuState::Levels);
    controller->Load();
    Frames(2);
    EXPECT_EQ(MApplication::MenuState, Constants::MenuState::Levels);
}

TEST_F(SceneLoadingTest, AsyncLoadWaitsThenActivatesAndRotatesTips) {
    auto* go = engine::GameObject::Create("Async");
    auto* loader = go->AddComponent<AsyncSceneLoader>();
    engine::GameObject* root = engine::GameObject::Create("TipRoot");
    // Hidden first, so that its later activation can be credited to the loader.
    root->SetActive(false);
    engine::Text* tip = engine::GameObject::Create("Tip")->AddComponent<engine::Text>();
    loader->TipRoot = root;
    loader->tipText = tip;
    loader->Tips = {"甲", "乙", "丙"};
    LoadSceneController* controller = MakeController(Constants::Scenes::Game, Constants::MenuState::None);
    controller->Loader = loader;
    controller->Load();
    Frame(0.1);
    EXPECT_TRUE(loader->loading);
    EXPECT_TRUE(root->ActiveSelf());
    // Any of the three tips may be chosen, so only the presence of text is checked.
    EXPECT_FALSE(tip->GetText().empty());
    // Together with the first frame this makes 0.4 s.
    Frames(3, 0.1);  // still inside the half-second wait
    EXPECT_EQ(Active(), "Start");
    EXPECT_FLOAT_EQ(loader->progress, 0.0f);
    // The limit of 100 frames, or 10 s, turns a stuck load into a failure instead of a hang. Until
    // the scene activates, progress may not pass 0.9; the small margin absorbs float rounding.
    for (int i = 0; i < 100 && Active() == "Start"; ++i) {
        EXPECT_LE(loader->progress, 0.9f + 1e-6f);
        Frame(0.1);
    }
    EXPECT_EQ(Active(), "Game_light_final");
    EXPECT_TRUE(slept.empty()) << "the asynchronous path never blocks";
}

TEST(SceneLoadingBars, FractionsOfTheScreen) {
    // On a 1000 by 500 screen the margins are 10% of the width and 80% of the height, and the
    // bar's back is 80% wide and 5% high.
    const engine::Rect back = AsyncSceneLoader::BackRect(1000, 500);
    EXPECT_FLOAT_EQ(back.x, 100);
    EXPECT_FLOAT_EQ(back.y, 400);
    EXPECT_FLOAT_EQ(back.width, 800);
    EXPECT_FLOAT_EQ(back.height, 25);
    // The filled part scales with progress against the back's width: 0.5 * 800 = 400.
    EXPECT_FLOAT_EQ(AsyncSceneLoader::BarRect(1000, 500, 0.5f).width, 400);
    EXPECT_FLOAT_EQ(AsyncSceneLoader::BarRect(1000, 500, 1.0f).width, 800);
}

}  // namespace

namespace {

TEST_F(SceneLoadingTest, TipsChangeEveryIntervalOfFrameTime) {
    auto* loader = engine::GameObject::Create("Async")->AddComponent<AsyncSceneLoader>();
    engine::GameObject* root = engine::GameObject::Create("TipRoot");
    loader->TipRoot = root;
    loader->tipText = engine::GameObject::Create("Tip")->AddComponent<engine::Text>();
    // A single tip makes the expected text certain whichever index is picked.
    loader->Tips = {"甲"};
    // Many build steps keep the load going past the first tip change.
    std::vector<engine::SceneStep> steps(40, [](engine::Scene&) {});
    engine::SceneManager::Register("Slow", steps);
    loader->LoadScene("Slow");
    // Emptied after the load has begun, so any text found later was written by a tip change and
    // not by the start.
    loader->tipText->SetText("");
    Frames(14, 0.1);  // 1.4 s: no change yet
    EXPECT_EQ(loader->tipText->GetText(), "");
    // Now at 1.6 s, which places the change between 1.4 s and here.
    Frames(2, 0.1);
    // Tips rotate during a load, so one that had already ended would make the text check
    // meaningless.
    ASSERT_TRUE(loader->loading);
    EXPECT_EQ(loader->tipText->GetText(), "甲");
}

TEST_F(SceneLoadingTest, MissingTipWidgetsOrListStillLoad) {
    auto* loader = engine::GameObject::Create("Async")->AddComponent<AsyncSceneLoader>();
    loader->TipRoot = engine::GameObject::Create("TipRoot");
    loader->tipText = engine::GameObject::Create("Tip")->AddComponent<engine::Text>();
    // Tips is still empty here, so there is no entry to show, yet the load has to run to its end.
    loader->LoadScene("Menu");
    // Gives up after 60 frames, or 6 s, so a load that never finishes fails the check below.
    for (int i = 0; i < 60 && Active() != "Menu"; ++i) Frame(0.1);
    EXPECT_EQ(Active(), "Menu");
}

}  // namespace
