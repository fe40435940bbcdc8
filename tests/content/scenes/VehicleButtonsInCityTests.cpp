// The vehicle buttons in the game scene: beside the parked car the get-in button shows the
// car's face and a click on it takes the hero to the wheel, with the car panel, the driving
// camera and, after the wait, the get-out button, which the key presses to get out again.
#include <cmath>

#include <gtest/gtest.h>

#include "content/vehicles/CarTemplates.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Image.h"
#include "game/core/WaitingPanelController.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/input/ControlPanels.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/Player.h"
#include "game/vehicles/DrivableCar.h"
#include "tests/content/scenes/BodyInCityFixture.h"
#include "tests/support/GameKeyBindings.h"
#include "tests/support/UiClick.h"

namespace {

using Game::Character::PlayerInteractionsManager;
using Game::Character::Camera::CameraManager;
using Game::Character::Camera::Type;
using Game::Character::Input::ControlsPanelManager;
using Game::Character::Input::ControlsType;

class VehicleButtonsInCity : public citytest::BodyInCityTest {
protected:
    bool KeepPlayer() const override { return true; }
    void BeforeLoad() override { testsupport::ApplyGameKeyBindings(); }

    // The hero beside the driver's door of the car parked at the start, the get-in button shown
    // with the car's face, the loading cover gone.
    void BesideTheCar() {
        manager = PlayerInteractionsManager::Instance();
        ASSERT_NE(manager, nullptr);
        const engine::GameObject* placer = engine::GameObject::Find("ParkedCars");
        ASSERT_NE(placer, nullptr);
        car = placer->GetComponent<Content::ParkedCars>()->Spots().front().car.Get();
        ASSERT_NE(car, nullptr);
        const engine::Transform* door = car->VehiclePoints.EnterFromPositions.front().Get();
        ASSERT_NE(door, nullptr);
        engine::Transform* hero = human_->GetTransform();
        hero->SetPosition(door->Position() - car->GetTransform()->Right() * 1.0f + engine::Vector3(0, 0.05f, 0));
        hero->LookAt(car->GetTransform()->Position());
        engine::GameObject* getIn = manager->GetInVehicleButton.Get();
        ASSERT_NE(getIn, nullptr);
        ASSERT_TRUE(Until([&] { return getIn->ActiveInHierarchy(); }, 3 * kSecond)) << "the get-in button shows";
        EXPECT_EQ(manager->LastDrivableVehicle.Get(), car);
        EXPECT_EQ(getIn->GetComponent<engine::Image>()->GetSprite(), manager->GetInSprites.Car);
        ASSERT_TRUE(Until([] {
            auto* w = Game::GlobalComponent::WaitingPanelController::Instance();
            return !w || !w->PanelWaiting.Get() || !w->PanelWaiting->ActiveSelf();
        }, 5 * kSecond));
    }
    void WaitForGetOut() {
        engine::GameObject* getOut = manager->GetOutVehicleButton.Get();
        ASSERT_NE(getOut, nullptr);
        ASSERT_TRUE(Until([&] { return getOut->ActiveInHierarchy() && manager->IsPossibleGetOut(); }, 8 * kSecond))
            << "the get-out button shows after the wait";
    }
    void Key(engine::KeyCode key, int frames) {
        engine::Input::InjectKey(key, true);
        Frames(frames);
        engine::Input::InjectKey(key, false);
    }

    PlayerInteractionsManager* manager = nullptr;
    Game::Vehicle::DrivableCar* car = nullptr;
};

TEST_F(VehicleButtonsInCity, TheGetInClickSeatsTheHeroAndTheKeyTakesHimOut) {
    ASSERT_NO_FATAL_FAILURE(BesideTheCar());
    testsupport::ClickMiddle(E(), manager->GetInVehicleButton.Get());
    ASSERT_TRUE(Until([&] { return manager->inVehicle; }, 12 * kSecond)) << "the click seats the hero";
    EXPECT_EQ(ControlsPanelManager::Instance()->ActivePanel()->ControlsType, ControlsType::Car);
    EXPECT_EQ(CameraManager::Instance()->GetCurrentCameraMode()->GetType(), Type::ThirdPersonVehicle);
    ASSERT_NO_FATAL_FAILURE(WaitForGetOut());
    Key(engine::KeyCode::Y, 2);
    ASSERT_TRUE(Until([&] { return !manager->inVehicle; }, 3 * kSecond)) << "the key takes him out";
    EXPECT_EQ(ControlsPanelManager::Instance()->ActivePanel()->ControlsType, ControlsType::Character);
}

TEST_F(VehicleButtonsInCity, ByKeysTheHeroGetsInDrivesAHundredMetresBrakesAndGetsOutBesideTheCar) {
    ASSERT_NO_FATAL_FAILURE(BesideTheCar());
    Key(engine::KeyCode::Y, 2);
    ASSERT_TRUE(Until([&] { return manager->inVehicle; }, 12 * kSecond)) << "the key seats the hero";
    ASSERT_NO_FATAL_FAILURE(WaitForGetOut());
    const engine::Vector3 from = car->GetTransform()->Position();
    engine::Input::InjectKey(engine::KeyCode::W, true);
    const bool far = Until([&] { return engine::Vector3::Distance(car->GetTransform()->Position(), from) > 100; },
                           30 * kSecond);
    engine::Input::InjectKey(engine::KeyCode::W, false);
    ASSERT_TRUE(far) << "100 m under the throttle; at " << engine::Vector3::Distance(car->GetTransform()->Position(), from);
    engine::Input::InjectKey(engine::KeyCode::S, true);
    const bool stopped = Until([&] { return std::fabs(car->Speed()) < 1; }, 15 * kSecond);
    engine::Input::InjectKey(engine::KeyCode::S, false);
    ASSERT_TRUE(stopped) << "the brake stops the car; at " << car->Speed() << " km/h";
    Key(engine::KeyCode::Y, 2);
    ASSERT_TRUE(Until([&] { return !manager->inVehicle; }, 3 * kSecond)) << "the key takes him out";
    Frames(2 * kSecond);
    EXPECT_LT(engine::Vector3::Distance(human_->GetTransform()->Position(), car->GetTransform()->Position()), 4.0f);
    EXPECT_TRUE(human_->GetGameObject()->ActiveInHierarchy()) << "on his feet";
}

TEST_F(VehicleButtonsInCity, LeavingAt20MetresASecondTheHeroJumpsOutAsARagdoll) {
    ASSERT_NO_FATAL_FAILURE(BesideTheCar());
    Key(engine::KeyCode::Y, 2);
    ASSERT_TRUE(Until([&] { return manager->inVehicle; }, 12 * kSecond)) << "the key seats the hero";
    ASSERT_NO_FATAL_FAILURE(WaitForGetOut());
    engine::Input::InjectKey(engine::KeyCode::W, true);
    const bool fast = Until([&] { return car->Speed() >= 20 * 3.6f; }, 30 * kSecond);
    ASSERT_TRUE(fast) << "up to 20 m/s; at " << car->Speed() / 3.6f;
    Key(engine::KeyCode::Y, 2);
    engine::Input::InjectKey(engine::KeyCode::W, false);
    ASSERT_TRUE(Until([&] { return !manager->inVehicle; }, 3 * kSecond)) << "the key takes him out";
    auto* player = manager->GetPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(Until([&] { return !player->GetGameObject()->ActiveSelf() && player->CurrentRagdoll(); }, 3 * kSecond))
        << "a ragdoll in his place";
}

// Heading of a direction about y, degrees.
float HeadingOf(const engine::Vector3& f) { return std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg; }

TEST_F(VehicleButtonsInCity, ByKeysTheCarTurnsAtTheNextJunction) {
    ASSERT_NO_FATAL_FAILURE(BesideTheCar());
    Key(engine::KeyCode::Y, 2);
    ASSERT_TRUE(Until([&] { return manager->inVehicle; }, 12 * kSecond)) << "the key seats the hero";
    ASSERT_NO_FATAL_FAILURE(WaitForGetOut());
    const engine::Transform* t = car->GetTransform();
    // The nearest junction box ahead, on the car's street.
    const Content::RoadPiece* junction = nullptr;
    float best = 1e9f;
    for (const Content::RoadPiece& r : City().roadPieces) {
        if (!r.junction) continue;
        const engine::Vector3 to = engine::Vector3(r.rect.CenterX(), t->Position().y, r.rect.CenterZ()) - t->Position();
        const float ahead = engine::Vector3::Dot(to, t->Forward());
        const float aside = std::fabs(engine::Vector3::Dot(to, t->Right()));
        if (ahead > 10 && aside < 12 && ahead < best) best = ahead, junction = &r;
    }
    ASSERT_NE(junction, nullptr);
    const engine::Vector3 centre(junction->rect.CenterX(), 0, junction->rect.CenterZ());
    auto toCentre = [&] {
        const engine::Vector3 p = t->Position();
        return engine::Vector3::Distance(engine::Vector3(p.x, 0, p.z), centre);
    };
    const float heading = HeadingOf(t->Forward());
    // Up the street at a crawl: throttle while slower than 25 km/h, brake while faster.
    auto crawl = [&](float kmh) {
        const float v = car->Speed();
        engine::Input::InjectKey(engine::KeyCode::W, v < kmh);
        engine::Input::InjectKey(engine::KeyCode::S, v > kmh + 8);
    };
    auto inBox = [&] {
        const engine::Vector3 p = t->Position();
        const Content::GroundRect& r = junction->rect;
        return p.x > r.minX && p.x < r.maxX && p.z > r.minZ && p.z < r.maxZ;
    };
    ASSERT_TRUE(Until([&] { crawl(25); return inBox(); }, 60 * kSecond)) << "into the junction; " << toCentre();
    // Wheel hard right at walking pace until the car points down the cross street.
    engine::Input::InjectKey(engine::KeyCode::D, true);
    const bool turned = Until([&] {
        crawl(12);
        return std::fabs(std::remainder(HeadingOf(t->Forward()) - heading, 360.0f)) > 75;
    }, 20 * kSecond);
    engine::Input::InjectKey(engine::KeyCode::D, false);
    engine::Input::InjectKey(engine::KeyCode::W, false);
    ASSERT_TRUE(turned) << "turned " << std::remainder(HeadingOf(t->Forward()) - heading, 360.0f);
    EXPECT_GT(std::remainder(HeadingOf(t->Forward()) - heading, 360.0f), 0) << "to the right";
    engine::Input::InjectKey(engine::KeyCode::S, true);
    EXPECT_TRUE(Until([&] { return std::fabs(car->Speed()) < 1; }, 10 * kSecond));
    engine::Input::InjectKey(engine::KeyCode::S, false);
    // Still on the carriageway, near the junction, on four wheels.
    EXPECT_LT(toCentre(), 25);
    EXPECT_GT(t->Up().y, 0.95f);
}

}  // namespace
