/*
 * Exercises named on-screen axes and buttons that code registers, writes and reads through the
 * static VirtualInput registry. Values and the held state can be read back at once, while the
 * pressed and released edges appear only after the next Input::BeginFrame. A name must be
 * registered before it is written, and Input::ResetAll empties the registry along with the rest of
 * the input state.
 */
#include "engine/input/VirtualInput.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/Log.h"

namespace {

using engine::Input;
using engine::LogCapture;
using engine::LogType;
using engine::VirtualInput;

// The registry outlives a single test, so it is cleared before and after each one. One Input frame
// also moves the virtual buttons on, as they have no frame call of their own here.
struct VirtualInputTest : ::testing::Test {
    void SetUp() override { Input::ResetAll(); }
    void TearDown() override { Input::ResetAll(); }
    static void Frame() { Input::BeginFrame(0.1f); }
};

// Two controls may share a name, so the axis lasts until it has been unregistered as often as it
// was registered. Its value of 0.5 survives the first removal and is dropped with the second.
TEST_F(VirtualInputTest, RegistrationsAreReferenceCounted) {
    VirtualInput::RegisterVirtualAxis("Horizontal");
    VirtualInput::RegisterVirtualAxis("Horizontal");
    VirtualInput::RegisterVirtualButton("Jump");
    VirtualInput::SetAxis("Horizontal", 0.5f);

    VirtualInput::UnregisterVirtualAxis("Horizontal");
    EXPECT_TRUE(VirtualInput::AxisExists("Horizontal"));
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.5f);
    VirtualInput::UnregisterVirtualAxis("Horizontal");
    EXPECT_FALSE(VirtualInput::AxisExists("Horizontal"));
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f);

    VirtualInput::RegisterVirtualAxis("Horizontal");  // a new registration starts fresh
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f);

    EXPECT_TRUE(VirtualInput::ButtonExists("Jump"));
    EXPECT_FALSE(VirtualInput::AxisExists("Jump"));  // axes and buttons are separate
    VirtualInput::UnregisterVirtualButton("Jump");
    EXPECT_FALSE(VirtualInput::ButtonExists("Jump"));

    // Opened only now, so that it counts just the removal of a name that is already gone, which is
    // a warning and not an error.
    LogCapture log;
    VirtualInput::UnregisterVirtualButton("Jump");
    EXPECT_EQ(log.Count(LogType::Warning, "Jump"), 1);
}

TEST_F(VirtualInputTest, MissingNamesReadNeutralAndWritesAreReported) {
    LogCapture log;
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 0.0f);
    EXPECT_FALSE(VirtualInput::GetButton("Fire"));
    EXPECT_FALSE(VirtualInput::GetButtonDown("Fire"));
    EXPECT_EQ(log.Entries().size(), 0u);  // reading an absent control is normal
    VirtualInput::SetAxis("Vertical", 1.0f);
    VirtualInput::SetButtonDown("Fire");
    // One error for the axis and one for the button. As the next check shows, a refused write
    // doesn't create the axis.
    EXPECT_EQ(log.Count(LogType::Error), 2);
    EXPECT_FALSE(VirtualInput::AxisExists("Vertical"));
}

// Held state changes at once, but the edges wait for the next frame and last for exactly one. A
// reader therefore sees the edge wherever in the frame the write happened.
TEST_F(VirtualInputTest, PressAndReleaseAreSeenExactlyInTheFollowingFrame) {
    VirtualInput::RegisterVirtualButton("Jump");
    Frame();
    VirtualInput::SetButtonDown("Jump");
    EXPECT_TRUE(VirtualInput::GetButton("Jump"));
    EXPECT_FALSE(VirtualInput::GetButtonDown("Jump"));
    Frame();
    EXPECT_TRUE(VirtualInput::GetButtonDown("Jump"));
    // A repeated press while held must not raise a second edge, so the next frame reports held but
    // not newly pressed.
    VirtualInput::SetButtonDown("Jump");  // still held: not pressed again
    Frame();
    EXPECT_FALSE(VirtualInput::GetButtonDown("Jump"));
    EXPECT_TRUE(VirtualInput::GetButton("Jump"));

    VirtualInput::SetButtonUp("Jump");
    EXPECT_FALSE(VirtualInput::GetButton("Jump"));
    EXPECT_FALSE(VirtualInput::GetButtonUp("Jump"));
    Frame();
    EXPECT_TRUE(VirtualInput::GetButtonUp("Jump"));
    EXPECT_FALSE(VirtualInput::GetButtonDown("Jump"));
    Frame();
    EXPECT_FALSE(VirtualInput::GetButtonUp("Jump"));
}

TEST_F(VirtualInputTest, PressBeforeTheFirstFrameIsSeenInFrameOne) {
    VirtualInput::RegisterVirtualButton("Fire");
    EXPECT_FALSE(VirtualInput::GetButtonDown("Fire"));  // frame 0: nothing pressed yet
    VirtualInput::SetButtonDown("Fire");
    Frame();
    EXPECT_TRUE(VirtualInput::GetButtonDown("Fire"));
}

// Input::GetAxis and VirtualInput::GetAxis keep separate values even under the same name.
TEST_F(VirtualInputTest, DeviceAxesDoNotReadTheRegistry) {
    VirtualInput::RegisterVirtualAxis("Horizontal");
    VirtualInput::SetAxis("Horizontal", 1.0f);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);

    const std::string name = "Horizontal";
    // The view covers all ten letters but points into another buffer than the literal used to
    // register, so the lookup has to compare text.
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis(std::string_view(name).substr(0, 10)), 1.0f);

    VirtualInput::SetMousePosition({3.0f, 4.0f, 0.0f});
    EXPECT_FLOAT_EQ(VirtualInput::MousePosition().y, 4.0f);
    // Clears the registered names and the virtual mouse position together, which is what the
    // fixture relies on.
    Input::ResetAll();
    EXPECT_FALSE(VirtualInput::AxisExists("Horizontal"));
    EXPECT_FLOAT_EQ(VirtualInput::MousePosition().y, 0.0f);
}

}  // namespace
