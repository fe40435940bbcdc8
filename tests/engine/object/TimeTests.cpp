/*
 * Checks how frame time turns into fixed steps and into the values Time reports. StepCounter notes
 * what Time says inside FixedUpdate and Update, and the tests feed in chosen frame lengths and
 * compare. Each frame's time is clamped, then scaled, then added to what is owed to the fixed
 * step.
 */
#include "EngineFixture.h"

using namespace engine;
using namespace enginetest;

namespace {

struct StepCounter : Behaviour {
    int fixed = 0;
    int updates = 0;
    // lastDelta starts at -1 so that a delta of 0 while paused can be told from an Update that
    // never ran.
    float fixedDelta = 0, fixedTimeRead = 0, lastDelta = -1;
    void FixedUpdate() override {
        ++fixed;
        fixedDelta = Time::DeltaTime();
        fixedTimeRead = Time::GetTime();
    }
    void Update() override {
        ++updates;
        lastDelta = Time::DeltaTime();
    }
};

struct FixedCase {
    // Also becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<double> frames;
    float timeScale;
    int expectedSteps;
};

class FixedStepTest : public EngineTest, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedStepTest, AccumulatesScaledClampedFrameTime) {
    const FixedCase& c = GetParam();
    auto* counter = GameObject::Create("C")->AddComponent<StepCounter>();
    Time::SetTimeScale(c.timeScale);
    for (double dt : c.frames) Frame(dt);
    EXPECT_EQ(counter->fixed, c.expectedSteps) << c.name;
    // Update runs once per frame however many fixed steps fall into it, even when paused.
    EXPECT_EQ(counter->updates, int(c.frames.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FixedStepTest,
    ::testing::Values(FixedCase{"ExactSteps", {0.02, 0.02, 0.02}, 1.f, 3},
                      FixedCase{"SixtyHertzFrames", std::vector<double>(60, 1.0 / 60.0), 1.f, 50},
                      FixedCase{"LongFrameClampedTo0333", {1.0}, 1.f, 16},
                      FixedCase{"HalfSpeed", std::vector<double>(10, 0.02), 0.5f, 5},
                      FixedCase{"PausedRunsNone", std::vector<double>(10, 0.02), 0.f, 0},
                      FixedCase{"ShortFramesCarryOver", {0.015, 0.015, 0.015}, 1.f, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, InsideTheFixedStepTimeReadsFixedTimeAndDeltaReadsFixedDelta) {
    auto* counter = GameObject::Create("C")->AddComponent<StepCounter>();
    Frame(0.05);  // two steps
    EXPECT_FLOAT_EQ(counter->fixedDelta, 0.02f);
    // The steps end at 0.02 and 0.04, and 0.01 s stays owed. Update then sees the whole 0.05.
    EXPECT_FLOAT_EQ(counter->fixedTimeRead, 0.04f);
    EXPECT_FLOAT_EQ(counter->lastDelta, 0.05f);
    EXPECT_FLOAT_EQ(Time::GetTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
}

TEST_F(EngineTest, PausedTimeKeepsUpdatesAndUnscaledTimeGoing) {
    auto* counter = GameObject::Create("C")->AddComponent<StepCounter>();
    Time::SetTimeScale(0);
    Frames(5, 0.1);
    EXPECT_EQ(counter->updates, 5);
    EXPECT_EQ(counter->fixed, 0);
    EXPECT_FLOAT_EQ(counter->lastDelta, 0.f);
    EXPECT_FLOAT_EQ(Time::GetTime(), 0.f);
    EXPECT_NEAR(Time::UnscaledTime(), 0.5f, 1e-5);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.1f);
    EXPECT_EQ(Time::FrameCount(), 5);
}

TEST_F(EngineTest, DeltaTimeIsClampedAndScaled) {
    auto* counter = GameObject::Create("C")->AddComponent<StepCounter>();
    Time::SetTimeScale(2);
    Frame(1.0);
    // The clamp comes before the scale: 1.0 becomes 0.3333, then doubles to 0.6667. Real time
    // still counts the full second.
    EXPECT_NEAR(counter->lastDelta, 2 * 0.3333333f, 1e-5);
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 0.3333333f, 1e-5);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 1.0f, 1e-5);
}

}  // namespace
