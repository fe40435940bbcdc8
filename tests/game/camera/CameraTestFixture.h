/*
 * Gives each test its own engine and data folder, with time advancing only when the test calls
 * Frame or Frames. The data path and the input state are static and outlive the engine, so SetUp
 * prepares them before creating it and TearDown restores them after destroying it. A derived
 * fixture that overrides either method has to call the base version.
 */
#pragma once
// A headless engine with physics over an empty data folder, and helpers to build walls.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/backend/DefaultModules.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/object/Objects.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "support/TempFolder.h"

namespace cameratest {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldData_ = engine::Platform::DataPath();
        // Set before the engine is created, so that whatever looks up data files from then on
        // finds the temporary folder.
        engine::Platform::SetDataPath(data_.Path().string());
        engine::VirtualInput::ResetAll();
        engine::Input::ResetAll();
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{true});
        engine::InstallDefaultModules(*engine_);
    }
    void TearDown() override {
        // The engine goes first, while the temporary data path is still in force for anything its
        // objects do as they are destroyed.
        engine_.reset();
        engine::VirtualInput::ResetAll();
        engine::Input::ResetAll();
        engine::Platform::SetDataPath(oldData_);
    }
    void Frame(double dt = 1.0 / 60.0) { engine_->Step(dt); }
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) engine_->Step(dt);
    }
    // A box 10 x 10 x 0.2 m centred at `center`, facing along z.
    static engine::GameObject* Wall(const engine::Vector3& center, const std::string& name = "Wall") {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->GetTransform()->SetPosition(center);
        go->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(10, 10, 0.2f));
        return go;
    }
    std::string DataDir() const { return data_.Path().string(); }

    engine::test::TempFolder data_{"camera"};
    std::string oldData_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace cameratest
