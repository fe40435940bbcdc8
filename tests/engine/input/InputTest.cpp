/*
 * Checks the input state that game code polls: keys, mouse, named axes and buttons, typed text,
 * and the settings that go with them. Inject calls only queue events; BeginFrame applies them,
 * works out presses, releases and deltas, and advances the smoothed axes by the time it is given.
 * A test therefore injects, runs a frame and then reads. All of this is static state shared by the
 * whole process, so the fixture resets it before and after each test.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include "engine/input/Cursor.h"
#include "engine/input/Screen.h"
#include "engine/platform/Log.h"

namespace {

using engine::Cursor;
using engine::CursorLockMode;
using engine::Input;
using engine::InputAxis;
using engine::InputAxisTable;
using engine::KeyCode;
using engine::LogCapture;
using engine::LogType;
using engine::Screen;

// A long frame of 0.1 s makes the smoothed axes move in steps large enough to work out by hand.
constexpr float kFrame = 0.1f;

struct InputTest : ::testing::Test {
    void SetUp() override { Input::ResetAll(); }
    void TearDown() override { Input::ResetAll(); }
    static void Frame(float dt = kFrame) { Input::BeginFrame(dt); }
};

TEST_F(InputTest, KeyDownHeldAndUpAcrossFrames) {
    Input::InjectKey(KeyCode::W, true);
    EXPECT_FALSE(Input::GetKey(KeyCode::W)) << "queued events wait for the frame";
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::AnyKeyDown());
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::AnyKey());
    EXPECT_FALSE(Input::AnyKeyDown());

    Input::InjectKey(KeyCode::W, true);  // a repeat is no new press
    Input::InjectKey(KeyCode::W, false);
    // The release is still queued, so the key reads as held until the next frame.
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::AnyKey());
}

// Comparing the held state at the start and end of a frame would miss a click this short; both
// edges have to be recorded as the events are applied.
TEST_F(InputTest, PressAndReleaseInOneFrameAreBothSeen) {
    Input::InjectMouseButton(1, true);
    Input::InjectMouseButton(1, false);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::GetMouseButton(1));
    // Mouse buttons can also be read as key codes.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Mouse1));
}

TEST_F(InputTest, MousePositionDeltaAndScroll) {
    Input::InjectMouseMove(10.0f, 20.0f);
    Frame();
    EXPECT_FLOAT_EQ(Input::MousePosition().x, 10.0f);
    EXPECT_FLOAT_EQ(Input::MousePosition().y, 20.0f);

    // Both moves fall in one frame, so the delta spans them: x from 10 to 15 is 5, y from 20 to 18
    // is -2. The mouse axes scale by 0.1, giving 0.5 and -0.2, and the scroll of 2 gives 0.2.
    Input::InjectMouseMove(12.0f, 19.0f);
    Input::InjectMouseMove(15.0f, 18.0f);
    Input::InjectScroll(0.0f, 2.0f);
    Frame();
    EXPECT_FLOAT_EQ(Input::MouseDelta().x, 5.0f);
    EXPECT_FLOAT_EQ(Input::MouseDelta().y, -2.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), -0.2f);
    EXPECT_FLOAT_EQ(Input::MouseScrollDelta().y, 2.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);

    Input::InjectMouseDelta(-30.0f, 0.0f);  // locked cursor: motion without moving
    Frame();
    // -30 * 0.1 = -3: mouse axes aren't limited to -1..1 as key axes are.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), -3.0f);
    EXPECT_FLOAT_EQ(Input::MousePosition().x, 15.0f);
    EXPECT_FLOAT_EQ(Input::MouseScrollDelta().y, 0.0f);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
}

TEST_F(InputTest, KeyboardAxisSmoothsToOneAndBackWhileRawIsImmediate) {
    Input::InjectKey(KeyCode::D, true);
    // The axis climbs at 3 per second, so 0.3 per 0.1 s frame; the fourth step would give 1.2 and
    // is held at 1. The way down uses the same rate and stops at 0 instead of going from 0.1 to
    // -0.2. The steps add up rounding errors, hence the tolerance.
    const float rising[] = {0.3f, 0.6f, 0.9f, 1.0f, 1.0f};
    for (float expected : rising) {
        Frame();
        EXPECT_NEAR(Input::GetAxis("Horizontal"), expected, 1e-5f);
        EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    }
    Input::InjectKey(KeyCode::D, false);
    const float falling[] = {0.7f, 0.4f, 0.1f, 0.0f};
    for (float expected : falling) {
        Frame();
        EXPECT_NEAR(Input::GetAxis("Horizontal"), expected, 1e-5f);
        EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    }
}

TEST_F(InputTest, OppositeKeysCancelAndReversingSnapsThroughZero) {
    struct Case {
        KeyCode negative;
        KeyCode positive;
        const char* axis;
    };
    const Case cases[] = {
        {KeyCode::A, KeyCode::D, "Horizontal"},
        {KeyCode::LeftArrow, KeyCode::D, "Horizontal"},  // primary and alternate keys mix
        {KeyCode::S, KeyCode::UpArrow, "Vertical"},
    };
    for (const Case& c : cases) {
        // Start each case with no key held and the axis at 0, or the keys of the case before would
        // mix in.
        Input::ResetAll();
        Input::InjectKey(c.negative, true);
        Input::InjectKey(c.positive, true);
        Frame();
        EXPECT_FLOAT_EQ(Input::GetAxisRaw(c.axis), 0.0f) << c.axis;
        EXPECT_FLOAT_EQ(Input::GetAxis(c.axis), 0.0f) << c.axis;
    }

    Input::ResetAll();
    Input::InjectKey(KeyCode::W, true);
    // Four frames at 0.3 each are enough to reach the limit of 1.
    for (int i = 0; i < 4; ++i) Frame();
    ASSERT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
    Input::InjectKey(KeyCode::W, false);
    Input::InjectKey(KeyCode::S, true);
    Frame();
    // Reversing drops the old value to 0 first and then takes one step of 0.3 the other way.
    // Without that the axis would still read 0.7, and the player would drift forwards for several
    // frames after turning back.
    EXPECT_NEAR(Input::GetAxis("Vertical"), -0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), -1.0f);
}

TEST_F(InputTest, NamedButtonsFollowTheirKeys) {
    struct Case {
        const char* button;
        KeyCode key;
    };
    // "Fire1" appears twice because either of its keys alone has to work it.
    const Case cases[] = {
        {"Fire1", KeyCode::Mouse0}, {"Fire1", KeyCode::LeftControl}, {"Jump", KeyCode::Space},
        {"Submit", KeyCode::Return}, {"Cancel", KeyCode::Escape},
    };
    for (const Case& c : cases) {
        Input::ResetAll();
        Input::InjectKey(c.key, true);
        Frame();
        EXPECT_TRUE(Input::GetButtonDown(c.button)) << c.button;
        EXPECT_TRUE(Input::GetButton(c.button)) << c.button;
        Frame();
        EXPECT_FALSE(Input::GetButtonDown(c.button)) << c.button;
        EXPECT_TRUE(Input::GetButton(c.button)) << c.button;
        Input::InjectKey(c.key, false);
        Frame();
        EXPECT_TRUE(Input::GetButtonUp(c.button)) << c.button;
        EXPECT_FALSE(Input::GetButton(c.button)) << c.button;
    }
    EXPECT_FALSE(Input::GetButton("Jump"));
}

// The axis and the button lookup share one record of unknown names, so a name read every frame
// doesn't flood the log.
TEST_F(InputTest, UnknownAxisReadsZeroAndIsReportedOnce) {
    LogCapture log;
    EXPECT_FLOAT_EQ(Input::GetAxis("Throttle"), 0.0f);
    EXPECT_FALSE(Input::GetButton("Throttle"));
    EXPECT_EQ(log.Count(LogType::Error, "'Throttle'"), 1);
}

TEST_F(InputTest, AxisTableCanBeReplaced) {
    InputAxisTable table;
    InputAxis throttle;
    throttle.name = "Throttle";
    throttle.negative = KeyCode::Alpha1;
    throttle.positive = KeyCode::Alpha2;
    // 10 per second over a 0.1 s frame is a full 1 in a single step; invert then turns the
    // positive key's value into -1.
    throttle.sensitivity = 10.0f;
    throttle.invert = true;
    table.Add(throttle);
    Input::SetAxisTable(table);
    EXPECT_TRUE(Input::AxisTable().Contains("Throttle"));

    Input::InjectKey(KeyCode::Alpha2, true);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Throttle"), -1.0f);

    // The new table replaces the default one and isn't merged with it, so "Horizontal" is now an
    // unknown name: it reads 0 and is reported.
    LogCapture log;
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(log.Count(LogType::Error, "Horizontal"), 1);
}

// Pieces of text that arrive in the same frame are joined in order, and the next frame starts
// empty.
TEST_F(InputTest, TypedTextLastsOneFrame) {
    Input::InjectText("你");
    Input::InjectText("好");
    EXPECT_EQ(Input::InputString(), "");
    Frame();
    EXPECT_EQ(Input::InputString(), "你好");
    Frame();
    EXPECT_EQ(Input::InputString(), "");
}

TEST_F(InputTest, BadInputIsLoggedAndIgnored) {
    LogCapture log;
    Input::InjectKey(static_cast<KeyCode>(9999), true);
    Input::InjectKey(KeyCode::None, true);
    Input::InjectMouseButton(5, true);
    Input::InjectTouch(-1, engine::TouchPhase::Began, 0.0f, 0.0f);
    Input::BeginFrame(-1.0f);
    EXPECT_FALSE(Input::GetMouseButton(7));
    // One error each for the four injected events, the negative frame time and the read of button
    // 7.
    EXPECT_EQ(log.Count(LogType::Error), 6);
    EXPECT_FALSE(Input::AnyKey());
    EXPECT_EQ(Input::TouchCount(), 0);
    // A frame with a bad time still counts as a frame.
    EXPECT_EQ(Input::FrameCount(), 1);
}

TEST_F(InputTest, ResetAllRestoresScreenCursorAndSettings) {
    // Every setting is moved off its default first, so that the checks after ResetAll can't pass
    // by accident.
    Screen::SetSize(800, 600);
    Screen::SetDpi(326.0f);
    Cursor::SetLockState(CursorLockMode::Locked);
    Cursor::SetVisible(false);
    Input::SetTouchSupported(true);
    Input::SetMouseAsTouch(false);
    EXPECT_EQ(Screen::Width(), 800);
    {
        LogCapture log;
        // A size with a zero side is refused as a whole, and the old 800 stays.
        Screen::SetSize(0, 600);
        EXPECT_EQ(log.Count(LogType::Error), 1);
        EXPECT_EQ(Screen::Width(), 800);
    }
    Input::ResetAll();
    EXPECT_EQ(Screen::Width(), 1280);
    EXPECT_EQ(Screen::Height(), 720);
    EXPECT_FLOAT_EQ(Screen::Dpi(), 96.0f);
    EXPECT_EQ(Cursor::LockState(), CursorLockMode::None);
    EXPECT_TRUE(Cursor::Visible());
    EXPECT_FALSE(Input::TouchSupported());
    EXPECT_TRUE(Input::MouseAsTouch());
    EXPECT_EQ(Input::FrameCount(), 0);
}

// Code 0 is left out, since the name "None" must not come back for a real key. Every other code
// needs a name of its own: if two shared one, the lookup by name could return only one of them and
// the other would fail.
TEST(KeyCodeTest, NamesRoundTripForEveryCode) {
    for (int32_t i = 1; i < engine::kKeyCodeCount; ++i) {
        const auto key = static_cast<KeyCode>(i);
        const std::string_view name = engine::KeyCodeName(key);
        EXPECT_NE(name, "None") << i;
        EXPECT_EQ(engine::KeyCodeFromName(name), key) << name;
    }
    EXPECT_EQ(engine::KeyCodeName(KeyCode::LeftShift), "LeftShift");
    // Lookup by name ignores case. Unknown names give None, and codes out of range give "None", so
    // neither direction needs a check beforehand.
    EXPECT_EQ(engine::KeyCodeFromName("leftshift"), KeyCode::LeftShift);
    EXPECT_EQ(engine::KeyCodeFromName("Mouse9"), KeyCode::None);
    EXPECT_EQ(engine::KeyCodeName(static_cast<KeyCode>(-3)), "None");
}

}  // namespace
