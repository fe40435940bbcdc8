// The game screen's vehicle buttons over the city (offscreen OpenGL): on foot the get-in
// button with the car's face; at the wheel the car panel with its wheel, throttle and get-out
// button, and the radio panel. Skips when no OpenGL context can be
// made; the pictures are left in the shared city-test folder.
#include <string>

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "game/core/RadioManager.h"
#include "game/input/Controls.h"
#include "game/player/PlayerInteractionsManager.h"
#include "tests/content/scenes/ScreenOverCityFixture.h"

namespace {

using namespace screenshot;
using engine::Vector3;
using testsupport::Picture;
using testsupport::Rgb;

class VehicleButtonsInCityShot : public ScreenOverCity {};

TEST_F(VehicleButtonsInCityShot, TheGetInFaceOnFootAndTheCarPanelWithTheRadioAtTheWheel) {
    auto* manager = Game::Character::PlayerInteractionsManager::Instance();
    ASSERT_NE(manager, nullptr);
    engine::GameObject* getIn = manager->GetInVehicleButton.Get();
    engine::GameObject* getOut = manager->GetOutVehicleButton.Get();
    ASSERT_NE(getIn, nullptr);
    ASSERT_NE(getOut, nullptr);
    // Its own choosing of a vehicle would hide the buttons the test shows.
    manager->SetEnabled(false);
    getIn->SetActive(true);
    Frames(2);
    const Picture onFoot = Shoot("vehicle-get-in.png");
    ASSERT_EQ(onFoot.w, kW);
    // The face: a light car body across the middle of a dark disc.
    const Vector3 face = Ref(1280 - 375, 462);
    EXPECT_GT(Brightness(onFoot.ScreenAround(face + Ref(-28, -9), 1)), 600);
    EXPECT_LT(Brightness(onFoot.ScreenAround(face + Ref(0, 40), 1)), 200);

    getIn->SetActive(false);
    Game::Character::Input::Controls::SetControlsByVehicle(Game::Vehicle::VehicleType::Car);
    getOut->SetActive(true);
    auto* radio = Game::GlobalComponent::RadioManager::Instance();
    ASSERT_NE(radio, nullptr);
    radio->EnableRadio();
    Frames(2);
    const Picture driving = Shoot("vehicle-car-panel.png");
    ASSERT_EQ(driving.w, kW);
    // The get-out key: a dark red disc above the throttle.
    const Rgb out = driving.ScreenAround(Ref(1280 - 375 + 30, 462), 2);
    EXPECT_GT(out.r, out.g + 40);
    EXPECT_GT(out.r, out.b + 40);
    // The radio panel across the top, dark.
    EXPECT_LT(Brightness(driving.ScreenAround(Ref(640 + 120, 720 - 52), 2)), 200);
    EXPECT_TRUE(radio->RadioPanel->ActiveInHierarchy());
    radio->DisableRadio();
}

}  // namespace
