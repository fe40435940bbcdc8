/*
 * Checks the pieces that run code later or at intervals: a periodic tick driven by physics steps,
 * a simple interval timer, a dispatcher for frame callbacks and delayed calls, and a queue that
 * brings work to the main thread. Each test registers its work, advances the engine by a known
 * number of frames or fixed steps, and compares what ran and when. Callbacks write into locals or
 * component fields, so these must stay alive until the last frame of the test has run. The small
 * Ticker behaviour records its calls for the tick tests.
 */
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Platform.h"
#include "game/core/CoreTestFixture.h"
#include "game/core/DeltaTimer.h"
#include "game/core/MainThreadExecuter.h"
#include "game/core/SlowUpdateProc.h"
#include "game/core/UpdateDispatcher.h"

using namespace engine;
using Game::GlobalComponent::DeltaTimer;
using Game::GlobalComponent::MainThreadExecuter;
using Game::GlobalComponent::SlowUpdateProc;
using Game::GlobalComponent::UpdateDispatcher;

namespace {

// Advances its tick from its physics step, as the game's owners do.
struct Ticker : Behaviour {
    // Bound to this very object, so a copy of the Ticker needs a proc that calls the copy; the
    // copying test below depends on that.
    SlowUpdateProc proc{this, &Ticker::Tick, 1.0f};
    std::vector<int64_t> callSteps;  // fixed-step numbers of the calls
    std::vector<float> deltas;
    int64_t steps = 0;
    // Makes the next tick fail once.
    bool throwNext = false;
    void Tick() {
        if (throwNext) {
            // Cleared before the throw, so the repeated call succeeds. As the throw also comes
            // before the recording, a failed tick leaves no entry.
            throwNext = false;
            throw std::runtime_error("tick failed");
        }
        callSteps.push_back(steps);
        deltas.push_back(proc.DeltaTime());
    }
    void FixedUpdate() override {
        // Counted before the proc runs, so a tick in the very first step is recorded as step 1.
        ++steps;
        proc.ProceedOnFixedUpdate();
    }
};

class TicksAndTimers : public coretest::CoreTest {};

TEST_F(TicksAndTimers, ATickRunsAtOnceThenOncePerPeriodCarryingTheOvershoot) {
    Ticker* t = GameObject::Create("Ticker")->AddComponent<Ticker>();
    // Fifty steps make up the period of one second, so calls are due at about steps 1, 51, 101 and
    // 151, and 170 steps cover all four.
    FixedSteps(170);
    // Fatal on purpose: the checks below read entries up to index 3.
    ASSERT_GE(t->callSteps.size(), 4u);
    EXPECT_EQ(t->callSteps[0], 1);
    // Starts at 1 because the first call has no earlier one to measure from. A step of slack
    // allows for rounding in the summed step times.
    for (size_t i = 1; i < t->callSteps.size(); ++i) {
        EXPECT_NEAR(double(t->callSteps[i] - t->callSteps[i - 1]), 50.0, 1.0);
        // The measured tick: a period plus at most one step of overshoot.
        EXPECT_GE(t->deltas[i], 1.0f - 1e-4f);
        EXPECT_LT(t->deltas[i], 1.02f + 1e-4f);
    }
    // No drift: the calls stay on the 50-step grid.
    EXPECT_NEAR(double(t->callSteps[3]), 151.0, 1.0);
}

// The first step throws and the second calls again, hence the single entry 2. Had the failed call
// used up its period, the next would come only around step 51. The exception ends up in the log
// and does not stop the stepping.
TEST_F(TicksAndTimers, AFailedTickIsCalledAgainOnTheNextStep) {
    Ticker* t = GameObject::Create("Ticker")->AddComponent<Ticker>();
    t->throwNext = true;
    LogCapture log;
    FixedSteps(2);
    EXPECT_EQ(log.Count(LogType::Error, "tick failed"), 1);
    EXPECT_EQ(t->callSteps, std::vector<int64_t>{2});
}

TEST_F(TicksAndTimers, AnInvalidPeriodIsRefusedAndTicksEveryStep) {
    LogCapture log;
    int calls = 0;
    // The period becomes 0, so a tick is due at each call. The proc is driven by hand here, with
    // no owner and no engine step.
    SlowUpdateProc proc([&] { ++calls; }, -3.0f);
    EXPECT_EQ(proc.UpdateTime(), 0.0f);
    EXPECT_EQ(log.Count(LogType::Error, "SlowUpdateProc: invalid period"), 1);
    for (int i = 0; i < 3; ++i) proc.ProceedOnFixedUpdate();
    EXPECT_EQ(calls, 3);
}

TEST_F(TicksAndTimers, ACopiedOwnerTicksItsOwnCopy) {
    Templates::Register("Prefab/Test/Ticker", [](GameObject& root) { root.AddComponent<Ticker>(); });
    GameObject* tmpl = Templates::Get("Prefab/Test/Ticker").Get();
    // Belongs to the template itself, so it must not be used once the template is unregistered at
    // the end.
    Ticker* original = tmpl->GetComponent<Ticker>();
    // One copy before the original's tick ever ran, one after.
    Ticker* before = Instantiate(tmpl)->GetComponent<Ticker>();
    // Gives the original one recorded call and a running period, both of which the second copy
    // takes over.
    original->proc.ProceedOnFixedUpdate();
    Ticker* after = Instantiate(tmpl)->GetComponent<Ticker>();
    FixedSteps(60);
    EXPECT_EQ(original->deltas.size(), 1u);
    // Its proc had never run, so this copy ticks at step 1 and again around step 51, twice within
    // 60 steps.
    EXPECT_EQ(before->callSteps.size(), 2u);  // at once, then a period later
    // The running period came along with the copy, so there is no immediate tick. Without a period
    // of its own it would have only the copied entry.
    EXPECT_EQ(after->deltas.size(), 2u);      // the copied call, then its own a period later
    Templates::Unregister("Prefab/Test/Ticker");
}

TEST_F(TicksAndTimers, DeltaTimerStartsAtOneAndCarriesTheRemainder) {
    struct Case {
        float interval;
        std::vector<float> deltas;
        std::vector<bool> fired;
    };
    // The count starts at 1 and must go over the interval, not just reach it. With interval 5,
    // four ticks give 5 and do not fire; the fifth gives 6, fires and leaves 1, so the next comes
    // at the tenth. With interval 3, the fifth half-second brings 3.5.
    const Case cases[] = {
        {5.0f, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {false, false, false, false, true, false, false, false, false, true}},
        {1.0f, {1, 1, 1}, {true, true, true}},
        {0.5f, {0.1f, 0.1f}, {true, true}},  // starts at 1.0: over the interval at once, 0.6 left
        {3.0f, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        // A new timer for each row, because the remainder stays in the object.
        DeltaTimer timer(c.interval);
        std::vector<bool> fired;
        for (float d : c.deltas) fired.push_back(timer.Tick(d));
        EXPECT_EQ(fired, c.fired) << "interval " << c.interval;
    }
}

TEST_F(TicksAndTimers, TheDispatcherRunsFrameCallbacksAndDelayedCalls) {
    int frames = 0;
    DelegateToken token = UpdateDispatcher::AddUpdateCallback([&] { ++frames; });
    GameObject* dispatcherObject = UpdateDispatcher::instance().GetGameObject();
    EXPECT_EQ(dispatcherObject->Name(), "UpdateDispatcher");
    // Kept in the persistent scene, apart from the scenes that come and go.
    EXPECT_EQ(dispatcherObject->GetScene(), E().PersistentScene());
    Frames(3);
    EXPECT_EQ(frames, 3);
    UpdateDispatcher::RemoveUpdateCallback(token);
    Frames(2);
    EXPECT_EQ(frames, 3);

    int delayed = 0;
    UpdateDispatcher::DelayedCall(0.5f, [&] { ++delayed; });
    // Twenty frames stay short of the half second; forty, about 0.67 s, are past it.
    Frames(20);  // 0.33 s
    EXPECT_EQ(delayed, 0);
    Frames(20);
    EXPECT_EQ(delayed, 1);
    // A further second shows that a delayed call runs once and is not repeated.
    Frames(60);
    EXPECT_EQ(delayed, 1);

    // Outside play nothing is scheduled.
    Platform::SetPlaying(false);
    UpdateDispatcher::DelayedCall(0, [&] { ++delayed; });
    Platform::SetPlaying(true);
    Frames(3);
    EXPECT_EQ(delayed, 1);
}

TEST_F(TicksAndTimers, AtEndOfFrameNeverRunsInTheFrameItWasAskedIn) {
    struct Asker : Behaviour {
        int64_t askedIn = -1, ranIn = -1;
        void Update() override {
            // Asks only once, so the recorded frame is that of the first request.
            if (askedIn >= 0) return;
            askedIn = Time::FrameCount();
            UpdateDispatcher::AtEndOfFrame([this] { ranIn = Time::FrameCount(); });
        }
    };
    // Creates the dispatcher up front, so that it is not first made in the middle of the Asker's
    // update.
    UpdateDispatcher::instance();
    Asker* a = GameObject::Create("Asker")->AddComponent<Asker>();
    Frame();
    // The callback was queued during this frame and must not have run by its end.
    EXPECT_EQ(a->ranIn, -1);
    Frame();
    EXPECT_GT(a->ranIn, a->askedIn);
}

TEST_F(TicksAndTimers, ADestroyedDispatcherDropsItsCallbacks) {
    int frames = 0;
    UpdateDispatcher::AddUpdateCallback([&] { ++frames; });
    // Destroyed before a frame has run, so the callback never gets a turn.
    Destroy(UpdateDispatcher::instance().GetGameObject());
    Frames(2);
    EXPECT_EQ(frames, 0);
    // A new one is made on the next use.
    UpdateDispatcher::AddUpdateCallback([&] { ++frames; });
    Frame();
    // Exactly 1: the callback given to the destroyed dispatcher is not taken over by the new one,
    // or the count would be 2.
    EXPECT_EQ(frames, 1);
}

TEST_F(TicksAndTimers, TheExecuterRunsFivePerFrameInOrder) {
    MainThreadExecuter* ex = GameObject::Create("Executer")->AddComponent<MainThreadExecuter>();
    EXPECT_EQ(MainThreadExecuter::Instance(), ex);
    std::vector<int> ran;
    // The index is captured by value because the loop is over by the time the callbacks run.
    for (int i = 0; i < 7; ++i) ex->Run([&ran, i] { ran.push_back(i); });
    Frame();
    // Five of the seven run in the first frame; the other two wait for the next and keep their
    // order.
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
    Frame();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(TicksAndTimers, CallbacksQueuedOnOtherThreadsRunOnTheMainThread) {
    MainThreadExecuter* ex = GameObject::Create("Executer")->AddComponent<MainThreadExecuter>();
    const std::thread::id mainId = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i)
        workers.emplace_back([&] { ex->Queue()->Push([&] { ranOn.push_back(std::this_thread::get_id()); }); });
    // Joined before anything is read, so all four pushes are complete.
    for (auto& w : workers) w.join();
    // Pushing only queues the work. If a callback ran on its worker, the list would already hold
    // an entry here.
    EXPECT_TRUE(ranOn.empty());
    Frame();
    // The order of the four is not checked, as it depends on how the threads were scheduled.
    ASSERT_EQ(ranOn.size(), 4u);
    for (auto id : ranOn) EXPECT_EQ(id, mainId);
}

TEST_F(TicksAndTimers, ASecondExecuterRemovesItself) {
    MainThreadExecuter* first = GameObject::Create("Executer")->AddComponent<MainThreadExecuter>();
    GameObject* second = GameObject::Create("Executer2");
    // Taken before the component is added, because the second executer has its own object
    // destroyed, and the raw pointer must not be used after the frame.
    Handle<GameObject> secondHandle(second);
    second->AddComponent<MainThreadExecuter>();
    Frame();
    EXPECT_FALSE(secondHandle);
    EXPECT_EQ(MainThreadExecuter::Instance(), first);
    EXPECT_EQ(first->GetGameObject()->GetScene(), E().PersistentScene());
}

}  // namespace
