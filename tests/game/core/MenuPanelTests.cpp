// The panel switch of the menu and game screens: one panel open at a time, the click sound,
// the toggle back to the first panel and the map highlight.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/backend/DefaultModules.h"
#include "engine/object/GameObject.h"
#include "game/core/MenuPanelManager.h"
#include "tests/game/core/CoreTestFixture.h"

using namespace Game::GlobalComponent;

namespace {

class MenuPanelTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        coretest::CoreTest::SetUp();
        // The click needs the audio module of the default (headless) modules.
        UseDefaultModules();
        engine::GameObject* go = engine::GameObject::Create("Panels");
        go->SetActive(false);
        click = go->AddComponent<engine::AudioSource>();
        click->SetClip(engine::AudioClip::Sine("Click", 1000, 0.5f));
        click->SetPlayOnAwake(false);
        panels = go->AddComponent<MenuPanelManager>();
        for (const char* name : {"Main", "Settings", "Levels", "Map"}) {
            engine::GameObject* p = engine::GameObject::Create(name);
            p->SetActive(false);
            all.push_back(p);
        }
        main = all[0], settings = all[1], levels = all[2], map = all[3];
        panels->FirstOpen = main;
        go->SetActive(true);
        Frame();  // Start opens the first panel
    }
    // Names of the active panels.
    std::vector<std::string> Open() const {
        std::vector<std::string> out;
        for (engine::GameObject* p : all)
            if (p->ActiveSelf()) out.push_back(p->Name());
        return out;
    }
    // Whether the call clicked.
    template <typename F>
    bool Clicks(F&& f) {
        click->Stop();
        f();
        return click->IsPlaying();
    }

    MenuPanelManager* panels = nullptr;
    engine::AudioSource* click = nullptr;
    std::vector<engine::GameObject*> all;
    engine::GameObject *main = nullptr, *settings = nullptr, *levels = nullptr, *map = nullptr;
};

TEST_F(MenuPanelTest, OpenPanelShowsOnePanelAtATimeAndClicksOnlyOnAChange) {
    EXPECT_EQ(Open(), std::vector<std::string>{"Main"});
    EXPECT_EQ(panels->GetCurrentPanel(), main);

    EXPECT_TRUE(Clicks([&] { panels->OpenPanel(settings); }));
    EXPECT_EQ(Open(), std::vector<std::string>{"Settings"});
    EXPECT_EQ(panels->GetCurrentPanel(), settings);

    EXPECT_FALSE(Clicks([&] { panels->OpenPanel(settings); })) << "the open panel again: no click";
    EXPECT_EQ(Open(), std::vector<std::string>{"Settings"});

    EXPECT_TRUE(Clicks([&] { panels->OpenPanel(levels); }));
    EXPECT_EQ(Open(), std::vector<std::string>{"Levels"});
}

TEST_F(MenuPanelTest, SwitchPanelTogglesBackToTheFirstPanel) {
    EXPECT_TRUE(Clicks([&] { panels->SwitchPanel(settings); }));
    EXPECT_EQ(Open(), std::vector<std::string>{"Settings"});
    EXPECT_TRUE(Clicks([&] { panels->SwitchPanel(settings); }));
    EXPECT_EQ(Open(), std::vector<std::string>{"Main"});
    EXPECT_EQ(panels->GetCurrentPanel(), main);
    // From one panel straight to another.
    panels->SwitchPanel(levels);
    panels->SwitchPanel(settings);
    EXPECT_EQ(Open(), std::vector<std::string>{"Settings"});
}

TEST_F(MenuPanelTest, MissingPanelsAndHighlightManagerAreLoggedAndSkipped) {
    engine::LogCapture log;
    panels->OpenPanel(nullptr);
    panels->SwitchPanel(nullptr);
    EXPECT_EQ(log.Count(engine::LogType::Error, "no panel"), 2);
    EXPECT_EQ(Open(), std::vector<std::string>{"Main"});

    // Without a first panel the toggle back closes the panel and leaves none open.
    panels->FirstOpen = {};
    panels->SwitchPanel(settings);
    panels->SwitchPanel(settings);
    EXPECT_TRUE(log.Contains("no first panel"));
    EXPECT_TRUE(Open().empty());
    EXPECT_EQ(panels->GetCurrentPanel(), nullptr);
    panels->OpenPanel(levels);
    EXPECT_EQ(Open(), std::vector<std::string>{"Levels"});

    // No highlight manager in the scene: the map still opens.
    panels->OpenPanel(map);
    EXPECT_TRUE(log.Contains("no highlight manager"));
    EXPECT_EQ(Open(), std::vector<std::string>{"Map"});
}

TEST_F(MenuPanelTest, OpeningTheMapSwitchesItsHighlightOffEveryTime) {
    std::vector<bool> calls;
    MenuPanelManager::SetMapHighlights([&](bool on) { calls.push_back(on); });
    panels->OpenPanel(map);
    panels->OpenPanel(main);
    panels->OpenPanel(map);
    panels->OpenPanel(map);  // already open: nothing
    EXPECT_EQ(calls, (std::vector<bool>{false, false}));
}

}  // namespace
