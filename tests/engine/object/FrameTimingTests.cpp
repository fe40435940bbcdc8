/*
 * Checks how a frame reports its stages and how PhaseTimer turns those reports into figures. An
 * observer set through ScopedFrameObserver hears of each stage as the frame enters it; here that
 * is either a log of names or the timer itself. The timer's arithmetic is tested without an
 * engine, using a clock that the test moves by hand.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/backend/DefaultModules.h"
#include "engine/object/PhaseTimer.h"
#include "support/AllocationCounter.h"

using namespace engine;
using namespace enginetest;

namespace {

struct StageLog final : FrameStageObserver {
    std::vector<std::string> stages;
    void OnStage(FrameStage s) override {
        // Repeats in a row are folded into one, so the log shows changes of stage and not how
        // often a stage was marked.
        if (stages.empty() || stages.back() != FrameStageName(s)) stages.push_back(FrameStageName(s));
    }
};

TEST_F(EngineTest, TheFrameMarksEachStageAsItEntersIt) {
    InstallDefaultModules(E());
    GameObject::Create("Thing")->AddComponent<Recorder>();
    // This frame runs before the observer is set, so the first Start of the new object stays out
    // of the log.
    Frame(0.02);
    StageLog log;
    {
        ScopedFrameObserver on(log);
        Frame(0.02);
    }
    const std::vector<std::string> expected = {
        "fixed step and physics",
        "scripts",               // device input
        "UI",                    // pointer events
        "scripts",               // Update, routines, delayed calls, late Starts
        "animation",
        "navigation",            // agents move between the animation phases
        "animation",
        "late update",
        "drawing preparation",
        "drawing",
        "UI",                    // canvases and the GUI pass
        "scripts",               // end-of-frame routines
        "drawing",               // the renderer closes the frame
        "scripts",               // freeing and scene changes
    };
    EXPECT_EQ(log.stages, expected);
    // Off, nothing is told.
    Frame(0.02);
    EXPECT_EQ(log.stages, expected);
    EXPECT_EQ(FrameTiming::Observer(), nullptr);
}

struct Spinner : Behaviour {
    void Update() override { GetTransform()->Rotate(Vector3(0, 1, 0)); }
    // Empty, but declaring it still puts the type into the late update pass.
    void LateUpdate() override {}
};

TEST_F(EngineTest, TimingTheFramesAllocatesNothing) {
    InstallDefaultModules(E());
    for (int i = 0; i < 50; ++i) GameObject::Create("Thing")->AddComponent<Spinner>();
    // Room for 400 frames covers the 360 timed here, so the limit is not reached.
    PhaseTimer timer(400);
    ScopedFrameObserver on(timer);
    auto timed = [&](int n) {
        for (int i = 0; i < n; ++i) {
            timer.BeginFrame();
            Frame();
            timer.EndFrame();
        }
    };
    // Warm-up: the counter is created after these 60 frames, so what they allocate is not held
    // against the 300 that follow.
    timed(60);
    testsupport::AllocationCounter counter;
    timed(300);
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_EQ(timer.FramesTimed(), 360);
}

TEST(PhaseTimerTest, MeanAndNinetyNinthPercentilePerStage) {
    int64_t now = 0;
    // The timer reads the test's own variable as its clock, in nanoseconds, which makes the
    // figures exact and independent of the machine.
    PhaseTimer timer(1000, [&] { return now; });
    const int64_t ms = 1'000'000;
    // 100 frames: scripts take 1 ms, except one frame of 50 ms; drawing 2 ms inside a scope.
    for (int f = 0; f < 100; ++f) {
        timer.BeginFrame(FrameStage::Scripts);
        now += f == 7 ? 50 * ms : ms;
        {
            FrameTiming::StageScope drawing(FrameStage::Drawing);  // no observer set: a no-op
            // The timer is not the installed observer, so it is told of the change directly. The
            // time since BeginFrame goes to scripts, and the next 2 ms go to drawing.
            timer.OnStage(FrameStage::Drawing);
            now += 2 * ms;
            timer.OnStage(FrameStage::Scripts);
        }
        timer.EndFrame();
        now += 1000 * ms;  // between frames: not counted
        // Marked after EndFrame, so it must not count: the UI mean is expected to be 0.
        timer.OnStage(FrameStage::UI);
    }
    const PhaseTimer::Figures scripts = timer.StageFigures(FrameStage::Scripts);
    EXPECT_NEAR(scripts.meanMs, (99 * 1.0 + 50.0) / 100.0, 1e-4);
    // Of the 100 sorted values 99 are 1 ms, so the 99th is 1, while the mean is raised to 1.49 by
    // the 50 ms frame.
    EXPECT_NEAR(scripts.p99Ms, 1.0, 1e-4) << "one slow frame in a hundred is above the 99th percentile";
    EXPECT_NEAR(timer.StageFigures(FrameStage::Drawing).meanMs, 2.0, 1e-4);
    EXPECT_NEAR(timer.StageFigures(FrameStage::Drawing).p99Ms, 2.0, 1e-4);
    EXPECT_EQ(timer.StageFigures(FrameStage::UI).meanMs, 0.0);
    EXPECT_EQ(timer.FramesTimed(), 100);
}

TEST(PhaseTimerTest, PastItsCapacityItKeepsTheLatestFrames) {
    int64_t now = 0;
    PhaseTimer timer(4, [&] { return now; });
    for (int f = 1; f <= 10; ++f) {
        timer.BeginFrame(FrameStage::Animation);
        now += f * 1'000'000;
        timer.EndFrame();
    }
    EXPECT_EQ(timer.FramesTimed(), 10);
    EXPECT_EQ(timer.FramesKept(), 4);
    // Frames last 1 to 10 ms and the last four are kept, so the mean is 34 / 4 = 8.5. FramesTimed
    // still counts all ten.
    EXPECT_NEAR(timer.StageFigures(FrameStage::Animation).meanMs, (7 + 8 + 9 + 10) / 4.0, 1e-4);
    EXPECT_NEAR(timer.StageFigures(FrameStage::Animation).p99Ms, 10.0, 1e-4);
    EXPECT_EQ(PhaseTimer(4).StageFigures(FrameStage::Animation).meanMs, 0.0) << "no frames yet";
}

TEST(FrameTimingTest, AScopeReturnsToTheStageAroundIt) {
    StageLog log;
    ScopedFrameObserver on(log);
    FrameTiming::Mark(FrameStage::Animation);
    {
        FrameTiming::StageScope nav(FrameStage::Navigation);
        // Scopes end in reverse order: leaving this one reports navigation again, then leaving the
        // outer one reports animation.
        FrameTiming::StageScope inner(FrameStage::Scripts);
    }
    EXPECT_EQ(log.stages, (std::vector<std::string>{"animation", "navigation", "scripts", "navigation", "animation"}));
}

}  // namespace
