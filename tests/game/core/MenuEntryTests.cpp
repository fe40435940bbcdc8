/*
 * Loads a small menu scene and checks how MenuPreSetter acts on the Levels state left in
 * MApplication::MenuState. BuildMenu registers the scene's builder, and LoadScene followed by
 * Frame brings the setter into action. The state is used up by the first load, so a second load
 * must open nothing.
 */
#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/scene/SceneManager.h"
#include "game/core/LoadSceneController.h"
#include "game/core/MenuPreSetter.h"
#include "tests/game/core/CoreTestFixture.h"

using namespace Game::GlobalComponent;

namespace {

class MenuEntryTest : public coretest::CoreTest {
protected:
    void TearDown() override {
        // The registered builder captures this fixture, so it must not outlive it. MenuState is
        // static and would otherwise leak into the next test.
        engine::SceneManager::ClearRegistrations();
        MApplication::MenuState = Constants::MenuState::None;
        coretest::CoreTest::TearDown();
    }
    void BuildMenu(bool withPanels) {
        // The builder creates new objects on each load, so levels and panels point at those of the
        // latest scene.
        engine::SceneManager::Register("Menu", {[this, withPanels](engine::Scene&) {
                                           auto* setter = engine::GameObject::Create("PreSetter")->AddComponent<MenuPreSetter>();
                                           levels = engine::GameObject::Create("Levels");
                                           setter->LevelsPanel = levels;
                                           if (withPanels) {
                                               panels = engine::GameObject::Create("Panels")->AddComponent<MenuPanelManager>();
                                               setter->MenuPanelManager = panels;
                                           }
                                       }});
    }
    engine::GameObject* levels = nullptr;
    MenuPanelManager* panels = nullptr;
};

TEST_F(MenuEntryTest, LevelsStateOpensTheLevelsPanelOnceAndLiftsThePause) {
    BuildMenu(true);
    engine::Time::SetTimeScale(0);
    MApplication::MenuState = Constants::MenuState::Levels;
    engine::SceneManager::LoadScene("Menu");
    Frame();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(panels->FirstOpen.Get(), levels);
    EXPECT_EQ(MApplication::MenuState, Constants::MenuState::None);

    // MenuState is None by now, so the new panel manager keeps its empty FirstOpen.
    engine::SceneManager::LoadScene("Menu");
    Frame();
    EXPECT_EQ(panels->FirstOpen.Get(), nullptr);
}

TEST_F(MenuEntryTest, NoPanelManagerIsLoggedAndSkipped) {
    BuildMenu(false);
    MApplication::MenuState = Constants::MenuState::Levels;
    engine::LogCapture capture;
    engine::SceneManager::LoadScene("Menu");
    Frame();
    EXPECT_TRUE(capture.Contains("no menu panel manager"));
    EXPECT_EQ(MApplication::MenuState, Constants::MenuState::None);
}

}  // namespace
