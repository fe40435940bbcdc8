#pragma once
// Pictures of the city car in the game scene: the scene drawn with the animator controllers as
// the build writes them (the body's and the doors'), and the car's paint as pictures show it.
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "content/animation/ControllerGenerator.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraManager.h"
#include "tests/content/city/GameSceneShotFixture.h"
#include "tests/content/city/SharedCityFolder.h"

#include "content/vehicles/CarModel.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicles/DrivableCar.h"
#include "tests/support/Picture.h"

namespace carpaint {

// The paint on the car's body: the material in its paint slot.
inline engine::Color PaintOf(const Game::Vehicle::DrivableCar& car) {
    for (const auto& r : car.BodyRenderers)
        for (const auto& m : r->SharedMaterials())
            if (m && m->Name().find(Content::CarModel::kPaintMark) != std::string::npos) return m->MainColor();
    return engine::Color(0, 0, 0, 0);
}

// How alike two colours are in hue and saturation, whatever the light: 1 for the same.
inline float Likeness(const testsupport::Rgb& seen, const engine::Color& paint) {
    const float a[3] = {float(seen.r), float(seen.g), float(seen.b)}, b[3] = {paint.r, paint.g, paint.b};
    float dot = 0, na = 0, nb = 0;
    for (int i = 0; i < 3; ++i) {
        dot += a[i] * b[i];
        na += a[i] * a[i];
        nb += b[i] * b[i];
    }
    return na > 0 && nb > 0 ? dot / std::sqrt(na * nb) : 0;
}

// The game scene, entered once drawing works (the test's own SetUp skips without it), its screen
// UI hidden, and the view camera.
class CarSceneShot : public citytest::GameSceneDrawing {
protected:
    void EnterWithControllers(const std::string& tag) {
        dataDir_ = citytest::SharedCityFolder() / (tag + "-data-" + std::to_string(::getpid()));
        ASSERT_TRUE(Content::ControllerGenerator::WriteAll(dataDir_));
        engine::Platform::SetDataPath(dataDir_.string());
        EnterGameScene();
        Frames(90);
        if (engine::GameObject* ui = engine::GameObject::Find("UI/Canvas")) ui->SetActive(false);
        camera_ = Game::Character::Camera::CameraManager::Instance()->NexilCamera();
        ASSERT_NE(camera_, nullptr);
    }
    void TearDown() override {
        GameSceneDrawing::TearDown();
        engine::Platform::SetDataPath("");
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    engine::Vector3 Screen(const engine::Vector3& world) const { return camera_->WorldToScreenPoint(world); }

    std::filesystem::path dataDir_;
    engine::Camera* camera_ = nullptr;
};

}  // namespace carpaint
