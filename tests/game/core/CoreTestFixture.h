#pragma once
// A headless engine per test over a fresh in-memory preference store and a registry of the
// core stored types, with all process-wide state reset around it.
#include <memory>

#include <gtest/gtest.h>

#include "engine/backend/DefaultModules.h"
#include "engine/object/Objects.h"
#include "engine/platform/DeviceClock.h"
#include "engine/platform/Log.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/types/TypeRegistry.h"
#include "game/core/CoreTypes.h"
#include "game/core/DuvraSerializier.h"
#include "game/core/SoundManager.h"
#include "game/platform/ZintuSDK/SDK.h"
#include "tests/support/ProcessReset.h"

namespace coretest {

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The saved profile reads and writes through a registry of the core types.
        registry_ = std::make_unique<engine::TypeRegistry>(
            std::initializer_list<engine::TypeRegistry::Registrar>{&Game::RegisterCoreTypesInto});
        registry_->EnsureBuilt();
        Game::GlobalComponent::DuvraSerializier::UseRegistry(registry_.get());
        Reset();
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{true});
    }
    void TearDown() override {
        engine_.reset();
        Reset();
        Game::GlobalComponent::DuvraSerializier::UseRegistry(nullptr);
    }
    static void Reset() { testsupport::ResetProcessState(); }
    // A fresh engine with the default (headless) modules: audio, input, drawing and the rest.
    void UseDefaultModules() {
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{true});
        engine::InstallDefaultModules(*engine_);
    }
    void Frame(double dt = 1.0 / 60.0) { engine_->Step(dt); }
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) engine_->Step(dt);
    }
    // One frame of exactly one physics step.
    void FixedSteps(int n) { Frames(n, 0.02); }
    engine::Engine& E() { return *engine_; }

    std::unique_ptr<engine::TypeRegistry> registry_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace coretest
