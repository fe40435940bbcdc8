#pragma once
// The real game scene with the animator controllers written to a data folder as the build
// writes them, so that the player's body moves by its clips.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "content/animation/ControllerGenerator.h"
#include "content/character/HumanoidBody.h"
#include "engine/input/KeyBindings.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/platform/Platform.h"
#include "tests/content/city/SharedCityFolder.h"
#include "game/player/Human.h"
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
