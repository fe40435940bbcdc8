// The orbit, role-play and strategy presets: mouse, wheel, keys and sticks into slots.
#include <string_view>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputAxisTable.h"
#include "engine/input/Screen.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/BoxCollider.h"
#include "game/camera/CameraRig.h"
#include "game/input/InputManager.h"
#include "game/input/InputWrapper.h"
#include "game/input/OrbitInput.h"
#include "game/input/RPGInput.h"
#include "game/input/RTSInput.h"
#include "tests/game/camera/CameraTestFixture.h"

using namespace Game::Character::Input;
using Device = engine::Input;
using engine::KeyCode;
using engine::Vector2;
using engine::Vector3;

namespace {

// Holds all three presets and their manager on one object, so a test chooses a preset by naming it
// in Fill. Tests inject device events first, then call Fill, then read the slots through V2, F and
// Valid.
class PointerPresets : public cameratest::CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        // The named buttons these presets read, bound to keys so that a test can hold them.
        engine::InputAxisTable table = engine::InputAxisTable::Defaults();
        const struct {
            const char* name;
            KeyCode key;
        } buttons[] = {{"Pan", KeyCode::P},         {"RotatePan", KeyCode::T}, {"RotateLeft", KeyCode::Q},
                       {"RotateRight", KeyCode::E}, {"ZoomIn", KeyCode::Z},    {"ZoomOut", KeyCode::X},
                       {"Waypoint", KeyCode::G}};
        for (const auto& b : buttons) {
            engine::InputAxis a;
            a.name = b.name;
            a.positive = b.key;
            // The same large rate for the way back, so a released key stops counting in the next
            // frame and does not fade over several.
            a.gravity = 1000;
            a.sensitivity = 1000;  // full value in one frame
            table.Add(a);
        }
        // The right stick, as a key that pushes it fully right.
        for (const char* axis : {"Horizontal_R", "Vertical_R"}) {
            engine::InputAxis a;
            a.name = axis;
            // Vertical_R is added without a key: the name exists and reads zero, so the stick
            // gives exactly (1, 0) when L is held.
            if (std::string_view(axis) == "Horizontal_R") a.positive = KeyCode::L;
            a.gravity = 1000;
            a.sensitivity = 1000;
            table.Add(a);
        }
        // The table started from the defaults, so movement and jump keys such as W, D and Space
        // still work beside the added names.
        Device::SetAxisTable(table);
        go_ = engine::GameObject::Create("CameraInput");
        orbit_ = go_->AddComponent<OrbitInput>();
        rpg_ = go_->AddComponent<RPGInput>();
        rts_ = go_->AddComponent<RTSInput>();
        manager_ = go_->AddComponent<InputManager>();
    }
    void TearDown() override {
        // A static flag that would outlive this fixture; the device test turns mobile input on.
        InputWrapper::Mobile = false;
        CameraTest::TearDown();
    }
    // One frame of the engine (device input taken in), then the slot fill.
    void Fill(InputPreset preset, double dt = 1.0 / 60.0) {
        // The preset is written straight into the manager's field, and GameUpdate acts on it.
        // Frame has to run before GameUpdate, or the slots would be filled from the previous
        // frame's device state.
        manager_->inputPreset = preset;
        Frame(dt);
        manager_->GameUpdate();
    }
    // An empty slot reads as (-99, -99), a value no test expects, so a missing slot cannot pass as
    // a zero.
    Vector2 V2(InputType t) const { return manager_->GetInput(t, Vector2(-99, -99)); }
    float F(InputType t) const {
        const auto& slot = manager_->GetInput(t);
        // Same idea for float slots. Checking Valid first also keeps std::get away from a slot
        // that holds nothing.
        return slot.Valid ? std::get<float>(slot.Value) : -99.0f;
    }
    bool Valid(InputType t) const { return manager_->GetInput(t).Valid; }
    // A floor under the screen's centre, seen by the rig's camera from above.
    void FloorUnderTheCamera() {
        // The camera stands 10 up and looks down at the origin, and the pointer is put at the
        // screen's centre, so its ray meets the floor. The box is 0.2 high, which puts the hit at
        // y = 0.1.
        Game::Character::Camera::CameraRigOptions o;
        o.viewpoint = Vector3(0, 10, 0);
        o.lookAt = Vector3(0, 0, 0.01f);
        Game::Character::Camera::AddCameraRig(o);
        auto* floor = engine::GameObject::Create("Floor");
        floor->AddComponent<engine::BoxCollider>()->SetSize(Vector3(20, 0.2f, 20));
        Device::InjectMouseMove(engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f);
    }

    engine::GameObject* go_ = nullptr;
    OrbitInput* orbit_ = nullptr;
    RPGInput* rpg_ = nullptr;
    RTSInput* rts_ = nullptr;
    InputManager* manager_ = nullptr;
};

}  // namespace

TEST_F(PointerPresets, OrbitPansZoomsTurnsAndResetsOnTheDesktop) {
    Device::InjectMouseMove(100, 50);
    Device::InjectScroll(0, 2);
    Device::InjectKey(KeyCode::P, true);
    Device::InjectKey(KeyCode::D, true);
    Fill(InputPreset::Orbit);
    ASSERT_EQ(manager_->GetInputPresetCurrent(), orbit_);
    // Two wheel notches at a tenth each give 0.2.
    EXPECT_FLOAT_EQ(F(InputType::Zoom), 0.2f);
    EXPECT_FALSE(Valid(InputType::Rotate));
    EXPECT_GT(V2(InputType::Move).x, 0.0f);
    // The default passed is true, so a false answer proves that the slot was filled and not merely
    // empty.
    EXPECT_FALSE(manager_->GetInput(InputType::Reset, true));
    // The filtered pan lags behind the pointer, then reaches it once the samples agree.
    EXPECT_GT(V2(InputType::Pan).x, 0.0f);
    EXPECT_LT(V2(InputType::Pan).x, 90.0f);
    // Eight more frames make nine equal samples, enough to push the filter's earlier content out
    // of the result.
    for (int i = 0; i < 8; ++i) Fill(InputPreset::Orbit);
    EXPECT_NEAR(V2(InputType::Pan).x, 100, 1e-3f);
    EXPECT_NEAR(V2(InputType::Pan).y, 50, 1e-3f);
    EXPECT_FALSE(Valid(InputType::Zoom));  // the wheel turned in the first frame only

    // The right mouse button turns with the mouse, over the stick; unfiltered pan.
    manager_->FilterInput = false;
    Device::InjectMouseMove(300, 60);
    Fill(InputPreset::Orbit);
    EXPECT_EQ(V2(InputType::Pan), Vector2(300, 60));
    Device::InjectKey(KeyCode::L, true);
    Fill(InputPreset::Orbit);
    EXPECT_EQ(V2(InputType::Rotate), Vector2(1, 0));
    // A tenth of the mouse delta, (20, -10), gives the (2, -1) below. L is still held, so the
    // result also shows that the mouse wins over the stick's (1, 0). The delta leaves the pointer
    // position alone, so the pan stays at (300, 60).
    Device::InjectMouseDelta(20, -10);
    Device::InjectMouseButton(1, true);
    Device::InjectKey(KeyCode::R, true);
    Fill(InputPreset::Orbit);
    EXPECT_EQ(V2(InputType::Pan), Vector2(300, 60));
    EXPECT_FALSE(Valid(InputType::Zoom));
    EXPECT_EQ(V2(InputType::Rotate), Vector2(2, -1));
    EXPECT_TRUE(manager_->GetInput(InputType::Reset, false));
}

TEST_F(PointerPresets, OrbitResetsOnAMiddleDoubleClickOnly) {
    // The presses lie one frame further apart than the count: 6 frames, 0.1 s, must count as a
    // double click, and 21 frames, 0.35 s, must not.
    const struct {
        int framesBetween;
        bool reset;
    } cases[] = {{5, true}, {20, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.framesBetween);
        // Half a second of idle frames, so the last press of the previous case cannot pair up with
        // the first press of this one.
        for (int i = 0; i < 30; ++i) Fill(InputPreset::Orbit);  // forget any earlier click
        bool resetSeen = false;
        Device::InjectMouseButton(2, true);
        Fill(InputPreset::Orbit);
        // The first click is recorded on its own, because a reset on a single click would also
        // make the second check pass.
        resetSeen |= manager_->GetInput(InputType::Reset, false);
        Device::InjectMouseButton(2, false);
        for (int i = 0; i < c.framesBetween; ++i) Fill(InputPreset::Orbit);
        Device::InjectMouseButton(2, true);
        Fill(InputPreset::Orbit);
        const bool second = manager_->GetInput(InputType::Reset, false);
        Device::InjectMouseButton(2, false);
        EXPECT_FALSE(resetSeen);
        EXPECT_EQ(second, c.reset);
    }
}

TEST_F(PointerPresets, OrbitOnADeviceTurnsWithTheStickAndLeavesMoveAlone) {
    manager_->MobileInput = true;
    engine::VirtualInput::RegisterVirtualAxis("Horizontal_R");
    engine::VirtualInput::RegisterVirtualAxis("Horizontal");
    engine::VirtualInput::SetAxis("Horizontal_R", 0.5f);
    // Pushed fully right to give Move something to take, yet the slot must stay empty on a device.
    engine::VirtualInput::SetAxis("Horizontal", 1);
    Fill(InputPreset::Orbit);
    // The full 0.5 arrives in the first frame, so the rotation is not smoothed like the pan. The
    // vertical axis was never registered and reads zero.
    EXPECT_EQ(V2(InputType::Rotate), Vector2(0.5f, 0));
    EXPECT_FALSE(Valid(InputType::Move));
    EXPECT_FALSE(Valid(InputType::Pan));
}

TEST_F(PointerPresets, RolePlayTurnsAndZoomsByMouseKeysOrStick) {
    // Held "RotatePan" turns by the mouse axis the direction names, with its sign.
    const struct {
        MousePanRotDirection direction;
        float expected;
    } turns[] = {{MousePanRotDirection::Horizontal_R, 3},
                 {MousePanRotDirection::Horizontal_L, -3},
                 {MousePanRotDirection::Vertical_U, 1},
                 {MousePanRotDirection::Vertical_D, -1}};
    Device::InjectKey(KeyCode::T, true);
    for (const auto& t : turns) {
        rpg_->MouseRotateDirection = t.direction;
        // A delta counts for one frame only, so each case has to inject it again.
        Device::InjectMouseDelta(30, 10);
        Fill(InputPreset::RPG);
        EXPECT_FLOAT_EQ(V2(InputType::Rotate).x, t.expected) << int(t.direction);
    }
    Device::InjectKey(KeyCode::T, false);

    // Zoom: the wheel, else a tenth of the zoom keys; rotation: the stick, else the keys.
    Device::InjectKey(KeyCode::Z, true);
    // RotateLeft turns by +1 and RotateRight, tried further down, by -1.
    Device::InjectKey(KeyCode::Q, true);
    Fill(InputPreset::RPG);
    EXPECT_FLOAT_EQ(F(InputType::Zoom), 0.1f);
    EXPECT_EQ(V2(InputType::Rotate), Vector2(1, 0));
    // Z is still held, so -0.3 and not 0.1 shows that the wheel takes precedence over the zoom
    // keys.
    Device::InjectScroll(0, -3);
    Device::InjectKey(KeyCode::E, true);
    Fill(InputPreset::RPG);
    EXPECT_FLOAT_EQ(F(InputType::Zoom), -0.3f);
    // The slot is left empty, not filled with a zero vector.
    EXPECT_FALSE(Valid(InputType::Rotate));  // both rotate keys cancel out
    Device::InjectKey(KeyCode::Q, false);
    Fill(InputPreset::RPG);
    EXPECT_EQ(V2(InputType::Rotate), Vector2(-1, 0));
    // E is still held and would give -1, so +1 can only be the stick.
    Device::InjectKey(KeyCode::L, true);
    Fill(InputPreset::RPG);
    EXPECT_EQ(V2(InputType::Rotate), Vector2(1, 0));  // the stick wins over the keys
    Device::InjectKey(KeyCode::L, false);
    Device::InjectKey(KeyCode::E, false);
    Device::InjectKey(KeyCode::Z, false);
    Fill(InputPreset::RPG);
    EXPECT_FALSE(Valid(InputType::Zoom));

    // Stick movement by default, no waypoints.
    Device::InjectKey(KeyCode::W, true);
    Device::InjectKey(KeyCode::Space, true);
    Fill(InputPreset::RPG);
    EXPECT_GT(V2(InputType::Move).y, 0.0f);
    EXPECT_TRUE(manager_->GetInput(InputType::Jump, false));
    EXPECT_FALSE(Valid(InputType::WaypointPos));
}

TEST_F(PointerPresets, RolePlayWaypointsFollowTheHeldButtonOverTheGround) {
    FloorUnderTheCamera();
    // Waypoint movement replaces the stick, so Move stays empty here even before a waypoint is
    // set.
    rpg_->MoveOption = MoveMethod::Waypoint;
    Fill(InputPreset::RPG);
    EXPECT_FALSE(Valid(InputType::WaypointPos));
    EXPECT_FALSE(Valid(InputType::Move));
    // Holding is enough: the slot fills in the first frame of the press, whereas the strategy
    // preset waits for the release.
    Device::InjectKey(KeyCode::G, true);
    Fill(InputPreset::RPG);
    const auto& slot = manager_->GetInput(InputType::WaypointPos);
    ASSERT_TRUE(slot.Valid);
    EXPECT_NEAR(std::get<Vector3>(slot.Value).y, 0.1f, 1e-3f);
}

TEST_F(PointerPresets, StrategyPansOnlyAfterTheButtonIsHeldAMoment) {
    // Without smoothing, the first valid pan already equals the pointer position.
    manager_->FilterInput = false;
    Device::InjectMouseMove(40, 30);
    Device::InjectKey(KeyCode::P, true);
    // Three such frames add up to 0.012 s, less than one default frame of about 0.0167 s, so the
    // default step would be too coarse to show the wait.
    constexpr double dt = 0.004;  // three frames to pass the click time
    Fill(InputPreset::RTS, dt);
    EXPECT_FALSE(Valid(InputType::Pan));
    Fill(InputPreset::RTS, dt);
    EXPECT_FALSE(Valid(InputType::Pan));
    Fill(InputPreset::RTS, dt);
    ASSERT_TRUE(Valid(InputType::Pan));
    EXPECT_NEAR(V2(InputType::Pan).x, 40, 1e-3f);
    // Letting go starts the wait again.
    Device::InjectKey(KeyCode::P, false);
    // The preset needs one frame with the button up. Releasing and pressing again without it would
    // look like one unbroken hold.
    Fill(InputPreset::RTS, dt);
    Device::InjectKey(KeyCode::P, true);
    Fill(InputPreset::RTS, dt);
    EXPECT_FALSE(Valid(InputType::Pan));
}

TEST_F(PointerPresets, StrategySetsAWaypointWhereTheButtonIsReleased) {
    FloorUnderTheCamera();
    // Holding alone must not place a waypoint, so this frame expects an empty slot.
    Device::InjectKey(KeyCode::G, true);
    Fill(InputPreset::RTS);
    EXPECT_FALSE(Valid(InputType::WaypointPos));
    Device::InjectKey(KeyCode::G, false);
    Fill(InputPreset::RTS);
    const auto& slot = manager_->GetInput(InputType::WaypointPos);
    ASSERT_TRUE(slot.Valid);
    EXPECT_NEAR(std::get<Vector3>(slot.Value).y, 0.1f, 1e-3f);
    // Released over nothing: no waypoint.
    engine::GameObject::Find("Floor")->SetActive(false);
    // The same press and release with the floor switched off. It also shows that the earlier
    // waypoint does not linger in the slot.
    Device::InjectKey(KeyCode::G, true);
    Fill(InputPreset::RTS);
    Device::InjectKey(KeyCode::G, false);
    Fill(InputPreset::RTS);
    EXPECT_FALSE(Valid(InputType::WaypointPos));
}
