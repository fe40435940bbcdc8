// The car the game parks beside "PlayerStart", drawn in the game scene (offscreen OpenGL) from the
// sidewalk: its painted body in front of the street, the dark tyres in the wheel arches, the
// tinted windows. Skips when no OpenGL context can be made; the pictures are left in the shared
// city-test folder.
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "content/animation/ControllerGenerator.h"
#include "content/scenes/GameScenes.h"
#include "content/vehicles/CarModel.h"
#include "content/vehicles/CarTemplates.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/core/GameLayers.h"
#include "game/vehicles/DrivableCar.h"
#include "tests/content/city/GameSceneShotFixture.h"
#include "tests/content/scenes/CarSceneShot.h"

namespace {

constexpr int32_t kW = 960, kH = 540;

using Content::CarModel;
using engine::GameObject;
using engine::Vector3;
using testsupport::Difference;
using testsupport::Picture;
using testsupport::Rgb;

using carpaint::Likeness;
using carpaint::PaintOf;

class ParkedCarShot : public carpaint::CarSceneShot {
protected:
    void SetUp() override {
        if (!OpenDrawing(kW, kH)) SKIP_OR_FAIL_WITHOUT_DRAWING("no OpenGL context or renderer");
        EnterWithControllers("parked-car");
        if (HasFatalFailure()) return;
    }
};

TEST_F(ParkedCarShot, BesideTheStartAPaintedCarStandsAtTheKerbOnDarkTyresWithTintedWindows) {
    const GameObject* placer = GameObject::Find("ParkedCars");
    ASSERT_NE(placer, nullptr);
    const auto& spots = placer->GetComponent<Content::ParkedCars>()->Spots();
    ASSERT_FALSE(spots.empty());
    Game::Vehicle::DrivableCar* car = spots.front().car.Get();
    ASSERT_NE(car, nullptr) << "a car beside the start";
    const auto layout = Content::CurrentCityLayout();
    ASSERT_TRUE(layout && !layout->parking.empty());
    const engine::Transform* t = car->GetTransform();
    const Vector3 spot = layout->parking.front().position;
    EXPECT_LT(Vector3::Distance(t->Position(), spot), 0.1f) << "standing on its spot";
    const GameObject* start = GameObject::Find("PlayerStart");
    ASSERT_NE(start, nullptr);
    EXPECT_LT(Vector3::Distance(t->Position(), start->GetTransform()->Position()), 7.0f);

    // From the sidewalk, behind and beside it, at a walker's eye height.
    HoldCamera();
    const Vector3 toKerb = t->Right();
    camera_->GetTransform()->SetPosition(t->Position() + toKerb * 4.5f - t->Forward() * 4.0f + Vector3(0, 1.7f, 0));
    camera_->GetTransform()->LookAt(t->Position() + Vector3(0, 0.7f, 0));
    Game::Character::Camera::CameraManager::Instance()->GetCurrentCameraMode()->OnActivate();
    // The hero stands about there: out of the way for the picture.
    GameObject* hero = GameObject::FindWithTag(Game::GameTags::Player);
    if (hero) hero->SetActive(false);
    car->GetGameObject()->SetActive(false);
    Frames(2);
    const Picture street = Shoot("parked-car-street.png", kW, kH);
    car->GetGameObject()->SetActive(true);
    Frames(2);
    const Picture shot = Shoot("parked-car.png", kW, kH);
    ASSERT_EQ(shot.w, kW);
    ASSERT_EQ(street.w, kW);

    auto local = [&](const Vector3& p) { return Screen(t->TransformPoint(p)); };
    const float side = CarModel::kWidth * 0.5f + 0.01f;
    // The near side's door and rear wing, and the boot lid, in the body's paint.
    const engine::Color paint = PaintOf(*car);
    for (const Vector3& p : {Vector3(side, 0.6f, 0.2f), Vector3(side, 0.62f, -1.0f), Vector3(0.3f, 0.91f, -1.8f)}) {
        const Vector3 s = local(p);
        ASSERT_GT(s.z, 0);
        const Rgb c = shot.ScreenAround(s, 1);
        EXPECT_GT(Difference(c, street.ScreenAround(s, 1)), 40) << "the body hides the street at " << p.x << "," << p.z;
        EXPECT_GT(Likeness(c, paint), 0.97f) << c.r << " " << c.g << " " << c.b;
        EXPECT_GT(c.r + c.g + c.b, 60) << "lit";
    }
    // The tyres: dark rubber on the near side, front and rear.
    for (const CarModel::WheelSpot& w : CarModel::Wheels()) {
        if (w.left) continue;
        const Vector3 s = local(w.center + Vector3(CarModel::kWheelWidth * 0.5f, 0.26f, 0));
        const Rgb c = shot.ScreenAround(s, 1);
        EXPECT_LT(c.r + c.g + c.b, 90) << w.name << ": " << c.r << " " << c.g << " " << c.b;
        EXPECT_GT(Difference(c, street.ScreenAround(s, 1)), 20) << w.name;
    }
    // A side window: dark, tinted blue-grey, not the paint.
    const Vector3 window = local(Vector3(0.74f, 1.15f, -0.5f));
    const Rgb glass = shot.ScreenAround(window, 1);
    EXPECT_LT(glass.r + glass.g + glass.b, 300);
    EXPECT_GE(glass.b + 4, glass.r);
    if (hero) hero->SetActive(true);
}

}  // namespace
