/*
 * Sets virtual axes and buttons by name, runs GameUpdate on an InputManager and reads the typed
 * slots back, for the third-person and custom presets. Slots change in GameUpdate, so a test sets
 * its axes first and updates before it reads. Two tests go below the slots: one feeds the sample
 * filter directly, the other casts a screen point into a scene built with the camera fixture.
 */
#include <gtest/gtest.h>

#include "engine/input/Cursor.h"
#include "engine/input/Screen.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/BoxCollider.h"
#include "game/camera/CameraRig.h"
#include "game/camera/IgnoreCollision.h"
#include "game/input/CustomInput.h"
#include "game/input/FPSInput.h"
#include "game/input/InputFilter.h"
#include "game/input/InputManager.h"
#include "game/input/ThirdPersonInput.h"
#include "tests/game/camera/CameraTestFixture.h"

using namespace Game::Character::Input;
using engine::Vector2;
using engine::VirtualInput;

namespace {

class InputSlots : public cameratest::CameraTest {
protected:
    // Adds the presets before the manager, so they are already on the object when it arrives;
    // third person is current at the start. Without withCustom there is no CustomInput for a
    // switch to find.
    InputManager* Manager(bool withCustom) {
        auto* go = engine::GameObject::Create("CameraInput");
        go->AddComponent<ThirdPersonInput>();
        go->AddComponent<FPSInput>();
        if (withCustom) go->AddComponent<CustomInput>();
        return go->AddComponent<InputManager>();
    }
    // Registers a name on its first use only, so a test can call it again just to change the
    // value.
    static void Axis(const char* name, float v) {
        if (!VirtualInput::AxisExists(name)) VirtualInput::RegisterVirtualAxis(name);
        VirtualInput::SetAxis(name, v);
    }
    // The button is never released here, so it stays held through all later updates of the test.
    static void Hold(const char* name) {
        if (!VirtualInput::ButtonExists(name)) VirtualInput::RegisterVirtualButton(name);
        VirtualInput::SetButtonDown(name);
    }
};

}  // namespace

TEST_F(InputSlots, ThirdPersonPresetFillsEverySlotFromNamedAxesAndButtons) {
    InputManager* m = Manager(false);
    Axis("Horizontal_R", 0.5f);
    Axis("Vertical_R", -0.25f);
    Axis("Horizontal", 1);
    Axis("Vertical", 0);
    // Pairs each button name with the slot it feeds. Two names differ from their slots: "Jab"
    // fills MeleeArm and "Cross" fills MeleeFoot.
    const struct {
        const char* button;
        InputType slot;
    } buttons[] = {{"Aim", InputType::Aim},         {"Fire", InputType::Fire},
                   {"Crouch", InputType::Crouch},   {"Walk", InputType::Walk},
                   {"Jump", InputType::Jump},       {"Sprint", InputType::Sprint},
                   {"Jab", InputType::MeleeArm},    {"Cross", InputType::MeleeFoot},
                   {"ShootRope", InputType::ShootRope}, {"Fly", InputType::Fly},
                   {"Action", InputType::Action},   {"Reset", InputType::Reset}};
    for (const auto& b : buttons) Hold(b.button);
    for (int i = 0; i < 9; ++i) m->GameUpdate();
    // The default passed in is zero, so the non-zero values below can only come from a filled
    // slot.
    const Vector2 rot = m->GetInput(InputType::Rotate, Vector2());
    EXPECT_FLOAT_EQ(rot.x, 0.5f);
    EXPECT_FLOAT_EQ(rot.y, -0.25f);
    // Nine equal samples fill every weighted place of the pad filter.
    EXPECT_NEAR(m->GetInput(InputType::Move, Vector2()).x, 1.0f, 1e-5f);
    for (const auto& b : buttons) EXPECT_TRUE(m->GetInput(b.slot, false)) << b.button;
    EXPECT_FALSE(m->GetInput(InputType::Die).Valid);
    EXPECT_FALSE(m->GetInput(InputType::Zoom).Valid);

    // Disabled Character slots read as their defaults; camera slots still arrive.
    m->EnableInputGroup(InputGroup::Character, false);
    m->GameUpdate();
    for (const auto& b : buttons) {
        // Relies on the numeric order of InputType: slots from Fire upwards are the ones the
        // Character group cuts off. Aim lies below and must still arrive, as checked after the
        // loop. Reordering the enum would change what this tests.
        if (static_cast<int>(b.slot) >= static_cast<int>(InputType::Fire)) {
            EXPECT_FALSE(m->GetInput(b.slot, false)) << b.button;
        }
    }
    EXPECT_TRUE(m->GetInput(InputType::Aim, false));
    EXPECT_TRUE(m->GetInput(InputType::Move).Valid);
}

TEST_F(InputSlots, LockedCursorTakesMouseLookOnlyWhileTheStickIsIdle) {
    InputManager* m = Manager(false);
    Axis("Mouse X", 3);
    Axis("Mouse Y", 4);
    Axis("Horizontal_R", 0);
    engine::Cursor::SetLockState(engine::CursorLockMode::Locked);
    m->GameUpdate();
    EXPECT_FLOAT_EQ(m->GetInput(InputType::Rotate, Vector2()).x, 3);
    // The smallest deflection tried, 0.01, already beats the mouse's 3, so the stick has no dead
    // zone of that size here.
    Axis("Horizontal_R", 0.01f);
    m->GameUpdate();
    EXPECT_FLOAT_EQ(m->GetInput(InputType::Rotate, Vector2()).x, 0.01f);
    // The cursor lock is static state and would otherwise carry over into the next test.
    engine::Cursor::Reset();
}

TEST_F(InputSlots, PresetSwitchingAndTheFedCustomPreset) {
    InputManager* m = Manager(false);
    m->SetInputPreset(InputPreset::Custom);  // no such component: nothing changes
    EXPECT_EQ(m->GetInputPresetCurrent()->PresetType(), InputPreset::ThirdPerson);
    m->SetInputPreset(InputPreset::FPS);
    EXPECT_EQ(m->GetInputPresetCurrent()->PresetType(), InputPreset::FPS);

    InputManager* withCustom = Manager(true);  // the newest manager is the instance
    ASSERT_EQ(InputManager::Instance(), withCustom);
    withCustom->SetInputPreset(InputPreset::Custom);
    // Values fed into the custom preset are expected even with all groups switched off, unlike the
    // third-person buttons above.
    withCustom->EnableInputGroup(InputGroup::All, false);
    // The cast is unchecked and holds only because the switch to Custom found its component.
    auto* custom = static_cast<CustomInput*>(withCustom->GetInputPresetCurrent());
    custom->OnJump(true);
    custom->OnZoom(2.5f);
    // Fed once but read after three updates: the preset keeps its values until it is fed again.
    for (int i = 0; i < 3; ++i) withCustom->GameUpdate();
    EXPECT_TRUE(withCustom->GetInput(InputType::Jump, false));
    EXPECT_FLOAT_EQ(std::get<float>(withCustom->GetInput(InputType::Zoom).Value), 2.5f);
}

TEST(InputFilters, WeightedAverageIgnoresTheOldestSample) {
    // Ten places, filled by one outlier and nine equal samples. A plain mean would give x = (100 +
    // 18) / 10 = 11.8; the expected 2 shows that the oldest sample carries no weight.
    InputFilter f(10, 0.5f);
    f.AddSample(Vector2(100, 100));
    for (int i = 0; i < 9; ++i) f.AddSample(Vector2(2, -1));
    EXPECT_NEAR(f.GetValue().x, 2, 1e-5f);
    EXPECT_NEAR(f.GetValue().y, -1, 1e-5f);
    // Reset replaces the history but not the value already worked out. One further sample then
    // gives 7 with no trace of the 2.
    f.Reset(Vector2(7, 7));
    EXPECT_NEAR(f.GetValue().x, 2, 1e-5f);  // unchanged until the next sample
    f.AddSample(Vector2(7, 7));
    EXPECT_NEAR(f.GetValue().x, 7, 1e-5f);
    // Here 9 is the oldest of three, so the result is (1 + 3) / 2 = 2 and not 13 / 3.
    InputFilter mean(3, 1);
    mean.AddSample(Vector2(9, 0));
    mean.AddSample(Vector2(1, 0));
    mean.AddSample(Vector2(3, 0));
    EXPECT_FLOAT_EQ(mean.GetValue().x, 2);
}

TEST_F(InputSlots, WaypointNeedsABlockingCollider) {
    using namespace Game::Character::Camera;
    CameraRigOptions o;
    o.viewpoint = engine::Vector3(0, 10, 0);
    // The small z offset keeps the view from pointing exactly straight down, where an up vector
    // along y gives no orientation.
    o.lookAt = engine::Vector3(0, 0, 0.01f);
    AddCameraRig(o);
    Frame();
    auto* floor = engine::GameObject::Create("Floor");
    floor->GetTransform()->SetPosition(engine::Vector3(0, 0, 0));
    auto* box = floor->AddComponent<engine::BoxCollider>();
    box->SetSize(engine::Vector3(20, 0.2f, 20));
    box->SetIsTrigger(true);
    // A wall laid flat at height 5, between camera and floor. It carries IgnoreCollision, so the
    // ray has to pass through it in both halves of the test.
    auto* ghost = Wall(engine::Vector3(0, 5, 0), "Ghost");
    ghost->GetTransform()->SetEulerAngles(engine::Vector3(90, 0, 0));
    ghost->AddComponent<IgnoreCollision>();
    // Starts non-zero to show that a miss writes zero into the output and does not leave it
    // untouched.
    engine::Vector3 p(1, 1, 1);
    const engine::Vector2 centre(engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f);
    EXPECT_FALSE(GameInput::FindWaypointPosition(centre, p));
    EXPECT_FLOAT_EQ(p.SqrMagnitude(), 0);
    box->SetIsTrigger(false);
    EXPECT_TRUE(GameInput::FindWaypointPosition(centre, p));
    // The box is 0.2 high and centred at 0, so its top face is at 0.1. A hit on the wall would be
    // near 5.
    EXPECT_NEAR(p.y, 0.1f, 1e-3f);
}
