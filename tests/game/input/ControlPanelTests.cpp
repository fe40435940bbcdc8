/*
 * Drives the on-screen control panels through the static Controls calls and checks which panel
 * ends up open, which callbacks ran in what order, and which virtual axes exist afterwards. The
 * recording panels append to one shared log, which the fixture empties before a test and the tests
 * empty again between their phases. Build assembles the whole hierarchy under an inactive root,
 * wires it, then activates the root and runs a frame, so a test must call it before touching the
 * fixture's panel pointers. The last test does without Build and makes its own objects, because it
 * needs the panels to be missing.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/VirtualInput.h"
#include "engine/object/Objects.h"
#include "engine/ui/UITestFixture.h"
#include "game/core/MenuPanelManager.h"
#include "game/input/ControlPanels.h"
#include "support/ProcessReset.h"

namespace {

using engine::GameObject;
using engine::VirtualInput;
using Game::GlobalComponent::MenuPanelManager;
using Game::Vehicle::VehicleType;
using namespace Game::Character::Input;

// One log for both recording types, so that a test can compare the order of events across panels.
// The static outlives a test, hence the clearing in SetUp.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// A panel that writes down its opening and closing.
class RecordingPanel : public ControlPanel {
public:
    // The object's name identifies the panel in the log, so the car panel writes "open Car".
    void OnOpen() override { Calls().push_back("open " + GetGameObject()->Name()); }
    void OnClose() override { Calls().push_back("close " + GetGameObject()->Name()); }
};

// Runs the real sub-panel behaviour first and logs after it, so the sub-panel switch can be
// checked by its log and by the state of its sticks together.
class RecordingSubPanel : public SubCharacterPanel {
public:
    void OnOpen() override {
        SubCharacterPanel::OnOpen();
        Calls().push_back("open " + GetGameObject()->Name());
    }
    void OnClose() override {
        SubCharacterPanel::OnClose();
        Calls().push_back("close " + GetGameObject()->Name());
    }
};

class ControlPanelTest : public uitest::UITest {
protected:
    // Process state, virtual input and the log are cleared before the UI fixture comes up, so a
    // name or entry left by an earlier test cannot satisfy a check here.
    void SetUp() override {
        testsupport::ResetProcessState();
        VirtualInput::ResetAll();
        Calls().clear();
        UITest::SetUp();
    }
    // The resets follow the base teardown, so whatever the objects still change on their way out
    // is wiped as well.
    void TearDown() override {
        UITest::TearDown();
        VirtualInput::ResetAll();
        testsupport::ResetProcessState();
    }

    // Makes a panel whose object is switched off before the component is added, so its type is set
    // before it can become active. The object stays inactive; the caller switches it on if it
    // should start open.
    template <class P>
    P* Panel(const char* name, GameObject* parent, ControlsType type) {
        GameObject* go = MakeRect(name, parent, 0, 0, 800, 600);
        go->SetActive(false);
        P* p = go->AddComponent<P>();
        p->ControlsType = type;
        return p;
    }
    // The controls root with a character panel of two sub-panels, and car, bike and boat panels.
    void Build() {
        GameObject* canvas = MakeCanvas("Canvas");
        root_ = MakeRect("Controls", canvas, 0, 0, 800, 600);
        // Everything below is added while the root is off. Nothing in the hierarchy is live until
        // the references are in place.
        root_->SetActive(false);
        mpm_ = root_->AddComponent<MenuPanelManager>();
        manager_ = root_->AddComponent<ControlsPanelManager>();

        character_ = Panel<SubPanelsController>("Character", root_, ControlsType::Character);
        for (const char* name : {"OnGroundControls", "FlyControls"}) {
            // The sub-panels carry the Car type on purpose: a search by type that also looked
            // inside the character panel would find one of them instead of the real car panel.
            auto* sub = Panel<RecordingSubPanel>(name, character_->GetGameObject(), ControlsType::Car);
            GameObject* stick = MakeImage("Move", sub->GetGameObject(), 0, 0, 200, 200);
            // Both sticks keep their default axis names, so the two sub-panels share "Horizontal".
            sub->MoveJoystick = stick->AddComponent<Joystick>();
            subs_.push_back(sub);
            // The push order is the sub-panel index: 0 is on the ground, 1 is flying. subs_ keeps
            // the same order.
            character_->ControlPanels.push_back(sub->GetGameObject());
        }
        // Only the character panel and its first sub-panel are marked active. The car and bike
        // panels stay off until a test asks for them.
        subs_[0]->GetGameObject()->SetActive(true);
        character_->GetGameObject()->SetActive(true);

        car_ = Panel<RecordingPanel>("Car", root_, ControlsType::Car);
        GameObject* wheelStick = MakeImage("Gas", car_->GetGameObject(), 600, 0, 200, 200);
        auto* gas = wheelStick->AddComponent<Joystick>();
        // An axis name that no other widget here uses, so its existence shows that the car panel's
        // stick is live.
        gas->verticalAxisName = "Gas";
        gas->axesToUse = AxisOption::OnlyVertical;

        bike_ = Panel<BikeControlPanel>("Bike", root_, ControlsType::Bike);
        // One second, which the get-out test straddles with its frame counts.
        bike_->GetInAnimationLength = 1.0f;
        bike_->GetOutButton = MakeImage("GetOutButton", bike_->GetGameObject(), 700, 500, 80, 80);
        GameObject* lean = MakeRect("Lean", bike_->GetGameObject(), 0, 0, 10, 10);
        // The axis name is set while the object is off. The manager then ends up disabled on an
        // active object, so "Lean" appears only when something enables the manager, as opening the
        // bike panel does.
        lean->SetActive(false);
        auto* buttons = lean->AddComponent<ControlButtonManager>();
        buttons->AxisName = "Lean";
        lean->SetActive(true);
        bike_->ButtonManager = buttons;
        buttons->SetEnabled(false);

        // Must be set before the root goes active; the frame after that lets the first panel open.
        mpm_->FirstOpen = character_->GetGameObject();
        root_->SetActive(true);
        Frame();
    }

    // Plain pointers into the scene, null until Build has run.
    GameObject* root_ = nullptr;
    MenuPanelManager* mpm_ = nullptr;
    ControlsPanelManager* manager_ = nullptr;
    SubPanelsController* character_ = nullptr;
    std::vector<RecordingSubPanel*> subs_;
    RecordingPanel* car_ = nullptr;
    BikeControlPanel* bike_ = nullptr;
};

TEST_F(ControlPanelTest, SwitchingOpensOnePanelAndSkipsTheOpenOne) {
    Build();
    EXPECT_EQ(manager_->ActivePanel(), character_);
    EXPECT_EQ(ControlsPanelManager::Instance(), manager_);
    // A sub-panel is not a top-level panel, even with a type of its own.
    EXPECT_NE(manager_->ActivePanel(), static_cast<ControlPanel*>(subs_[0]));

    Controls::SetControlsByType(ControlsType::Car);
    // The log was not cleared after Build, so the single entry shows two things: start-up logs no
    // sub-panel opening, and leaving the character panel does not close its current sub-panel,
    // which would have logged "close OnGroundControls".
    EXPECT_EQ(Calls(), std::vector<std::string>{"open Car"});
    EXPECT_TRUE(car_->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(character_->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(VirtualInput::AxisExists("Gas"));
    Calls().clear();
    // Asking for the open panel again must not reopen it, and a type without a panel must leave
    // the open one alone instead of closing it.
    Controls::SetControlsByType(ControlsType::Car);
    Controls::SetControlsByType(ControlsType::Plane);  // no such panel
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(manager_->ActivePanel(), car_);
}

TEST_F(ControlPanelTest, VehicleKindsPickTheirPanelsAndOthersKeepTheOpenOne) {
    // Kinds without a panel of their own map to None, and so does 42, a value cast from outside
    // the listed kinds. None then means "leave the open panel as it is", which the Boat and Any
    // calls below check.
    const std::pair<VehicleType, ControlsType> table[] = {
        {VehicleType::Car, ControlsType::Car},     {VehicleType::Motorbike, ControlsType::Moto},
        {VehicleType::Bicycle, ControlsType::Bike}, {VehicleType::Tank, ControlsType::Tank},
        {VehicleType::Copter, ControlsType::Copter}, {VehicleType::Mech, ControlsType::Mech},
        {VehicleType::Any, ControlsType::None},    {VehicleType::Boat, ControlsType::None},
        {VehicleType::Plane, ControlsType::None},  {VehicleType::None, ControlsType::None},
        {VehicleType(42), ControlsType::None}};
    for (auto [vehicle, panel] : table) EXPECT_EQ(Controls::PanelOf(vehicle), panel) << int(vehicle);

    Build();
    Controls::SetControlsByVehicle(VehicleType::Boat);
    Controls::SetControlsByVehicle(VehicleType::Any);
    EXPECT_EQ(manager_->ActivePanel(), character_);
    Controls::SetControlsByVehicle(VehicleType::Car);
    EXPECT_EQ(manager_->ActivePanel(), car_);
}

TEST_F(ControlPanelTest, SubPanelSwitchClosesTheCarAndTurnsTheCharacterPanelOnce) {
    Build();
    ASSERT_TRUE(VirtualInput::AxisExists("Horizontal"));  // the on-foot stick
    Controls::SetControlsByType(ControlsType::Car);
    Calls().clear();
    Controls::SetControlsSubPanel(ControlsType::Character, 1);
    // Order matters here: the open top-level panel closes first, then the old sub-panel, then the
    // new one opens. OnGroundControls is closed only now because it stayed current while the car
    // panel was showing.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"close Car", "close OnGroundControls", "open FlyControls"}));
    EXPECT_EQ(character_->CurrentPanelIndex(), 1);
    EXPECT_FALSE(subs_[0]->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(subs_[1]->GetGameObject()->ActiveSelf());
    // The fly stick uses the same axis name, so the axis survives the switch.
    EXPECT_TRUE(VirtualInput::AxisExists("Horizontal"));
    Calls().clear();
    // The current index, one past the end (2 with two sub-panels) and a negative index are all
    // ignored without a callback.
    Controls::SetControlsSubPanel(ControlsType::Character, 1);
    Controls::SetControlsSubPanel(ControlsType::Character, 2);  // out of range
    Controls::SetControlsSubPanel(ControlsType::Character, -1);
    EXPECT_TRUE(Calls().empty());
    // Back on foot: the fly stick is off, the on-foot one writes again.
    Controls::SetControlsSubPanel(ControlsType::Character, 0);
    EXPECT_FALSE(subs_[1]->MoveJoystick.Get()->Enabled());
    EXPECT_TRUE(subs_[0]->MoveJoystick.Get()->Enabled());
}

TEST_F(ControlPanelTest, GetOutButtonShowsAfterTheGetInAndHidesOnClose) {
    Build();
    // Hidden by hand, so that its later appearance can only come from the panel.
    bike_->GetOutButton.Get()->SetActive(false);
    Controls::SetControlsByType(ControlsType::Bike);
    EXPECT_TRUE(VirtualInput::AxisExists("Lean"));
    // 30 frames are 0.5 s, short of the 1 s delay; 40 more make 70 frames, about 1.17 s, which is
    // past it.
    Frames(30);  // half a second
    EXPECT_FALSE(bike_->GetOutButton.Get()->ActiveSelf());
    Frames(40);
    EXPECT_TRUE(bike_->GetOutButton.Get()->ActiveSelf());

    // Closed before the delay is over: the button stays hidden.
    Controls::SetControlsByType(ControlsType::Car);
    EXPECT_FALSE(bike_->GetOutButton.Get()->ActiveSelf());
    EXPECT_FALSE(VirtualInput::AxisExists("Lean"));  // the button manager let go
    Controls::SetControlsByType(ControlsType::Bike);
    // Closed after about 0.33 s. The 60 frames that follow bring the total to 80, about 1.33 s
    // since opening, so a delayed show that survived the close would have appeared by then.
    Frames(20);
    Controls::SetControlsByType(ControlsType::Car);
    Frames(60);
    EXPECT_FALSE(bike_->GetOutButton.Get()->ActiveSelf());
}

TEST_F(ControlPanelTest, PanelSingletonsAndAMissingFirstPanel) {
    // No object carries these components yet, so each instance is null.
    EXPECT_EQ(TankControlPanel::Instance(), nullptr);
    EXPECT_EQ(MechControlPanel::Instance(), nullptr);
    EXPECT_EQ(HelicopterControlPanel::Instance(), nullptr);
    auto* tank = GameObject::Create("Tank")->AddComponent<TankControlPanel>();
    EXPECT_EQ(TankControlPanel::Instance(), tank);
    // Destroyed at once and not at the end of a frame, because the next line expects the instance
    // to be gone already.
    engine::DestroyImmediate(tank->GetGameObject());
    EXPECT_EQ(TankControlPanel::Instance(), nullptr);

    // A first panel that is neither a panel nor a switcher: logged, nothing open, no crash.
    GameObject* root = GameObject::Create("Controls");
    root->SetActive(false);
    auto* mpm = root->AddComponent<MenuPanelManager>();
    auto* manager = root->AddComponent<ControlsPanelManager>();
    mpm->FirstOpen = GameObject::Create("Plain");
    root->SetActive(true);
    Frame();
    EXPECT_EQ(manager->ActivePanel(), nullptr);
    // The root has no car panel either, so the request finds nothing and the active panel stays
    // null.
    Controls::SetControlsByType(ControlsType::Car);
    EXPECT_EQ(manager->ActivePanel(), nullptr);
}

}  // namespace
