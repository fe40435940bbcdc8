#pragma once
// The real game scene drawn in this process through an offscreen OpenGL context, for the
// tests that look at its pictures; the navigation bake is shared with the other city tests.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "content/city/StreetViewpoint.h"
#include "content/scenes/GameScenes.h"
#include "engine/backend/DefaultModules.h"
#include "engine/backend/SdlBackend.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/object/Objects.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderModule.h"
#include "game/camera/CameraManager.h"
#include "tests/content/city/SharedCityFolder.h"
#include "tests/support/Offscreen.h"

namespace citytest {

class GameSceneDrawing : public ::testing::Test {
protected:
    // False when nothing can be drawn (no context or no GL renderer).
    bool OpenDrawing(int32_t width, int32_t height) {
        engine::Input::ResetAll();
        engine::Platform::SetPersistentDataPath(SharedCityProfile().string());
        backend_ = testsupport::OffscreenBackend(width, height);
        if (!backend_) return false;
        engine::Screen::SetSize(width, height);
        Content::RegisterGameScenes();
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{true});
        engine::InstallDefaultModules(*engine_);
        return !engine::RenderModule::Current()->GetRenderer().IsNull();
    }
    // Into the game scene and past the "please wait" cover of the graphics settings.
    void EnterGameScene() {
        ASSERT_TRUE(engine_->LoadSceneNow(Content::kGameScene));
        for (int i = 0; i < 20; ++i) engine_->Step(1.0 / 60.0);
    }
    // The debug mode holds the camera wherever a test puts it (then activate it again); the
    // blend from the player's camera into it is waited out first.
    void HoldCamera() {
        using namespace Game::Character::Camera;
        CameraManager* manager = CameraManager::Instance();
        ASSERT_NE(manager, nullptr);
        manager->SetMode(Type::Debug, true);
        for (int i = 0; i < 90 && manager->InTransition(); ++i) engine_->Step(1.0 / 60.0);
        ASSERT_FALSE(manager->InTransition());
    }
    // The view down a street that the rig holds until the body is placed.
    void HoldStreetView() {
        HoldCamera();
        using Game::Character::Camera::CameraManager;
        const Content::StreetView street = Content::StreetViewpoint::Pick(*Content::CurrentCityLayout());
        engine::Transform* cam = CameraManager::Instance()->NexilCamera()->GetTransform();
        cam->SetPosition(street.eye);
        cam->LookAt(street.lookAt);
        CameraManager::Instance()->GetCurrentCameraMode()->OnActivate();
        for (int i = 0; i < 2; ++i) engine_->Step(1.0 / 60.0);
    }
    void TearDown() override {
        engine_.reset();
        backend_.reset();
        engine::Screen::Reset();
        engine::Input::ResetAll();
        engine::Platform::SetPersistentDataPath("");
    }
    // The next frame's picture, left in the shared city-test folder for a look after a failure.
    std::optional<testsupport::Picture> Capture(const std::string& name) {
        return testsupport::CaptureFrame(*engine_, SharedCityFolder() / name);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Step(1.0 / 60.0);
    }
    // Capture, expecting a picture of the given size; an empty picture when there is none.
    testsupport::Picture Shoot(const std::string& name, int32_t width, int32_t height) {
        std::optional<testsupport::Picture> pic = Capture(name);
        EXPECT_TRUE(pic && pic->w == width && pic->h == height) << name;
        return pic.value_or(testsupport::Picture{});
    }

    std::unique_ptr<engine::SdlBackend> backend_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace citytest
