#pragma once
// The menu screen built by code in a small "Menu" scene (a camera, no city) with the yes/no
// dialog, and a stand-in game scene of several build steps that records whether the saved
// progress was still there when it began to load. Default headless modules, so clicks go
// through the UI and the click sound plays.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/ui/GameScreenContent.h"
#include "content/ui/MenuContent.h"
#include "engine/backend/DefaultModules.h"
#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/BaseProfile.h"
#include "game/core/LoadSceneController.h"
#include "game/core/MenuPanelManager.h"
#include "game/hud/UIMenu.h"
#include "game/hud/UniversalYesNoPanel.h"
#include "tests/game/core/CoreTestFixture.h"

namespace menutest {

// The small "Menu" scene: a main camera, the menu screen and the yes/no dialog.
inline void BuildMenuScene(engine::Scene& scene) {
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    Game::UI::AddMenuScreen(scene);
    Game::UI::AddYesNoDialog(scene);
}

class MenuTest : public coretest::CoreTest {
protected:
    static constexpr const char* kProgressKey = "Health";
    static constexpr int kGameSteps = 8;

    void SetUp() override {
        coretest::CoreTest::SetUp();
        engine::Input::ResetAll();
        UseDefaultModules();
        engine::Time::SetSleepFunction([this](double s) { slept.push_back(s); });
        Game::GlobalComponent::MApplication::CurrentLevel = 1;
        Game::GlobalComponent::MApplication::MenuState = Game::GlobalComponent::Constants::MenuState::None;
        engine::SceneManager::Register("Menu", {&BuildMenuScene});
        std::vector<engine::SceneStep> steps(kGameSteps, [](engine::Scene&) {});
        steps[0] = [this](engine::Scene&) {
            progressAtGameLoad = Game::GlobalComponent::BaseProfile::HasKey(kProgressKey);
            engine::GameObject::Create("GameMarker");
        };
        engine::SceneManager::Register("Game_light_final", steps);
        engine::SceneManager::Register("PerformanceDetecting", {[](engine::Scene&) {}});
    }
    void TearDown() override {
        engine::Time::SetSleepFunction(nullptr);
        engine::SceneManager::ClearRegistrations();
        Game::GlobalComponent::MApplication::CurrentLevel = 1;
        Game::GlobalComponent::MApplication::MenuState = Game::GlobalComponent::Constants::MenuState::None;
        coretest::CoreTest::TearDown();
        engine::Input::ResetAll();
    }

    // The device counts as measured unless a test says otherwise.
    void EnterMenu(bool detected = true) {
        if (detected) Game::GlobalComponent::BaseProfile::StoreValue<bool>(true, "PerformanceDetected");
        engine::SceneManager::LoadScene("Menu");
        Frames(2);
    }
    std::string Active() const {
        engine::Scene* s = engine::SceneManager::GetActiveScene();
        return s ? std::string(s->Name()) : std::string();
    }
    static engine::GameObject* Find(const char* path) { return engine::GameObject::Find(path); }
    static bool Shown(const char* path) {
        engine::GameObject* go = engine::GameObject::Find(path);
        return go && go->ActiveInHierarchy();
    }
    static Game::UI::UIMenu* Menu() { return engine::FindObjectOfType<Game::UI::UIMenu>(); }
    static Game::GlobalComponent::MenuPanelManager* Panels() {
        engine::GameObject* canvas = engine::GameObject::Find("MenuCanvas");
        return canvas ? canvas->GetComponent<Game::GlobalComponent::MenuPanelManager>() : nullptr;
    }
    // Presses and lifts the mouse over the middle of an active object's rectangle.
    void Click(const char* path) {
        engine::GameObject* go = engine::GameObject::Find(path);
        ASSERT_NE(go, nullptr) << path;
        ASSERT_TRUE(go->ActiveInHierarchy()) << path;
        std::array<engine::Vector3, 4> c;
        engine::RectTransform::Of(go)->GetWorldCorners(c);
        engine::Input::InjectMouseMove((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
        Frame();
        engine::Input::InjectMouseButton(0, true);
        Frame();
        engine::Input::InjectMouseButton(0, false);
        Frame();
    }
    // Runs frames until the scene is active (at most n).
    bool RunUntilScene(const char* name, int n = 600) {
        for (int i = 0; i < n && Active() != name; ++i) Frame();
        return Active() == name;
    }

    std::vector<double> slept;
    bool progressAtGameLoad = true;
};

}  // namespace menutest
