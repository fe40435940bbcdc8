// The hero and the car parked beside the start, drawn in the game scene (offscreen OpenGL): at
// its open left door as he gets in, and from the chase camera behind it once he sits at the
// wheel. Skips when no OpenGL context can be made; the pictures are left in the shared city-test
// folder.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "content/animation/ControllerGenerator.h"
#include "content/animation/HumanoidSkeleton.h"
#include "content/scenes/GameScenes.h"
#include "content/vehicles/CarModel.h"
#include "content/vehicles/CarTemplates.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/RendererComponent.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/RenderAlpha.h"
#include "game/vehicles/DrivableCar.h"
#include "game/vehicles/VehicleController.h"
#include "game/vehicles/VehicleSpecific.h"
#include "tests/content/city/GameSceneShotFixture.h"
#include "tests/content/city/SharedCityFolder.h"
#include "tests/content/scenes/CarSceneShot.h"

namespace {

constexpr int32_t kW = 960, kH = 540;

using Content::BipedBone;
using Content::CarModel;
using Content::HumanoidSkeleton;
using engine::GameObject;
using engine::Vector3;
using testsupport::Difference;
using testsupport::Picture;
using testsupport::Rgb;
namespace Cam = Game::Character::Camera;

class CarEntryShot : public carpaint::CarSceneShot {
protected:
    void SetUp() override {
        if (!OpenDrawing(kW, kH)) SKIP_OR_FAIL_WITHOUT_DRAWING("no OpenGL context or renderer");
        EnterWithControllers("car-entry");
        if (HasFatalFailure()) return;
        cams_ = Cam::CameraManager::Instance();
        player_ = GameObject::Find("Player")->GetComponent<Game::Character::Player>();
        pim_ = Game::Character::PlayerInteractionsManager::Instance();
        const GameObject* placer = GameObject::Find("ParkedCars");
        ASSERT_NE(placer, nullptr);
        car_ = placer->GetComponent<Content::ParkedCars>()->Spots().front().car.Get();
        ASSERT_NE(car_, nullptr);
    }
    // He takes the car he stands beside, walking the last steps to its door.
    void GetIn() {
        pim_->LastDrivableVehicle = car_;
        pim_->InteractionWithVehicle();
        ASSERT_TRUE(pim_->inVehicle);
    }
    // How far the left door stands open, degrees.
    float DoorOpen() const {
        const auto* data = car_->Controller() ? car_->Controller()->VehicleSpecific.Get() : nullptr;
        const engine::Transform* door = data ? data->GetTransform()->Find("Model/LeftDoor") : nullptr;
        if (!door) return 0;
        const float y = door->LocalRotation().EulerAngles().y;
        return std::abs(y > 180 ? 360 - y : y);
    }
    void ShowHim(bool on) {
        for (auto* r : player_->GetComponentsInChildren<engine::RendererComponent>(false)) r->SetEnabled(on);
    }
    void ShowCar(bool on) {
        for (auto* r : car_->GetComponentsInChildren<engine::RendererComponent>(false)) r->SetEnabled(on);
    }

    Cam::CameraManager* cams_ = nullptr;
    Game::Character::Player* player_ = nullptr;
    Game::Character::PlayerInteractionsManager* pim_ = nullptr;
    Game::Vehicle::DrivableCar* car_ = nullptr;
};

TEST_F(CarEntryShot, HeStandsAtTheOpenLeftDoorAsHeGetsIn) {
    GetIn();
    const engine::Transform* t = car_->GetTransform();
    // Until the door stands well open, with him in its opening.
    float widest = 0;
    for (int i = 0; i < 120 && widest < 40; ++i) {
        Frames(1);
        widest = std::max(widest, DoorOpen());
    }
    ASSERT_GE(widest, 40.f) << "the left door opens";
    // The entry gave the camera to the car: held out from the door instead, behind it.
    const engine::Transform* door = car_->Controller()->VehicleSpecific.Get()->GetTransform()->Find("Model/LeftDoor");
    const Vector3 out = t->Right() * (Vector3::Dot(door->Position() - t->Position(), t->Right()) > 0 ? 1.f : -1.f);
    const Vector3 hero = player_->GetTransform()->Position();
    HoldCamera();
    camera_->GetTransform()->SetPosition(hero + out * 3.0f - t->Forward() * 3.0f + Vector3(0, 1.6f, 0));
    camera_->GetTransform()->LookAt(hero + t->Forward() * 0.5f + Vector3(0, 0.9f, 0));
    cams_->GetCurrentCameraMode()->OnActivate();
    ShowHim(false);
    const Picture without = Shoot("car-door-open-no-hero.png", kW, kH);
    ShowHim(true);
    const Picture shot = Shoot("car-door-open.png", kW, kH);
    ASSERT_EQ(shot.w, kW);
    ASSERT_EQ(without.w, kW);

    // The door's rear edge stands out from the car's side, in the paint.
    const Vector3 edge = door->TransformPoint(Vector3(-0.03f, 0.6f, (CarModel::kDoorRearZ - CarModel::kDoorFrontZ) * 0.85f));
    EXPECT_GT(Vector3::Dot(edge - t->Position(), out) - CarModel::kWidth * 0.5f, 0.4f) << "swung out";
    // Seen from behind: the door's inside, in its own shade.
    const Rgb door_ = shot.ScreenAround(Screen(edge), 1);
    EXPECT_GT(carpaint::Likeness(door_, carpaint::PaintOf(*car_)), 0.9f) << door_.r << " " << door_.g << " " << door_.b;
    // He is there, in the opening: his back and hips in front of whatever is behind him.
    const engine::Transform* body = player_->GetTransform();
    for (BipedBone bone : {BipedBone::Spine1, BipedBone::Pelvis}) {
        const Vector3 s = Screen(body->Find(HumanoidSkeleton::Path(bone))->Position());
        EXPECT_GT(s.x, 0);
        EXPECT_LT(s.x, float(kW));
        EXPECT_GT(Difference(shot.ScreenAround(s, 1), without.ScreenAround(s, 1)), 40) << HumanoidSkeleton::Name(bone);
    }
    EXPECT_LT(Vector3::Distance(body->Position(), car_->VehiclePoints.EnterFromPositions[0]->Position()), 1.0f)
        << "at the door";
}

TEST_F(CarEntryShot, TheChaseCameraLooksDownTheStreetOverTheCarsRoof) {
    GetIn();
    ASSERT_TRUE([&] {
        for (int i = 0; i < 400; ++i) {
            if (pim_->sitInVehicle && pim_->IsPossibleGetOut() && !cams_->InTransition()) return true;
            Frames(1);
        }
        return false;
    }());
    Frames(30);
    ASSERT_EQ(cams_->GetCurrentCameraMode()->GetType(), Cam::Type::ThirdPersonVehicle);
    const engine::Transform* t = car_->GetTransform();
    const Vector3 eye = camera_->GetTransform()->Position();
    EXPECT_LT(Vector3::Dot(eye - t->Position(), t->Forward()), -2.f) << "behind the car";
    EXPECT_GT(eye.y - t->Position().y, CarModel::kHeight * 0.8f) << "over its roof";
    ShowCar(false);
    Frames(1);
    const Picture street = Shoot("car-chase-street.png", kW, kH);
    ShowCar(true);
    const Picture shot = Shoot("car-chase.png", kW, kH);
    ASSERT_EQ(shot.w, kW);
    ASSERT_EQ(street.w, kW);
    // The boot lid, in the paint, in the middle of the lower half; the street ahead above it.
    const Vector3 boot = Screen(t->TransformPoint(Vector3(0.3f, 0.91f, -1.8f)));
    EXPECT_GT(boot.x, kW * 0.3f);
    EXPECT_LT(boot.x, kW * 0.7f);
    EXPECT_LT(boot.y, kH * 0.6f);
    const Rgb lid = shot.ScreenAround(boot, 1);
    EXPECT_GT(carpaint::Likeness(lid, carpaint::PaintOf(*car_)), 0.97f) << lid.r << " " << lid.g << " " << lid.b;
    EXPECT_GT(Difference(lid, street.ScreenAround(boot, 1)), 40) << "the car hides the street";
    const Vector3 ahead = Screen(t->Position() + t->Forward() * 30 + Vector3(0, 0.5f, 0));
    EXPECT_GT(ahead.y, boot.y) << "the street goes on above the car";
    EXPECT_LT(Difference(shot.ScreenAround(ahead, 1), street.ScreenAround(ahead, 1)), 10);
}

}  // namespace
