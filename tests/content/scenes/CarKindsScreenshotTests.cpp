// The car kinds parked in a row along the kerb beside the start, drawn in the game scene
// (offscreen OpenGL) from across the street: the van's tall load box, the low sports car, the
// taxi's roof sign, the ambulance's box with its red cross, the police car's light bar. Skips
// when no OpenGL context can be made; the picture is left in the shared city-test folder.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/vehicles/CarKinds.h"
#include "content/vehicles/CarModel.h"
#include "content/vehicles/CarTemplates.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/core/GameLayers.h"
#include "game/vehicles/DrivableCar.h"
#include "tests/content/city/GameSceneShotFixture.h"
#include "tests/content/scenes/CarSceneShot.h"

namespace {

constexpr int32_t kW = 960, kH = 540;

using Content::CarKinds;
using Content::CarModel;
using engine::GameObject;
using engine::Vector3;
using Game::Vehicle::VehicleList;
using testsupport::Difference;
using testsupport::Picture;
using testsupport::Rgb;

class CarKindsShot : public carpaint::CarSceneShot {
protected:
    void SetUp() override {
        if (!OpenDrawing(kW, kH)) SKIP_OR_FAIL_WITHOUT_DRAWING("no OpenGL context or renderer");
        EnterWithControllers("car-kinds");
        if (HasFatalFailure()) return;
    }
};

TEST_F(CarKindsShot, TheKindsStandInARowAlongTheKerbEachReadingAsWhatItIs) {
    const auto layout = Content::CurrentCityLayout();
    ASSERT_TRUE(layout && !layout->parking.empty());
    const Content::ParkingPoint spot = layout->parking.front();
    // The city car on the spot makes room for the row.
    const GameObject* placer = GameObject::Find("ParkedCars");
    ASSERT_NE(placer, nullptr);
    for (const auto& s : placer->GetComponent<Content::ParkedCars>()->Spots())
        if (auto* c = s.car.Get()) c->GetGameObject()->SetActive(false);
    GameObject* hero = GameObject::FindWithTag(Game::GameTags::Player);
    if (hero) hero->SetActive(false);

    const engine::Quaternion facing = engine::Quaternion::Euler(0, spot.yaw, 0);
    const Vector3 along = facing * Vector3(0, 0, 1), across = facing * Vector3(1, 0, 0);
    std::vector<Game::Vehicle::DrivableCar*> cars;
    const auto& kinds = CarKinds::All();
    for (size_t i = 0; i < kinds.size(); ++i) {
        const float offset = (float(i) - 2.0f) * 5.2f;
        cars.push_back(CarKinds::Park(kinds[i], spot.position + along * offset, spot.yaw));
        ASSERT_NE(cars.back(), nullptr) << kinds[i].name;
    }
    Frames(30);

    // From the middle of the street, a walker's eye a little raised, the whole row in view.
    HoldCamera();
    camera_->GetTransform()->SetPosition(spot.position + across * -14.0f + Vector3(0, 2.2f, 0));
    camera_->GetTransform()->LookAt(spot.position + Vector3(0, 1.0f, 0));
    Game::Character::Camera::CameraManager::Instance()->GetCurrentCameraMode()->OnActivate();
    for (auto* c : cars) c->GetGameObject()->SetActive(false);
    Frames(2);
    const Picture street = Shoot("car-kinds-street.png", kW, kH);
    for (auto* c : cars) c->GetGameObject()->SetActive(true);
    Frames(2);
    const Picture shot = Shoot("car-kinds.png", kW, kH);
    ASSERT_EQ(shot.w, kW);

    // Each car's near flank (its left, x < 0, faces the street) in its paint, hiding the street.
    for (size_t i = 0; i < cars.size(); ++i) {
        SCOPED_TRACE(kinds[i].name);
        const engine::Transform* t = cars[i]->GetTransform();
        auto at = [&](const Vector3& p) { return shot.ScreenAround(Screen(t->TransformPoint(p)), 1); };
        auto behind = [&](const Vector3& p) { return street.ScreenAround(Screen(t->TransformPoint(p)), 1); };
        const float x = -CarModel::kWidth * 0.5f * kinds[i].stretch.x - 0.02f;
        // The rear wing behind the wheel arch.
        const Vector3 wing(x, 0.52f * kinds[i].stretch.y, -1.76f);
        EXPECT_GT(Difference(at(wing), behind(wing)), 15) << "the body hides the street";
        EXPECT_GT(carpaint::Likeness(at(wing), carpaint::PaintOf(*cars[i])), 0.96f);

        const Rgb c = [&] {
            switch (kinds[i].list) {
                case VehicleList::Van:
                    // The load box high above a car's roof, in the paint too.
                    return at({-0.86f, 1.8f, -1.2f});
                case VehicleList::Taxi: return at({0.0f, 1.53f, -0.45f});
                case VehicleList::Ambulance: return at({-0.92f, 1.58f, -1.1f});
                case VehicleList::Police: return at({-0.3f, 1.52f, -0.31f});
                default: return at({-0.6f, 1.02f * kinds[i].stretch.y, -1.9f});
            }
        }();
        switch (kinds[i].list) {
            case VehicleList::Van:
                EXPECT_GT(carpaint::Likeness(c, carpaint::PaintOf(*cars[i])), 0.96f) << c.r << " " << c.g << " " << c.b;
                break;
            case VehicleList::Taxi:  // the lit sign, warm yellow
                EXPECT_GT(c.r, 150);
                EXPECT_GT(c.g, 110);
                EXPECT_LT(c.b, c.g);
                break;
            case VehicleList::Ambulance:  // the red cross on the white box
                EXPECT_GT(c.r, c.g + 60) << c.r << " " << c.g << " " << c.b;
                break;
            case VehicleList::Police:  // the red half of the light bar on the driver's side
                EXPECT_GT(c.r, c.b + 60) << c.r << " " << c.g << " " << c.b;
                break;
            default:  // the spoiler, dark against the street
                EXPECT_LT(c.r + c.g + c.b, 120) << c.r << " " << c.g << " " << c.b;
        }
    }
    if (hero) hero->SetActive(true);
}

}  // namespace
