/*
 * Plays touches on sticks, look pads and a steering wheel and reads the results back as virtual
 * axes and buttons. A test builds its widget on an inactive object, wires it, activates it and
 * runs a frame; after that each Press, Move or Lift, given a finger number and a screen position,
 * is followed by a frame so that the widget can react. Axis names are shared by the widgets that
 * use them, so they are wiped before and after a test.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/input/VirtualInput.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/UITestFixture.h"
#include "game/input/TouchWidgets.h"
#include "game/platform/SDKManager.h"
#include "game/platform/ZintuSDK/DesktopSdkStandIn.h"
#include "support/ProcessReset.h"

namespace {

using engine::GameObject;
using engine::VirtualInput;
using namespace Game::Character::Input;

class TouchWidgetTest : public uitest::UITest {
protected:
    void SetUp() override {
        testsupport::ResetProcessState();
        VirtualInput::ResetAll();
        UITest::SetUp();
        // Made after the base fixture is up, and shared by the widgets of the test as their
        // parent.
        canvas_ = MakeCanvas("Canvas");
    }
    void TearDown() override {
        // The scene goes down first and the shared input after it, so nothing a widget does on its
        // way out reaches the next test.
        UITest::TearDown();
        VirtualInput::ResetAll();
        testsupport::ResetProcessState();
    }
    // A square image centred on (x, y), pivot at its centre.
    GameObject* Square(const char* name, GameObject* parent, float x, float y, float side) {
        // MakeImage takes a corner, so half the side is subtracted. The next step moves the pivot
        // to the centre and adds the half back to the anchored position, so the image stays put:
        // with side 80 at x = 150 the corner is at 110 and the pivot at 150.
        GameObject* go = MakeImage(name, parent, x - side / 2, y - side / 2, side, side);
        engine::RectTransform* rt = engine::RectTransform::Of(go);
        rt->Set({0, 0}, {0, 0}, {0.5f, 0.5f}, rt->AnchoredPosition() + engine::Vector2(side / 2, side / 2), {side, side});
        return go;
    }
    // A stick area with a base and thumb centred on (x, y).
    template <class W>
    W* Stick(const char* name, float x, float y, float area) {
        // The area takes the touches; base and thumb only show the state. The object is returned
        // inactive, so the caller can still set options before the widget starts.
        GameObject* go = Square(name, canvas_, x, y, area);
        go->SetActive(false);
        W* w = go->AddComponent<W>();
        w->Base = Square("Base", go, x, y, 80);
        w->Thumb = Square("Thumb", go, x, y, 40);
        return w;
    }
    static engine::Vector3 Centre(const engine::Handle<GameObject>& go) {
        const engine::Rect r = Bounds(go.Get());
        return {r.Center().x, r.Center().y, 0};
    }
    GameObject* canvas_ = nullptr;
};

TEST_F(TouchWidgetTest, StickReportsTheShapedDeflectionAndTheMovePoint) {
    Game::ZintuSDK::DesktopSdkStandIn native;
    GameObject* sdkObject = GameObject::Create("SDKManager");
    sdkObject->SetActive(false);
    // The manager is configured while its object is off. The stick's first use is then recorded as
    // a number in the preferences, read below as 0 before the touch and 1 after it.
    sdkObject->AddComponent<Game::GlobalComponent::SDKManager>()->ShowADS = true;
    sdkObject->SetActive(true);

    auto* stick = Stick<Joystick>("Move", 150, 150, 250);
    stick->StaticPosition = true;
    stick->GetGameObject()->SetActive(true);
    Frame();
    ASSERT_TRUE(VirtualInput::AxisExists("Horizontal"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("QOR_SDK_RECORED_KEY_V1MOVE", 0), 0);

    Press(0, 150, 150);
    Frame();
    Move(0, 200, 150);
    Frame();
    // 50 pixels from the base, with 100 as full deflection, give 0.5.
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("QOR_SDK_RECORED_KEY_V1MOVE", 0), 1);
    // Far past the rim: each axis is clamped on its own, the thumb stays on the rim.
    Move(0, 400, 400);
    Frame();
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 1.0f);
    EXPECT_NEAR((Centre(stick->Thumb) - Centre(stick->Base)).Magnitude(), 100.0f, 0.01f);

    Lift(0, 400, 400);
    Frame();
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f);
    EXPECT_NEAR(Centre(stick->Thumb).x, 150.0f, 0.01f);

    // A curve shapes the magnitude and keeps the sign.
    stick->InputModefaer = engine::AnimationCurve({{0, 0, 0, 0}, {1, 1, 2, 2}});
    Press(0, 150, 150);
    Frame();
    Move(0, 100, 150);
    Frame();
    // The finger is 50 pixels to the left, a raw -0.5. The curve is asked for +0.5 and the sign is
    // put back afterwards.
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), -stick->InputModefaer.Evaluate(0.5f));
    Lift(0, 100, 150);
    Frame();
}

TEST_F(TouchWidgetTest, FloatingStickMovesUnderTheFingerAndOneAxisStickLeavesTheOther) {
    auto* stick = Stick<Joystick>("Move", 150, 150, 250);
    // StaticPosition is left unset here, so the stick floats. The unused vertical axis is not even
    // registered.
    stick->axesToUse = AxisOption::OnlyHorizontal;
    stick->GetGameObject()->SetActive(true);
    Frame();
    EXPECT_FALSE(VirtualInput::AxisExists("Vertical"));
    Press(0, 120, 180);
    Frame();
    EXPECT_NEAR(Centre(stick->Base).x, 120.0f, 0.01f);  // placed under the finger
    Move(0, 145, 250);
    Frame();
    // Measured from where the base was placed, not from its home: 145 - 120 = 25 pixels, so 0.25.
    // The 70 pixels of vertical movement are ignored and the thumb keeps its height of 180.
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.25f);
    EXPECT_FALSE(VirtualInput::AxisExists("Vertical"));
    EXPECT_NEAR(Centre(stick->Thumb).y, 180.0f, 0.01f);
    Lift(0, 145, 250);
    Frame();
    EXPECT_NEAR(Centre(stick->Base).x, 150.0f, 0.01f);  // back home
}

TEST_F(TouchWidgetTest, SharedNamesStayWhileAnyHolderHoldsThem) {
    auto* a = Stick<Joystick>("A", 150, 150, 200);
    auto* b = Stick<Joystick>("B", 600, 150, 200);
    // A third holder of "Horizontal" through its default name, of a different widget type, so the
    // count has to span types.
    auto* third = GameObject::Create("Axis")->AddComponent<JoyPad>();
    a->GetGameObject()->SetActive(true);
    b->GetGameObject()->SetActive(true);
    Frame();
    b->TestKey({0.5f, -0.25f});
    a->SetEnabled(false);  // resets the shared axes and gives back only its own hold
    ASSERT_TRUE(VirtualInput::AxisExists("Horizontal"));
    // Disabling one stick zeroed the shared axis, but the other still holds it and can write again
    // at once.
    b->TestKey({0.5f, -0.25f});
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.5f);
    a->SetEnabled(false);  // a second disable gives nothing back twice
    EXPECT_TRUE(VirtualInput::AxisExists("Horizontal"));
    third->SetEnabled(false);
    b->SetEnabled(false);
    // Only the last release removes the name. Reading a missing axis gives zero and does not fail.
    EXPECT_FALSE(VirtualInput::AxisExists("Horizontal"));
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f);
}

TEST_F(TouchWidgetTest, JoyPadDeadZoneIsRescaledToFullDeflection) {
    // Values on a scale of 100. Beyond the dead zone the rest is stretched back to the full range:
    // 60 with limit 0.2 gives (0.6 - 0.2) / 0.8 = 0.5, so 50. The zone's edge itself gives 0,
    // values past the range clamp to 100, and a limit of 1 or below 0 gives 0.
    struct Case {
        float s, limit, want;
    } cases[] = {{10, 0.2f, 0}, {20, 0.2f, 0}, {-20, 0.2f, 0}, {60, 0.2f, 50}, {-60, 0.2f, -50},
                 {100, 0.2f, 100}, {250, 0.2f, 100}, {40, 0, 40}, {40, 1, 0}, {40, -0.1f, 0}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(JoyPad::ClampTwoSided(c.s, 100, c.limit), c.want) << c.s << " " << c.limit;
    // A range of zero gives zero and no division by it.
    EXPECT_FLOAT_EQ(JoyPad::ClampTwoSided(40, 0, 0.2f), 0.0f);

    auto* pad = Stick<JoyPad>("Aim", 400, 300, 300);
    pad->UsePad = false;
    pad->JoySensitivityLimit = 0.2f;
    pad->GetGameObject()->SetActive(true);
    Frame();
    Press(0, 400, 300);
    Frame();
    // The offsets are 15, 20, 60, 100 and 250 pixels from the press, with a dead zone of 20, so
    // the steps repeat the table's cases through real touches.
    for (auto [x, want] : {std::pair{415.0f, 0.0f}, {420.0f, 0.0f}, {460.0f, 0.5f}, {500.0f, 1.0f}, {650.0f, 1.0f}}) {
        Move(0, x, 300);
        Frames(2);
        EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), want) << x;
    }
    // The base was dragged along behind the finger.
    EXPECT_NEAR(Centre(pad->Base).x, 550.0f, 0.01f);
    Lift(0, 650, 300);
    Frame();
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f);
    EXPECT_NEAR(Centre(pad->Base).x, 400.0f, 0.01f);
}

TEST_F(TouchWidgetTest, LookPadReportsMotionNotDistance) {
    GameObject* area = MakeImage("Look", canvas_, 400, 0, 400, 600);
    area->SetActive(false);
    area->AddComponent<TouchPad>()->HorizontalAxisName = "Horizontal_R";
    area->SetActive(true);
    Frame();
    Press(0, 500, 300);
    Frame();
    Move(0, 580, 300);
    Frame();
    // The 80 pixels are divided by 800, not by the pad's own width of 400.
    EXPECT_NEAR(VirtualInput::GetAxis("Horizontal_R"), 80.0f / 800.0f, 1e-6f);
    // The finger is still 80 pixels from its start, where a stick would stay deflected. The pad
    // reports only movement since the last frame, so it falls back to zero.
    Frames(3);  // held still, far from where it went down
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal_R"), 0.0f);
    Lift(0, 580, 300);
    Frame();
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal_R"), 0.0f);
}

TEST_F(TouchWidgetTest, TouchingTheLookAreaHoldsAimAndFireUntilLiftOrFocusLoss) {
    GameObject* area = MakeImage("Look", canvas_, 400, 0, 400, 600);
    area->SetActive(false);
    auto* look = area->AddComponent<TouchPad>();
    GameObject* aim = Square("AimPad", area, 600, 300, 160);
    auto* pad = aim->AddComponent<JoyPad>();
    pad->Base = Square("Base", aim, 600, 300, 80);
    pad->Thumb = Square("Thumb", aim, 600, 300, 40);
    // The aim pad starts disabled and the look pad enabled; the switcher swaps the two while a
    // finger is down.
    pad->SetEnabled(false);
    area->AddComponent<ButtonHandler>();
    auto* switcher = area->AddComponent<LookControlsSwitcher>();
    switcher->TouchPad = look;
    switcher->JoyPad = pad;
    area->SetActive(true);
    Frame();
    EXPECT_FALSE(VirtualInput::GetButton("Fire"));

    // This point lies outside the aim square, which spans 520 to 680 across and 220 to 380 up, so
    // the look area itself takes the touch.
    Press(0, 700, 200);
    Frame();
    EXPECT_TRUE(VirtualInput::GetButton("Aim"));
    EXPECT_TRUE(VirtualInput::GetButton("Fire"));
    EXPECT_FALSE(look->Enabled());
    EXPECT_TRUE(pad->Enabled());
    Lift(0, 700, 200);
    Frame();
    EXPECT_FALSE(VirtualInput::GetButton("Aim"));
    EXPECT_FALSE(VirtualInput::GetButton("Fire"));
    EXPECT_TRUE(look->Enabled());
    EXPECT_FALSE(pad->Enabled());

    Press(1, 700, 200);
    Frame();
    ASSERT_TRUE(VirtualInput::GetButton("Fire"));
    // The finger is still down here, so the release has to come from losing focus and not from a
    // lift.
    engine_->ApplicationFocus(false);
    Frame();
    EXPECT_FALSE(VirtualInput::GetButton("Aim"));
    EXPECT_FALSE(VirtualInput::GetButton("Fire"));
    Lift(1, 700, 200);
    Frame();
}

TEST_F(TouchWidgetTest, LookSwitcherWithoutPartnersDisablesItself) {
    GameObject* area = MakeImage("Look", canvas_, 400, 0, 400, 600);
    // Neither TouchPad nor JoyPad is assigned. The switcher has turned itself off by the end of
    // the frame, so the press below never registers "Fire".
    auto* switcher = area->AddComponent<LookControlsSwitcher>();
    Frame();
    EXPECT_FALSE(switcher->Enabled());
    Press(0, 700, 200);
    Frame();
    EXPECT_FALSE(VirtualInput::ButtonExists("Fire"));
}

TEST_F(TouchWidgetTest, WheelClampsItsTurnAndDecaysAfterRelease) {
    GameObject* go = Square("Wheel", canvas_, 200, 300, 240);
    go->SetActive(false);
    auto* wheel = go->AddComponent<Wheel>();
    GameObject* image = Square("WheelImage", go, 200, 300, 200);
    wheel->WheelImage = image;
    go->SetActive(true);
    Frame();
    ASSERT_TRUE(VirtualInput::AxisExists("Horizontal"));

    // Two full turns counter-clockwise around the hub, in steps of 20 degrees.
    Press(0, 300, 300);
    Frame();
    for (int i = 1; i <= 36; ++i) {
        const float a = float(i) * 20.0f * engine::Mathf::Deg2Rad;
        Move(0, 200 + 100 * std::cos(a), 300 + 100 * std::sin(a));
        Frame();
        // Steps across the arctangent's wrap are dropped, so half a turn reads a little short.
        if (i == 9) {
            EXPECT_GT(wheel->CurrentAngle(), 100.0f);
        }
    }
    // 36 steps of 20 degrees make 720. Even without the step lost at the wrap in each turn, the
    // sum is far above 540, so this is the limit at work.
    EXPECT_FLOAT_EQ(wheel->CurrentAngle(), 540.0f);
    // Turned to the left: full left steer.
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), -1.0f);
    Lift(0, 300, 300);
    Frame();
    // Taken one frame after the lift, so the decay is measured between two released states. Values
    // are negative, so "greater" below means closer to centre.
    const float released = VirtualInput::GetAxis("Horizontal");
    for (int i = 0; i < 10; ++i) engine_->Step(0.02);
    const float later = VirtualInput::GetAxis("Horizontal");
    EXPECT_GT(later, released);
    EXPECT_LT(later, 0.0f);
    // Each physics step keeps 1 - step x smoothness of the turn: about ten steps' worth here.
    EXPECT_NEAR(std::log(later / released) / std::log(1.0f - 0.02f), 10.0f, 1.01f);
    // Switching the object off gives the axis back, as disabling a stick does.
    go->SetActive(false);
    EXPECT_FALSE(VirtualInput::AxisExists("Horizontal"));
}

}  // namespace
