/*
 * Checks when coroutines started on a behaviour resume, and what ends them. Host supplies one
 * coroutine for each kind of wait, and these append to its steps or to the shared call log. The
 * tests start one, advance frames by hand and compare the entries. The fixture has already run one
 * frame by then, so each expected count starts from a host that is up and running.
 */
#include <stdexcept>

#include "EngineFixture.h"

using namespace engine;
using namespace enginetest;

namespace {

struct Host : Recorder {
    Host() : Recorder("host") {}
    std::vector<std::string> steps;
    int frameAtResume = -1;
    bool flag = false;
    // The test fills this in after StartRoutine returns. The routine has by then run to its first
    // wait, so it cannot use the handle before that.
    RoutineHandle self;

    Routine WaitsSeconds(float s) {
        steps.push_back("begin");
        co_await WaitForSeconds{s};
        steps.push_back("after");
        frameAtResume = Time::FrameCount();
    }
    Routine WaitsRealtime(float s) {
        co_await WaitForSecondsRealtime{s};
        steps.push_back("real");
    }
    Routine WaitsFrame() {
        steps.push_back("begin@" + std::to_string(Time::FrameCount()));
        co_await NextFrame();
        steps.push_back("next@" + std::to_string(Time::FrameCount()));
        // Awaiting nullptr waits one frame, just as NextFrame() does.
        co_await nullptr;
        steps.push_back("next@" + std::to_string(Time::FrameCount()));
    }
    Routine WaitsEndOfFrame() {
        co_await WaitForEndOfFrame{};
        CallLog().push_back("routine.EndOfFrame");
    }
    Routine WaitsFixed() {
        co_await WaitForFixedUpdate{};
        steps.push_back(Time::InFixedTimeStep() ? "fixed-inside" : "fixed");
    }
    Routine WaitsUntil() {
        // The condition is asked again on later frames and reads flag through this, so the host
        // has to outlive the wait.
        co_await WaitUntil{[this] { return flag; }};
        steps.push_back("until");
        co_await WaitWhile{[this] { return flag; }};
        steps.push_back("while");
    }
    Routine Inner() {
        steps.push_back("inner-begin");
        co_await NextFrame();
        steps.push_back("inner-end");
    }
    Routine Outer() {
        steps.push_back("outer-begin");
        // Inner starts at once and runs to its own first wait. Outer goes on in the same frame in
        // which Inner finishes.
        co_await Inner();
        steps.push_back("outer-end");
    }
    Routine Forever() {
        for (;;) {
            steps.push_back("tick");
            co_await NextFrame();
        }
    }
    // Stops itself once its handle is known (after its first wait).
    Routine StopsItself() {
        steps.push_back("a");
        co_await NextFrame();
        // A running coroutine can only be suspended at a co_await, so stopping it from within
        // cannot cut it off here. It takes effect at the next wait.
        StopRoutine(self);
        steps.push_back("b");  // runs on to the next wait
        co_await NextFrame();
        steps.push_back("never");
    }
    Routine Throws() {
        co_await NextFrame();
        throw std::runtime_error("routine failure");
    }
    // The empty overrides keep Update and FixedUpdate out of the call log, which the end-of-frame
    // test compares entry by entry.
    void Update() override {}
    void FixedUpdate() override {}
    void LateUpdate() override { CallLog().push_back("host.LateUpdate"); }
};

class RoutineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        go = GameObject::Create("H");
        host = go->AddComponent<Host>();
        // Uses up the host's first frame, which also leaves 1/60 s owed to the fixed step. The
        // fixed-wait test counts on that remainder.
        Frame();
    }
    GameObject* go = nullptr;
    Host* host = nullptr;
};

TEST_F(RoutineTest, RunsSynchronouslyToTheFirstWaitThenAfterScaledSeconds) {
    RoutineHandle h = host->StartRoutine(host->WaitsSeconds(0.5f));
    EXPECT_EQ(host->steps, (std::vector<std::string>{"begin"}));
    EXPECT_TRUE(h.IsRunning());
    Frames(24, 0.02);  // 0.48 s
    EXPECT_EQ(host->steps.size(), 1u);
    // The 25th frame brings the total to 0.5 s, which is enough to resume.
    Frame(0.02);
    EXPECT_EQ(host->steps.size(), 2u);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, ZeroSecondsAndNextFrameResumeInTheNextFrameNotThisOne) {
    host->StartRoutine(host->WaitsSeconds(0));
    int started = Time::FrameCount();
    Frame();
    EXPECT_EQ(host->frameAtResume, started + 1);
    host->steps.clear();
    host->StartRoutine(host->WaitsFrame());
    Frame();
    Frame();
    // Read after both frames, so the routine began at f - 2 and resumed at f - 1 and f.
    int f = Time::FrameCount();
    EXPECT_EQ(host->steps, (std::vector<std::string>{"begin@" + std::to_string(f - 2), "next@" + std::to_string(f - 1),
                                                      "next@" + std::to_string(f)}));
}

TEST_F(RoutineTest, RealTimeWaitsAdvanceWhilePaused) {
    Time::SetTimeScale(0);
    host->StartRoutine(host->WaitsRealtime(0.1f));
    host->StartRoutine(host->WaitsSeconds(0.1f));
    Frames(10, 0.02);
    // "begin" comes from the scaled wait, which never ends at time scale 0. The real-time one has
    // seen 0.2 s pass and needed 0.1 s.
    EXPECT_EQ(host->steps, (std::vector<std::string>{"begin", "real"}));
}

TEST_F(RoutineTest, EndOfFrameRunsAfterLateUpdateOfTheSameFrame) {
    host->StartRoutine(host->WaitsEndOfFrame());
    // Drops what the fixture's own frame logged.
    CallLog().clear();
    Frame();
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"host.LateUpdate", "routine.EndOfFrame"}));
}

TEST_F(RoutineTest, FixedWaitResumesAfterTheNextFixedStepInsideIt) {
    host->StartRoutine(host->WaitsFixed());
    Frame(0.001);  // 1/60 + 0.001 owed: no step yet
    EXPECT_TRUE(host->steps.empty());
    // About 0.0277 s is owed now, past the 0.02 s step, so one fixed step runs and the routine
    // resumes within it.
    Frame(0.01);
    EXPECT_EQ(host->steps, (std::vector<std::string>{"fixed-inside"}));
}

TEST_F(RoutineTest, ConditionWaitsAndWaitingForAnotherRoutine) {
    host->StartRoutine(host->WaitsUntil());
    Frames(3);
    EXPECT_TRUE(host->steps.empty());
    host->flag = true;
    Frame();
    EXPECT_EQ(host->steps, (std::vector<std::string>{"until"}));
    // The routine is now in WaitWhile, which holds as long as flag is true, so clearing it lets
    // the next frame through.
    host->flag = false;
    Frame();
    EXPECT_EQ(host->steps, (std::vector<std::string>{"until", "while"}));

    host->steps.clear();
    host->StartRoutine(host->Outer());
    EXPECT_EQ(host->steps, (std::vector<std::string>{"outer-begin", "inner-begin"}));
    Frame();
    EXPECT_EQ(host->steps, (std::vector<std::string>{"outer-begin", "inner-begin", "inner-end", "outer-end"}));
}

TEST_F(RoutineTest, DeactivationAndStopEndRoutines) {
    RoutineHandle h = host->StartRoutine(host->Forever());
    Frames(2);
    // One tick from the synchronous start and one from each of the two frames.
    EXPECT_EQ(host->steps.size(), 3u);
    go->SetActive(false);
    // Deactivation ends the routine at once, and reactivating the object does not bring it back:
    // the count stays at 3.
    EXPECT_FALSE(h.IsRunning());
    go->SetActive(true);
    Frames(2);
    EXPECT_EQ(host->steps.size(), 3u);

    host->steps.clear();
    h = host->StartRoutine(host->Forever());
    host->StopRoutine(h);
    Frames(2);
    EXPECT_EQ(host->steps.size(), 1u);

    // Disabling the behaviour does not stop its routines.
    host->steps.clear();
    h = host->StartRoutine(host->Forever());
    host->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(host->steps.size(), 3u);
    host->StopAllRoutines();
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, StoppingItselfRunsToTheNextWaitAndNeverResumes) {
    host->self = host->StartRoutine(host->StopsItself());
    EXPECT_EQ(host->steps, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(host->self.IsRunning());
    Frame();  // resumes, stops itself and runs on to its next wait
    EXPECT_EQ(host->steps, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(host->self.IsRunning());
    Frames(3);
    EXPECT_EQ(host->steps, (std::vector<std::string>{"a", "b"}));
    // Beyond not resuming, the stopped routine must also have left the scheduler.
    EXPECT_EQ(E().Routines().Count(), 0u);
}

TEST_F(RoutineTest, StartOnInactiveObjectLogsAndReturnsEmptyHandle) {
    LogCapture capture;
    go->SetActive(false);
    RoutineHandle h = host->StartRoutine(host->Forever());
    EXPECT_TRUE(h.IsNull());
    // Forever() has already created the coroutine when StartRoutine refuses it, so the empty list
    // also shows that creating one does not run its body.
    EXPECT_TRUE(host->steps.empty());
    EXPECT_EQ(capture.Count(LogType::Error, "inactive"), 1);
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineAndIsLogged) {
    LogCapture capture;
    RoutineHandle h = host->StartRoutine(host->Throws());
    // The exception must be caught inside the frame. If it escaped, the test would fail here.
    Frame();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(capture.Count(LogType::Error, "routine failure"), 1);
    Frame();
    EXPECT_EQ(E().Routines().Count(), 0u);
}

TEST_F(RoutineTest, DestroyingTheHostEndsItsRoutines) {
    RoutineHandle h = host->StartRoutine(host->Forever());
    Destroy(go);
    // The handle reads as stopped straight after Destroy, before the next frame has run.
    EXPECT_FALSE(h.IsRunning());
    Frames(2);
    EXPECT_EQ(E().Routines().Count(), 0u);
}

}  // namespace
