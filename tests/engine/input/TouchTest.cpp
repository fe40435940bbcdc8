/*
 * Feeds mouse and finger events into the static Input state and checks the touches that come out
 * of it. Injected events become visible as touches when BeginFrame runs, so each test injects,
 * advances a frame and then reads. The tests follow a touch through its phases, the mouse standing
 * in for finger 0, several fingers at once, tap counting, and events that arrive too close
 * together for one frame.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/Log.h"

namespace {

using engine::Input;
using engine::LogCapture;
using engine::LogType;
using engine::TouchPhase;

// Input is static and shared by the tests in the process, so it is reset on both sides of each
// one. Frame advances by 0.1 seconds, which the tap timing below depends on.
struct TouchTest : ::testing::Test {
    void SetUp() override { Input::ResetAll(); }
    void TearDown() override { Input::ResetAll(); }
    static void Frame() { Input::BeginFrame(0.1f); }
};

TEST_F(TouchTest, LeftMouseButtonIsTouchZeroThroughItsWholeLife) {
    // One frame of the sequence: the events to inject, then the touch expected after the frame.
    // `inject` is a plain function pointer, so the lambdas can't capture anything.
    struct Step {
        const char* what;
        void (*inject)();
        int32_t count;
        TouchPhase phase;
        float x, y, dx, dy;
    };
    // Rows build on each other and must stay in order. Deltas are measured from the previous
    // frame: the drag from (100, 100) to (110, 105) gives (10, 5), and the release still reports
    // its last move of (2, 0).
    const Step steps[] = {
        {"press", [] { Input::InjectMouseMove(100, 100); Input::InjectMouseButton(0, true); }, 1, TouchPhase::Began,
         100, 100, 0, 0},
        {"hold still", [] {}, 1, TouchPhase::Stationary, 100, 100, 0, 0},
        {"drag", [] { Input::InjectMouseMove(110, 105); }, 1, TouchPhase::Moved, 110, 105, 10, 5},
        {"hold again", [] {}, 1, TouchPhase::Stationary, 110, 105, 0, 0},
        {"release", [] { Input::InjectMouseMove(112, 105); Input::InjectMouseButton(0, false); }, 1,
         TouchPhase::Ended, 112, 105, 2, 0},
        {"gone", [] {}, 0, TouchPhase::Ended, 0, 0, 0, 0},
    };
    for (const Step& s : steps) {
        s.inject();
        Frame();
        ASSERT_EQ(Input::TouchCount(), s.count) << s.what;
        // The last row has no touch to read, so its phase and coordinates are only fillers.
        if (s.count == 0) continue;
        const engine::Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.fingerId, 0) << s.what;
        EXPECT_EQ(t.phase, s.phase) << s.what;
        EXPECT_FLOAT_EQ(t.position.x, s.x) << s.what;
        EXPECT_FLOAT_EQ(t.position.y, s.y) << s.what;
        EXPECT_FLOAT_EQ(t.deltaPosition.x, s.dx) << s.what;
        EXPECT_FLOAT_EQ(t.deltaPosition.y, s.dy) << s.what;
    }
    // Touches made from the mouse don't count as touch support.
    EXPECT_FALSE(Input::TouchSupported());
}

// A press and release inside one frame are spread over two, so code that polls once per frame sees
// both Began and Ended.
TEST_F(TouchTest, ClickWithinOneFrameBeginsThenEndsNextFrame) {
    Input::InjectMouseButton(0, true);
    Input::InjectMouseButton(0, false);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(TouchTest, MouseDoesNotTouchWhenMappingIsOff) {
    Input::SetMouseAsTouch(false);
    Input::InjectMouseButton(0, true);
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::TouchCount(), 0);
}

// Touches are indexed by the order in which they began, not by finger id, and an index can shift
// once an earlier touch is gone.
TEST_F(TouchTest, FingersKeepBeginOrderAndLeaveIndependently) {
    Input::InjectTouch(3, TouchPhase::Began, 10, 10);
    Input::InjectTouch(5, TouchPhase::Began, 300, 40);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 5);

    // The cancelled finger keeps index 0 for one more frame so that its end can be seen. After the
    // next frame finger 5 moves down to index 0.
    Input::InjectTouch(3, TouchPhase::Canceled, 10, 10);
    Input::InjectTouch(5, TouchPhase::Moved, 320, 40);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(Input::GetTouch(1).deltaPosition.x, 20.0f);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 5);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::Touches().size(), 1u);

    // Only one touch is left, so index 1 is out of range. The read logs an error and returns a
    // touch with finger id 0, which neither real finger uses.
    LogCapture log;
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_EQ(log.Count(LogType::Error, "out of range"), 1);
}

TEST_F(TouchTest, QuickTapsNearbyCountUp) {
    // A whole tap takes three frames, or 0.3 seconds: begin, end, then one for the touch to leave
    // the list so that the next tap is again at index 0.
    auto tap = [](float x) {
        Input::InjectTouch(1, TouchPhase::Began, x, 50);
        Frame();
        const int32_t count = Input::GetTouch(0).tapCount;
        Input::InjectTouch(1, TouchPhase::Ended, x, 50);
        Frame();
        Frame();
        return count;
    };
    EXPECT_EQ(tap(50), 1);
    // 5 units from the last tap still counts as the same spot, while the 145 units from 55 to 200
    // restart the count.
    EXPECT_EQ(tap(55), 2);
    EXPECT_EQ(tap(200), 1);  // too far away
    // Adds a full second at an unchanged position, so only the elapsed time can restart the count.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(tap(200), 1);  // too late
}

// Both events use the same finger id before one frame. The lift is shown first and the new press
// is held back, so neither is lost.
TEST_F(TouchTest, NewPressRightAfterLiftWaitsForTheNextFrame) {
    Input::InjectTouch(2, TouchPhase::Began, 0, 0);
    Frame();
    Input::InjectTouch(2, TouchPhase::Ended, 0, 0);
    Input::InjectTouch(2, TouchPhase::Began, 5, 5);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 5.0f);
}

}  // namespace
