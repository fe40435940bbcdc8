/*
 * Exercises two ways of calling a method indirectly: a Delegate that holds bound methods and
 * lambdas, and the by-name calls of a behaviour. The delegate tests let a listener write a number
 * that shows who was called and with what, so a plain comparison checks order, repeats and
 * removals. The message tests go through a table that each type fills in RegisterMessages;
 * SendMessage, Invoke and InvokeRepeating find a method there by its string. Delayed calls need
 * the engine to be stepped, so those tests count calls between frames.
 */
#include <stdexcept>

#include "EngineFixture.h"
#include "engine/object/Delegate.h"

using namespace engine;
using namespace enginetest;

namespace {

// Encodes the receiver and the value in one number: id 1 with value 5 records 105. The pointer to
// the shared list must be set before the first call, since OnValue uses it unchecked.
struct Listener : Behaviour {
    std::vector<int>* seen = nullptr;
    int id = 0;
    void OnValue(int v) { seen->push_back(id * 100 + v); }
};

TEST_F(EngineTest, DelegateAddRemoveAndUniqueRules) {
    std::vector<int> seen;
    auto* a = GameObject::Create("A")->AddComponent<Listener>();
    a->seen = &seen;
    a->id = 1;
    Delegate<void(int)> d;
    d += Bind(a, &Listener::OnValue);
    d += Bind(a, &Listener::OnValue);  // twice: called twice
    // An equal binding is already present, so nothing is added and the next call records 105
    // twice, not three times.
    d.AddUnique(Bind(a, &Listener::OnValue));
    d(5);
    EXPECT_EQ(seen, (std::vector<int>{105, 105}));
    // A newly made binding to the same object and method matches the stored one, so no token is
    // needed here.
    d -= Bind(a, &Listener::OnValue);  // removes one
    seen.clear();
    d(6);
    EXPECT_EQ(seen, (std::vector<int>{106}));
    d -= Bind(a, &Listener::OnValue);
    EXPECT_TRUE(d.Empty());
    d.AddUnique(Bind(a, &Listener::OnValue));
    EXPECT_EQ(d.Count(), 1u);

    // Lambdas come off by their token.
    DelegateToken t = d += [&](int v) { seen.push_back(v); };
    seen.clear();
    d(7);
    EXPECT_EQ(seen, (std::vector<int>{107, 7}));
    d.Remove(t);
    seen.clear();
    d(8);
    EXPECT_EQ(seen, (std::vector<int>{108}));
}

TEST_F(EngineTest, InvocationSnapshotsEntriesAndSkipsDestroyedTargets) {
    std::vector<int> seen;
    auto* a = GameObject::Create("A")->AddComponent<Listener>();
    auto* b = GameObject::Create("B")->AddComponent<Listener>();
    a->seen = b->seen = &seen;
    a->id = 1;
    b->id = 2;
    Delegate<void(int)> d;
    // Declared before the lambda so that it can be captured by reference; the value is in place by
    // the time the lambda runs.
    DelegateToken self = 0;
    self = d += [&](int) {
        d += [&](int v) { seen.push_back(900 + v); };  // waits for the next invocation
        d -= Bind(b, &Listener::OnValue);               // removed during it: still called now
        d.Remove(self);
    };
    d += Bind(a, &Listener::OnValue);
    d += Bind(b, &Listener::OnValue);
    // The entries of this call are fixed when it starts: a gives 101 and b still gives 201, though
    // the first handler removes b.
    d(1);
    EXPECT_EQ(seen, (std::vector<int>{101, 201}));
    seen.clear();
    // The changes made during the first call now show: b and the first handler are gone, and the
    // added lambda gives 902.
    d(2);
    EXPECT_EQ(seen, (std::vector<int>{102, 902}));
    Destroy(a->GetGameObject());
    seen.clear();
    // The binding to a was not removed, yet its destroyed target is skipped, leaving 903 from the
    // lambda.
    d(3);
    EXPECT_EQ(seen, (std::vector<int>{903}));
}

TEST_F(EngineTest, AnExceptionFromAHandlerReachesTheInvokerAndStopsThatInvocation) {
    int after = 0;
    Delegate<void()> d;
    d += [] { throw std::runtime_error("handler failed"); };
    d += [&] { ++after; };
    EXPECT_THROW(d(), std::runtime_error);
    // Handlers run in the order they were added, so the throw comes before the counter is reached.
    EXPECT_EQ(after, 0);
    d.Clear();
    d += [&] { ++after; };
    d();  // the delegate still works after the throw
    EXPECT_EQ(after, 1);
}

struct Receiver : Behaviour {
    std::vector<std::string>* log = nullptr;
    // The cast drops the fraction, so 12.5 is logged as "hit 12".
    void OnHit(float damage) { log->push_back("hit " + std::to_string(int(damage))); }
    void Ping() { log->push_back("ping"); }
    void Named(std::string text) { log->push_back("text " + text); }
    static void RegisterMessages(MessageTable& t) {
        t.Add("OnHit", &Receiver::OnHit);
        t.Add("Ping", &Receiver::Ping);
        t.Add("Named", &Receiver::Named);
    }
};

TEST_F(EngineTest, SendMessageReachesEveryExposingBehaviourEnabledOrNot) {
    std::vector<std::string> log;
    GameObject* go = GameObject::Create("Target");
    auto* r1 = go->AddComponent<Receiver>();
    auto* r2 = go->AddComponent<Receiver>();
    r1->log = r2->log = &log;
    // Disabling a component does not shut it off from messages: each send below is still logged
    // twice.
    r2->SetEnabled(false);
    go->SendMessage("OnHit", 12.5f);
    go->SendMessage("OnHit", 3);  // int converts to the float parameter
    go->SendMessage("Named", std::string("abc"));
    EXPECT_EQ(log, (std::vector<std::string>{"hit 12", "hit 12", "hit 3", "hit 3", "text abc", "text abc"}));

    LogCapture capture;
    go->SendMessage("Missing");
    EXPECT_EQ(capture.Count(LogType::Warning, "SendMessage Missing has no receiver!"), 1);
    // With this option a missing receiver is silent, so the warning count stays at the 1 from the
    // call before.
    go->SendMessage("Missing", {}, SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(capture.Count(LogType::Warning), 1);
}

struct Timer : Behaviour {
    int pings = 0;
    int ticks = 0;
    void Ping() { ++pings; }
    void Tick() { ++ticks; }
    static void RegisterMessages(MessageTable& t) {
        t.Add("Ping", &Timer::Ping);
        t.Add("Tick", &Timer::Tick);
    }
};

TEST_F(EngineTest, DelayedCallsUseScaledTimeRunWhileInactiveAndCancel) {
    GameObject* go = GameObject::Create("T");
    auto* t = go->AddComponent<Timer>();
    t->Invoke("Ping", 0.1f);
    // With delay 0 and interval 0.05, ticks fall due at 0 and 0.05, so two have run by 0.08 s. The
    // ping due at 0.1 needs the two further frames, which reach 0.12 s.
    t->InvokeRepeating(&Timer::Tick, 0.f, 0.05f);
    EXPECT_TRUE(t->IsInvoking("Ping"));
    EXPECT_TRUE(t->IsInvoking(&Timer::Tick));
    EXPECT_TRUE(t->IsInvoking("Tick"));  // a registered member is known by its name
    go->SetActive(false);
    Frames(4, 0.02);  // 0.08 s
    EXPECT_EQ(t->pings, 0);
    EXPECT_EQ(t->ticks, 2);
    Frames(2, 0.02);
    EXPECT_EQ(t->pings, 1);
    EXPECT_FALSE(t->IsInvoking("Ping"));
    t->CancelInvoke("Tick");
    int ticks = t->ticks;
    // These frames cover 0.2 s, enough for four more ticks had the cancel not worked.
    Frames(10, 0.02);
    EXPECT_EQ(t->ticks, ticks);
    EXPECT_FALSE(t->IsInvoking());
}

TEST_F(EngineTest, ZeroDelayNeverRunsInTheCurrentFrameAndPausedTimeHoldsCalls) {
    auto* t = GameObject::Create("T")->AddComponent<Timer>();
    t->Invoke("Ping", 0);
    EXPECT_EQ(t->pings, 0);
    Frame();
    EXPECT_EQ(t->pings, 1);
    Time::SetTimeScale(0);
    t->Invoke("Ping", 0.01f);
    // At time scale 0 no scaled time passes, so the 0.01 s delay does not run down. One default
    // frame at scale 1 is about 0.0167 s and releases the call.
    Frames(5);
    EXPECT_EQ(t->pings, 1);
    Time::SetTimeScale(1);
    Frame();
    EXPECT_EQ(t->pings, 2);
}

TEST_F(EngineTest, InvokeOfAnUnknownNameLogsAnErrorAndDestructionEndsCalls) {
    LogCapture capture;
    auto* t = GameObject::Create("T")->AddComponent<Timer>();
    t->Invoke("Nope", 0);
    Frame();
    EXPECT_EQ(capture.Count(LogType::Error, "Nope"), 1);
    t->InvokeRepeating("Tick", 0, 0.01f);
    // Destroying the object must also drop its repeating call, or the engine's count of delayed
    // calls would stay above zero.
    Destroy(t->GetGameObject());
    Frames(3);
    EXPECT_EQ(E().InvokeCount(), 0u);
}

}  // namespace
