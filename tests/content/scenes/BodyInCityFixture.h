#pragma once
// The real game scene loaded headless, with the animator controllers written to a data
// folder as the build writes them, and the humanoid body standing at the player's start.
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "content/animation/ControllerGenerator.h"
#include "content/city/CityLayout.h"
#include "content/scenes/GameScenes.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Platform.h"
#include "game/player/Human.h"
#include "game/player/PlayerManager.h"
#include "tests/content/city/SharedCityFolder.h"
#include "tests/content/scenes/PlainBodyAtStart.h"
#include "tests/game/core/GameScenesFixture.h"

namespace citytest {

class BodyInCityTest : public coretest::GameScenesTest {
protected:
    static constexpr int kSecond = 60;

    void SetUp() override {
        GameScenesTest::SetUp();
        dataDir_ = SharedCityFolder() / ("body-data-" + std::to_string(::getpid()));
        ASSERT_TRUE(Content::ControllerGenerator::WriteAll(dataDir_));
        engine::Platform::SetDataPath(dataDir_.string());
        BeforeLoad();
        ASSERT_TRUE(E().LoadSceneNow(Content::kGameScene));
        Frame();
        if (KeepPlayer()) {
            engine::GameObject* player = Game::Character::PlayerManager::Instance()->Player->GetGameObject();
            human_ = player->GetComponent<Game::Character::Human>();
        } else {
            human_ = PlainBodyAtStart();
        }
        ASSERT_NE(human_, nullptr);
        Frame();
    }
    void TearDown() override {
        GameScenesTest::TearDown();
        engine::Platform::SetDataPath("");
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    // What the profile holds before the scene loads: a new game's by default.
    virtual void BeforeLoad() {}
    // The player's own model instead of the plain body, for tests of what follows the player.
    virtual bool KeepPlayer() const { return false; }
    const Content::CityLayout& City() const { return *Content::CurrentCityLayout(); }

    // Runs until the predicate holds or the frames run out; true when it held.
    template <typename P>
    bool Until(P p, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (p()) return true;
            Frame();
        }
        return p();
    }

    std::filesystem::path dataDir_;
    Game::Character::Human* human_ = nullptr;
};

}  // namespace citytest
