#pragma once
// The game's own scenes registered over the core test set-up, headless with the default
// modules. The persistent folder is the city tests' shared profile, where the game scene
// caches its navigation bake, and sleeps return at once.
#include <memory>

#include <gtest/gtest.h>

#include "content/scenes/GameScenes.h"
#include "engine/backend/DefaultModules.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TaskPool.h"
#include "tests/content/city/SharedCityFolder.h"
#include "tests/game/core/CoreTestFixture.h"

namespace coretest {

class GameScenesTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        engine_.reset();
        engine::Platform::SetPersistentDataPath(citytest::SharedCityProfile().string());
        engine::Time::SetSleepFunction([](double) {});
        Content::RegisterGameScenes();
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{true});
        engine::InstallDefaultModules(*engine_);
    }
    void TearDown() override {
        engine_.reset();
        // The detection's processor test leaves background work that reads nothing of ours.
        engine::Platform::BackgroundTasks().WaitIdle();
        engine::Time::SetSleepFunction(nullptr);
        engine::Platform::SetPersistentDataPath("");
        CoreTest::TearDown();
    }
};

}  // namespace coretest
