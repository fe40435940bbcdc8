// The vehicle buttons in the game scene: beside the parked car the get-in button shows the
// car's face and a click on it takes the hero to the wheel, with the car panel, the driving
// camera and, after the wait, the get-out button, which the key presses to get out again.
#include <gtest/gtest.h>

#include "content/vehicles/CarTemplates.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "game/core/WaitingPanelController.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/input/ControlPanels.h"
#include "game/player/PlayerInteractionsManager.h"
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

}  // namespace
