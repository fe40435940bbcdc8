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
    // The first spot's car, as the placer parked it.
    static Game::Vehicle::DrivableCar* CarBesideTheStart() {
        const GameObject* placer = GameObject::Find("ParkedCars");
        if (!placer) return nullptr;
        const auto& spots = placer->GetComponent<Content::ParkedCars>()->Spots();
        return spots.empty() ? nullptr : spots.front().car.Get();
    }
};

TEST_F(ParkedCarShot, BesideTheStartAPaintedCarStandsAtTheKerbOnDarkTyresWithTintedWindows) {
    Game::Vehicle::DrivableCar* car = CarBesideTheStart();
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

TEST_F(ParkedCarShot, ItsLeftDoorSwingsOutOnItsHingeIntoTheStreet) {
    Game::Vehicle::DrivableCar* car = CarBesideTheStart();
    ASSERT_NE(car, nullptr);
    const engine::Transform* t = car->GetTransform();
    // From the road, behind the car and left of it, looking into the driver's door.
    HoldCamera();
    camera_->GetTransform()->SetPosition(t->TransformPoint(Vector3(-4.5f, 1.8f, -3.5f)));
    camera_->GetTransform()->LookAt(t->TransformPoint(Vector3(-1.0f, 0.7f, 0)));
    Game::Character::Camera::CameraManager::Instance()->GetCurrentCameraMode()->OnActivate();
    Frames(2);
    const Picture shut = Shoot("parked-car-door-shut.png", kW, kH);
    // The crew's way out: the model data takes the simple model's place and opens the door.
    car->OpenVehicleDoor(Game::Vehicle::VehicleDoor::LeftDoor, false);
    Frames(45);
    const Picture open = Shoot("parked-car-door-open.png", kW, kH);
    ASSERT_EQ(open.w, kW);
    ASSERT_EQ(shut.w, kW);
    // The door's outer face, now standing out over the road beside the front wheel...
    const float hinge = CarModel::kDoorFrontZ, length = CarModel::kDoorFrontZ - CarModel::kDoorRearZ;
    const float yaw = 62 * engine::Mathf::Deg2Rad;
    const float side = -CarModel::kWidth * 0.5f;
    for (float along : {0.5f, 0.75f}) {
        const Vector3 p(side - std::sin(yaw) * length * along - 0.03f, 0.6f, hinge - std::cos(yaw) * length * along);
        const Vector3 s = Screen(t->TransformPoint(p));
        ASSERT_GT(s.z, 0);
        const Rgb c = open.ScreenAround(s, 1);
        EXPECT_GT(Difference(c, shut.ScreenAround(s, 1)), 40) << "the door stands where the road was";
    }
    // The wheels stay on while the parked car opens its door.
    const Vector3 tyre = Screen(t->TransformPoint(CarModel::Wheels()[0].center + Vector3(-CarModel::kWheelWidth * 0.5f, 0.26f, 0)));
    const Rgb rubber = open.ScreenAround(tyre, 1);
    EXPECT_LT(rubber.r + rubber.g + rubber.b, 90);
}

}  // namespace
