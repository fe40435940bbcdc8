// SDL events through the desktop back end's translator into Input and the virtual axes,
// as a frame of the engine sees them.
#include <SDL.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/backend/InputModule.h"
#include "engine/backend/SdlInputTranslator.h"
#include "engine/input/Cursor.h"
#include "engine/input/DesktopControls.h"
#include "engine/input/Input.h"
#include "engine/input/KeyBindings.h"
#include "engine/input/Screen.h"
#include "engine/input/VirtualInput.h"
#include "engine/object/Objects.h"
#include "engine/platform/Log.h"

using namespace engine;

namespace {

// What game code read during Update.
struct Reader : Behaviour {
    // Update copies what it reads into these fields, so after Step they hold the values seen
    // during that frame's Update, not those current when the test looks.
    float horizontal = 0, virtualHorizontal = 0, mouseX = 0, virtualMouseX = 0;
    bool jumpDown = false;
    void Update() override {
        horizontal = Input::GetAxisRaw("Horizontal");
        virtualHorizontal = VirtualInput::GetAxis("Horizontal");
        mouseX = Input::GetAxis("Mouse X");
        virtualMouseX = VirtualInput::GetAxis("Mouse X");
        jumpDown = VirtualInput::GetButtonDown("Jump");
    }
};

// Only the scancode is filled in; the keysym's sym stays 0, so the translator has to work from the
// physical key.
SDL_Event Key(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    return e;
}

// x and y are absolute window coordinates with y counted down from the top. xrel and yrel stay 0,
// so any delta the tests see has to come from the change of position.
SDL_Event Motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event Button(int x, int y, bool down, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

class DesktopInput : public ::testing::Test {
protected:
    // Input, DesktopControls and Screen are static state, so they are reset and sized before the
    // engine exists. Window and drawable are both 800x600, which makes one point one pixel: window
    // y turns into 600 - y with no scaling.
    void SetUp() override {
        Input::ResetAll();
        DesktopControls::Reset();
        Screen::SetSize(800, 600);
        translator.SetWindowSize(800, 600, 800, 600);
        engine_ = std::make_unique<Engine>(EngineOptions{true});
        engine_->AddModule(std::make_unique<InputModule>());
        for (const char* a : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"}) VirtualInput::RegisterVirtualAxis(a);
        VirtualInput::RegisterVirtualButton("Jump");
        reader = GameObject::Create("Reader")->AddComponent<Reader>();
    }
    // The engine goes first, while the static input state it works with is still set up; the
    // resets then keep one test's keys and settings out of the next.
    void TearDown() override {
        engine_.reset();
        Input::ResetAll();
        DesktopControls::Reset();
    }
    // One step of 1/60 s. Events translated before it are what Reader::Update sees within it.
    void Frame() { engine_->Step(1.0 / 60.0); }

    std::unique_ptr<Engine> engine_;
    SdlInputTranslator translator;
    Reader* reader = nullptr;
};

// The raw axis jumps to exactly 1 or -1, while the virtual one is checked for its sign only, so
// the test doesn't depend on how fast it ramps.
TEST_F(DesktopInput, KeysDriveTheNamedAndVirtualAxesInTheSameFrame) {
    translator.Translate(Key(SDL_SCANCODE_D, true));
    Frame();
    EXPECT_EQ(reader->horizontal, 1.0f);
    EXPECT_GT(reader->virtualHorizontal, 0.0f);
    // Release and opposite press are translated before one Frame, so the axis must swing from +1
    // to -1 without a frame at 0 between. The virtual axis has to be negative at once too, not
    // still falling from its positive value.
    translator.Translate(Key(SDL_SCANCODE_D, false));
    translator.Translate(Key(SDL_SCANCODE_LEFT, true));
    Frame();
    EXPECT_EQ(reader->horizontal, -1.0f);
    EXPECT_LT(reader->virtualHorizontal, 0.0f);
    translator.Translate(Key(SDL_SCANCODE_SPACE, true));
    Frame();
    // Read after the step, the button is already held, but Reader's Update saw no press in that
    // frame; jumpDown turns true one Frame later.
    EXPECT_TRUE(VirtualInput::GetButton("Jump"));
    Frame();  // virtual presses show in the frame after they are set, as on-screen buttons do
    EXPECT_TRUE(reader->jumpDown);
}

TEST_F(DesktopInput, MouseMotionDrivesMouseXInTheSameFrameWithYUp) {
    translator.Translate(Motion(100, 100));
    Frame();
    EXPECT_EQ(Input::MousePosition().y, 500.0f);  // 100 from the top of a 600-pixel window
    // From (100, 100) to (150, 90) is 50 to the right and 10 up: y becomes 600 - 90 = 510, against
    // 500 before.
    translator.Translate(Motion(150, 90));
    Frame();
    EXPECT_GT(reader->mouseX, 0.0f);
    EXPECT_FLOAT_EQ(reader->virtualMouseX, reader->mouseX);
    EXPECT_FLOAT_EQ(Input::MouseDelta().y, 10.0f);  // moving up the window is +y
    Frame();  // no motion: the device value drops to 0 and is written once
    EXPECT_EQ(reader->virtualMouseX, 0.0f);
}

// The keyboard and mouse may write a virtual axis only when they have something new to say. If an
// idle device wrote its 0 every frame, the stick's 0.7 would be lost in the next step; two frames
// are run so that a late write shows as well.
TEST_F(DesktopInput, IdleDevicesLeaveOnScreenControlValuesAlone) {
    Frame();
    VirtualInput::SetAxis("Horizontal", 0.7f);  // an on-screen stick, held still
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(reader->virtualHorizontal, 0.7f);
}

// A left press is reported twice, as a touch with finger id 0 and as mouse button 0. The window
// point (200, 150) becomes (200, 450), as 600 - 150 = 450.
TEST_F(DesktopInput, TheLeftButtonIsTouchZeroAtThePointer) {
    translator.Translate(Button(200, 150, true));
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    const Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, Vector2(200, 450));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    translator.Translate(Button(200, 150, false));
    Frame();
    // The ended touch can still be read in the frame of the release, so a reader gets to see the
    // Ended phase.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

// The look mode gates only the virtual axis: Input's own "Mouse X" moves with or without the
// button. Press and motion then arrive in the same step, and that motion already counts as
// looking.
TEST_F(DesktopInput, MouseLookCanWaitForTheRightButton) {
    DesktopControls::SetMouseLook(MouseLook::RightButton);
    translator.Translate(Motion(100, 100));
    Frame();
    translator.Translate(Motion(160, 100));
    Frame();
    EXPECT_GT(reader->mouseX, 0.0f);
    EXPECT_EQ(reader->virtualMouseX, 0.0f);
    translator.Translate(Button(160, 100, true, SDL_BUTTON_RIGHT));
    translator.Translate(Motion(220, 100));
    Frame();
    EXPECT_GT(reader->virtualMouseX, 0.0f);
}

// Two entries named "Look" feed one axis, one from keys and one from the mouse. The mouse look
// mode must switch off the mouse entry alone, not the whole name.
TEST_F(DesktopInput, AKeyAxisSharingItsNameWithTheMouseKeepsItsKeysWhileTheMouseDoesNotLook) {
    std::optional<KeyBindings> b = KeyBindings::Parse(R"({"axes": [
        {"name": "Look", "negative": "J", "positive": "L", "gravity": 1000, "sensitivity": 1000},
        {"name": "Look", "mouse": "X", "sensitivity": 0.01}], "mouseLook": "WhenLocked"})");
    ASSERT_TRUE(b.has_value());
    // Parse only builds the bindings; Apply puts them into effect for Input and the desktop
    // controls.
    b->Apply();
    VirtualInput::RegisterVirtualAxis("Look");
    // The mouse gives dx * 0.01, so 30 reads as 0.3 and -20 as -0.2. The key rate of 1000 per
    // second would give about 16.7 in a 1/60 s step, so a held key reaches the limit of 1 in a
    // single frame.
    struct Case {
        bool locked;
        int dx;
        bool keyL;
        float look;
    };
    // Locked, the mouse drives it beside the keys; free, only the keys do.
    for (const Case c : {Case{true, 30, false, 0.3f}, Case{false, 30, false, 0}, Case{false, 30, true, 1},
                         Case{true, -20, false, -0.2f}, Case{true, 0, true, 1}}) {
        SCOPED_TRACE(testing::Message() << c.locked << " " << c.dx << " " << c.keyL);
        Cursor::SetLockState(c.locked ? CursorLockMode::Locked : CursorLockMode::None);
        // The motion goes straight into Input, past the translator, so the case doesn't depend on
        // the translator's relative mode.
        if (c.dx != 0) Input::InjectMouseDelta(float(c.dx), 0);
        translator.Translate(Key(SDL_SCANCODE_L, c.keyL));
        Frame();
        EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Look"), c.look);
        // Let the key go and run a frame, so that the axis is back at 0 before the next case;
        // gravity 1000 covers the whole fall in one step.
        translator.Translate(Key(SDL_SCANCODE_L, false));
        Frame();
    }
    Cursor::Reset();
}

// In relative mode the delta comes from xrel and yrel, and y is flipped here too: -4 in the
// window's direction becomes +4.
TEST_F(DesktopInput, LockedCursorsReportRelativeMotion) {
    translator.SetRelativeMouse(true);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = 12;
    e.motion.yrel = -4;
    translator.Translate(e);
    Frame();
    EXPECT_EQ(Input::MouseDelta(), Vector2(12, 4));
    EXPECT_EQ(Input::MousePosition(), Vector3(0, 0, 0));  // the pointer itself stays
}

// Digits need care: SDL places 0 after 9, so Alpha0 can't be found by counting back from 1.
// AC_BACK, the Android back key, shares Escape, and a key without a counterpart gives None.
TEST(SdlInputTranslator, ScancodesMapByPosition) {
    struct Case {
        SDL_Scancode sc;
        KeyCode key;
    } cases[] = {{SDL_SCANCODE_A, KeyCode::A},          {SDL_SCANCODE_Z, KeyCode::Z},
                 {SDL_SCANCODE_1, KeyCode::Alpha1},     {SDL_SCANCODE_0, KeyCode::Alpha0},
                 {SDL_SCANCODE_F12, KeyCode::F12},      {SDL_SCANCODE_ESCAPE, KeyCode::Escape},
                 {SDL_SCANCODE_AC_BACK, KeyCode::Escape}, {SDL_SCANCODE_UP, KeyCode::UpArrow},
                 {SDL_SCANCODE_LSHIFT, KeyCode::LeftShift}, {SDL_SCANCODE_KP_ENTER, KeyCode::KeypadEnter},
                 {SDL_SCANCODE_CAPSLOCK, KeyCode::None}};
    for (const Case& c : cases) EXPECT_EQ(SdlInputTranslator::MapScancode(c.sc), c.key) << int(c.sc);
}

// 400x300 points over 800x600 pixels is a scale of 2: (100, 50) becomes (200, 100) from the top,
// then y = 600 - 100 = 500. Finger positions are fractions of the window, so 0.25 gives x = 200
// and y = 600 - 150 = 450. SDL's finger id 77 is renumbered to 1.
TEST(SdlInputTranslator, HighDensityWindowsConvertPointsToPixels) {
    Input::ResetAll();
    SdlInputTranslator t;
    t.SetWindowSize(400, 300, 800, 600);
    t.Translate(Motion(100, 50));
    Input::BeginFrame(1.0f / 60);
    EXPECT_EQ(Input::MousePosition(), Vector3(200, 500, 0));
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 77;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.25f;
    t.Translate(finger);
    Input::BeginFrame(1.0f / 60);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);  // 0 is the mouse
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(200, 450));
    Input::ResetAll();
}

TEST(KeyBindings, TheDataFileMapsWasdAndArrowsAndParsesClean) {
    // The path is built from this source file's own location, so the test needs the source tree in
    // place when it runs.
    const auto file = std::filesystem::path(__FILE__).parent_path() / "../../../data/Config/KeyBindings.json";
    std::ifstream in(file);
    ASSERT_TRUE(in.good()) << file;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Parse can succeed and still log errors for entries it skipped, so the capture has to be in
    // place before it, and both results are checked.
    LogCapture log;
    std::optional<KeyBindings> b = KeyBindings::Parse(text, "KeyBindings.json");
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(log.Count(LogType::Error), 0);
    const InputAxis* h = nullptr;
    for (const InputAxis& a : b->table.Axes())
        if (a.name == "Horizontal") h = &a;
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->negative, KeyCode::A);
    EXPECT_EQ(h->positive, KeyCode::D);
    EXPECT_EQ(h->altNegative, KeyCode::LeftArrow);
    EXPECT_EQ(h->altPositive, KeyCode::RightArrow);
    // Every name the game's input presets read is bound.
    for (const char* name : {"Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel", "Jump", "Fire", "Aim", "Sprint",
                             "Crouch", "Walk", "Reset", "Cancel",
                             "Horizontal_R", "Vertical_R", "Pan", "RotatePan", "Waypoint", "ZoomIn", "ZoomOut",
                             "RotateLeft", "RotateRight"})
        EXPECT_TRUE(b->table.Contains(name)) << name;
}

// Each bad entry costs one error: the unknown key "Hyperspace", the unknown mouse direction
// "Sideways" and the button with no keys. "Turn" and "Use" remain.
TEST(KeyBindings, BadEntriesAreSkippedWithAnErrorAndTheRestApply) {
    LogCapture log;
    std::optional<KeyBindings> b = KeyBindings::Parse(R"({
        "axes": [{"name": "Horizontal", "negative": "Q", "positive": "Hyperspace"},
                 {"name": "Turn", "negative": "Q", "positive": "E", "sensitivity": 5},
                 {"name": "Look", "mouse": "Sideways"}],
        "buttons": [{"name": "Jump", "keys": []}, {"name": "Use", "keys": ["F", "Return"]}],
        "mouseLook": "WhenLocked"})");
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(log.Count(LogType::Error), 3);
    ASSERT_EQ(b->table.Axes().size(), 2u);
    EXPECT_EQ(b->table.Axes()[0].name, "Turn");
    EXPECT_EQ(b->table.Axes()[0].sensitivity, 5.0f);
    // Buttons live in the same table as axes, after them here; the second key of "Use" lands in
    // altPositive.
    EXPECT_EQ(b->table.Axes()[1].altPositive, KeyCode::Return);
    EXPECT_EQ(b->mouseLook, MouseLook::WhenLocked);
    // Valid JSON that isn't an object is refused outright, as is broken JSON, unlike a bad entry,
    // which is only skipped.
    EXPECT_FALSE(KeyBindings::Parse("[1, 2]").has_value());
    EXPECT_FALSE(KeyBindings::Parse("{not json").has_value());
}

}  // namespace
