#pragma once
// The game screen as the game scene builds it, over the core fixture with the UI module (for
// canvas scaling and fades) and a 1280 x 720 screen, so canvas units are pixels.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "content/ui/GameScreenContent.h"
#include "content/ui/MusicContent.h"
#include "engine/input/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"
#include "tests/game/core/CoreTestFixture.h"

namespace hudtest {

class GameScreenTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        coretest::CoreTest::SetUp();
        engine::Screen::SetSize(1280, 720);
        E().AddModule(std::make_unique<engine::UIModule>());
    }
    void TearDown() override {
        engine::SceneManager::ClearRegistrations();
        engine::Time::SetSleepFunction(nullptr);
        coretest::CoreTest::TearDown();
        engine::Screen::Reset();
        engine::QualitySettings::Reset();
    }
    // Loads a game scene holding the game screen (and the music, as the real one does).
    void BuildScreen(bool withMusic = false) {
        engine::SceneManager::Register("Game_light_final", {[withMusic](engine::Scene& s) {
                                           Game::UI::AddGameScreen(s);
                                           if (withMusic) Game::UI::AddBackgroundMusic(s);
                                       }});
        ASSERT_TRUE(E().LoadSceneNow("Game_light_final"));
        Frames(2);
    }
    static engine::GameObject* Find(const std::string& path) {
        engine::GameObject* go = engine::GameObject::Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go;
    }
    // Presses the named button of the screen as a click would.
    static void Press(const std::string& path) {
        engine::GameObject* go = Find(path);
        ASSERT_NE(go, nullptr);
        auto* button = go->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << path;
        button->Press();
    }
    static engine::RectTransform* RectOf(const std::string& path) { return engine::RectTransform::Find(Find(path)); }
    // A part of the game screen's canvas by its path below the canvas, active or not.
    static engine::GameObject* Part(const std::string& path) {
        engine::GameObject* canvas = engine::GameObject::Find("UI/Canvas");
        engine::Transform* t = canvas ? canvas->GetTransform()->Find(path) : nullptr;
        EXPECT_NE(t, nullptr) << path;
        return t ? t->GetGameObject() : nullptr;
    }
};

}  // namespace hudtest
