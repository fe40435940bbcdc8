#pragma once
// The real game scene with the animator controllers written to a data folder as the build
// writes them, so that the player's body moves by its clips.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "content/animation/ControllerGenerator.h"
#include "content/character/HumanoidBody.h"
#include "content/scenes/GameScenes.h"
#include "engine/input/Input.h"
#include "engine/input/KeyBindings.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "game/core/BaseProfile.h"
#include "tests/content/city/SharedCityFolder.h"
#include "game/player/Human.h"
#include "game/player/TargetManager.h"
#include "tests/game/core/GameScenesFixture.h"

namespace playthroughtest {

class PlayerSceneTest : public coretest::GameScenesTest {
protected:
    void SetUp() override {
        GameScenesTest::SetUp();
        dataDir_ = citytest::SharedCityFolder() / ("player-data-" + std::to_string(::getpid()));
        ASSERT_TRUE(Content::ControllerGenerator::WriteAll(dataDir_));
        engine::Platform::SetDataPath(dataDir_.string());
    }
    void TearDown() override {
        GameScenesTest::TearDown();
        engine::Platform::SetDataPath("");
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    // The city on a measured device (no measuring run), settled for some frames: the hero's
    // body, or none when the scene did not load.
    engine::GameObject* EnterCity(int settleFrames = 300) {
        Game::GlobalComponent::BaseProfile::StoreValue<bool>(true, "PerformanceDetected");
        const bool loaded = E().LoadSceneNow(Content::kGameScene);
        EXPECT_TRUE(loaded);
        if (!loaded) return nullptr;
        Frames(settleFrames);
        return engine::GameObject::Find("Player");
    }
    // Runs until the predicate holds or the frames run out; true when it held.
    template <typename P>
    bool Until(P p, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (p()) return true;
            Frames(1);
        }
        return p();
    }
    // Turns the view with the mouse, a step at a time, until the crosshair rests on a building
    // face (on `walls`) farther than `beyond` and within 45 m.
    bool TurnToAWall(const engine::LayerMask& walls, float beyond, engine::RaycastHit& wall) {
        auto* aim = Game::Character::TargetManager::Instance();
        if (!aim) return false;
        for (int turn = 0; turn < 72; ++turn) {
            if (engine::Physics::Raycast(aim->GetCameraScreenPointToRay(), wall, 45, walls,
                                         engine::QueryTriggerInteraction::Ignore) &&
                std::abs(wall.normal.y) < 0.2f && wall.distance > beyond)
                return true;
            engine::Input::InjectMouseDelta(40, 0);
            Frames(6);
        }
        return false;
    }
    std::filesystem::path dataDir_;
};

// A plain hostile body standing at a spot and facing a way, not taken for the player.
inline Game::Character::Human* Stranger(const engine::Vector3& at, const engine::Vector3& facing) {
    Content::HumanoidBody::RegisterTemplates();
    engine::GameObject* original = engine::Templates::Get(Content::HumanoidBody::kTemplateName).Get();
    engine::GameObject* go = engine::Instantiate(original, at, engine::Quaternion::LookRotation(facing));
    go->SetName("Stranger");
    auto* human = go->GetComponent<Game::Character::Human>();
    human->Faction = Game::GlobalComponent::Faction::Gang;
    return human;
}

// The folder of the play-through scripts.
inline std::filesystem::path ScriptsDir() { return std::filesystem::path(__FILE__).parent_path(); }

inline std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The game scene played by keyboard and mouse, with the game's own key bindings.
class KeyboardSceneTest : public PlayerSceneTest {
protected:
    void SetUp() override {
        PlayerSceneTest::SetUp();
        auto bindings = engine::KeyBindings::Parse(ReadText(ScriptsDir() / "../../../data/Config/KeyBindings.json"));
        ASSERT_TRUE(bindings.has_value());
        bindings->Apply();
    }
};

}  // namespace playthroughtest
