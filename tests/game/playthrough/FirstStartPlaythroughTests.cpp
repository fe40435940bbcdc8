// The first start as a player meets it, replayed headless from an input script: the menu
// sends an unmeasured device to the detection, which stores a quality level and returns; a new
// game is confirmed in the dialog and the loading screen leads into the city, where the game
// screen shows the counters.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "content/scenes/GameScenes.h"
#include "engine/backend/ScriptHost.h"
#include "engine/input/InputScript.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TaskPool.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/core/BaseProfile.h"
#include "game/core/CPUTest.h"
#include "game/core/LoadSceneController.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/hud/BackgroundMusic.h"
#include "tests/game/core/GameScenesFixture.h"

namespace {

using Game::GlobalComponent::BaseProfile;

// What the profile holds under the key, without storing a default.
template <class T>
T Stored(const char* key, T missing) {
    try {
        return BaseProfile::GetValue<T>(key);
    } catch (const BaseProfile::NullValueStoredExeption&) {
        return missing;
    }
}

constexpr const char* kToTheMenu = R"(
# A fresh install opens the menu, which hands over to the detection at once.
scene Menu 5
scene PerformanceDetecting 120
# Frame rate, object creation and processor groups take about 7 s; then back to the menu.
scene Menu 1200
visible MenuCanvas/MainPanel/NewGameButton 120
frames 30
)";

constexpr const char* kNewGame = R"(
click MenuCanvas/MainPanel/NewGameButton
visible YesNoCanvas/Content 30
click YesNoCanvas/Content/Box/YesButton
# The loading screen shows while the city builds.
visible LoadingCanvas/TipRoot 60
scene Game_light_final 3000
visible UI/Canvas/Game/Money 60
frames 30
)";

class FirstStartPlaythrough : public coretest::GameScenesTest {
protected:
    // The processor test times its passes on the real clock; here every pass takes no time,
    // so the run does not depend on how busy the machine is.
    static void StillProcessorClock() {
        for (auto* cpu : engine::FindObjectsOfType<Game::GlobalComponent::CPUTest>())
            if (!cpu->Clock) cpu->Clock = [] { return int64_t(0); };
    }
    void Play(const char* text) {
        engine::InputScript script;
        std::string error;
        ASSERT_TRUE(engine::InputScript::Parse(text, script, error)) << error;
        ASSERT_TRUE(engine::RunInputScript(script, E(), 1.0 / 60.0, error, StillProcessorClock)) << error;
    }
    static std::string TextOf(const char* path) {
        engine::GameObject* go = engine::GameObject::Find(path);
        engine::Text* text = go ? go->GetComponentInChildren<engine::Text>(false) : nullptr;
        return text ? text->GetText() : "<none>";
    }
};

TEST_F(FirstStartPlaythrough, DetectionThenMenuThenNewGameIntoTheCity) {
    ASSERT_FALSE(Stored<bool>("PerformanceDetected", false));
    ASSERT_TRUE(E().LoadSceneNow(Content::kMenuScene));
    Play(kToTheMenu);

    // The detection stored its flag and a level; the menu plays its music now.
    EXPECT_TRUE(Stored<bool>("PerformanceDetected", false));
    EXPECT_EQ(Stored<int32_t>("QualityLevel", 0), 9);
    auto* music = Game::GlobalComponent::BackgroundMusic::instance();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->PlayClips());
    ASSERT_NE(music->GetAudioSource(), nullptr);
    EXPECT_TRUE(music->GetAudioSource()->IsPlaying());

    // Progress the wipe must clear.
    Game::GlobalComponent::PlayerInfoManager::SetMoney(5000);
    Play(kNewGame);

    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), Content::kGameScene);
    engine::GameObject* city = engine::GameObject::Find("City");
    ASSERT_NE(city, nullptr);
    EXPECT_GT(city->GetTransform()->ChildCount(), 4);
    EXPECT_EQ(TextOf("UI/Canvas/Game/Money"), "金钱 0");
    EXPECT_EQ(TextOf("UI/Canvas/Game/Level"), "等级 1");
    EXPECT_EQ(TextOf("UI/Canvas/Game/Gems"), "钻石 0");
    // The wipe took the stored settings with it, so the next menu entry measures again.
    EXPECT_FALSE(Stored<bool>("PerformanceDetected", false));
}

}  // namespace
