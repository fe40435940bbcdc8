// The game screen's control panels as the scene builds them: one panel per kind, each opening
// with its own widgets, the flight sub-panel, and the copter's get-out button after the get-in.
#include <gtest/gtest.h>

#include "content/scenes/GameScenes.h"
#include "engine/input/VirtualInput.h"
#include "engine/object/GameObject.h"
#include "game/input/ControlPanels.h"
#include "tests/game/core/GameScenesFixture.h"

namespace {

using namespace Game::Character::Input;
using Game::Vehicle::VehicleType;

class GameScreenControls : public coretest::GameScenesTest {};

TEST_F(GameScreenControls, EveryVehicleKindOpensItsPanelAndTheCharacterPanelComesBack) {
    ASSERT_TRUE(E().LoadSceneNow(Content::kGameScene));
    Frames(3);
    ControlsPanelManager* manager = ControlsPanelManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetGameObject(), engine::GameObject::Find(ControlsPanelManager::Path));
    ASSERT_NE(manager->ActivePanel(), nullptr);
    EXPECT_EQ(manager->ActivePanel()->ControlsType, ControlsType::Character);

    for (VehicleType v : {VehicleType::Car, VehicleType::Motorbike, VehicleType::Bicycle, VehicleType::Tank,
                          VehicleType::Copter, VehicleType::Mech}) {
        Controls::SetControlsByVehicle(v);
        ASSERT_NE(manager->ActivePanel(), nullptr);
        EXPECT_EQ(manager->ActivePanel()->ControlsType, Controls::PanelOf(v)) << int(v);
        EXPECT_TRUE(manager->ActivePanel()->GetGameObject()->ActiveInHierarchy()) << int(v);
        // The move, steer or throttle stick of every panel writes one of the move axes.
        EXPECT_FALSE(manager->ActivePanel()->GetComponentsInChildren<Joystick>().empty()) << int(v);
        Frames(1);
    }
    EXPECT_NE(TankControlPanel::Instance(), nullptr);
    ASSERT_NE(MechControlPanel::Instance(), nullptr);
    ASSERT_NE(HelicopterControlPanel::Instance(), nullptr);

    Controls::SetControlsByVehicle(VehicleType::Copter);
    engine::GameObject* getOut = HelicopterControlPanel::Instance()->GetOutButton.Get();
    ASSERT_NE(getOut, nullptr);
    EXPECT_FALSE(getOut->ActiveSelf());
    Frames(4 * 60);
    EXPECT_FALSE(getOut->ActiveSelf());
    Frames(65);
    EXPECT_TRUE(getOut->ActiveSelf());

    Controls::SetControlsSubPanel(ControlsType::Character, 1);
    EXPECT_TRUE(engine::GameObject::Find("UI/Canvas/Game/Controls/Character/FlyControls")->ActiveInHierarchy());
    EXPECT_FALSE(getOut->ActiveInHierarchy());
    Controls::SetControlsSubPanel(ControlsType::Character, 0);
    EXPECT_TRUE(
        engine::GameObject::Find("UI/Canvas/Game/Controls/Character/OnGroundControls")->ActiveInHierarchy());
}

}  // namespace
