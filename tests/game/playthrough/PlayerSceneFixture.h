#pragma once
// The real game scene with the animator controllers written to a data folder as the build
// writes them, so that the player's body moves by its clips.
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "content/animation/ControllerGenerator.h"
#include "engine/platform/Platform.h"
#include "tests/content/city/SharedCityFolder.h"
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

}  // namespace playthroughtest
