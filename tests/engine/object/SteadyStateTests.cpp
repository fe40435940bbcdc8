/*
 * Checks that ordinary play does no heap allocation once objects are warm. Each test builds its
 * objects, runs the work once or more so that buffers reach their size, and only then creates an
 * AllocationCounter and repeats the same work. The three parts cover running frames, switching
 * objects off and on, and sending messages.
 */
#include "EngineFixture.h"
#include "support/AllocationCounter.h"

using namespace engine;
using namespace enginetest;

namespace {

// Keeps many engine services busy in each frame: transforms, a delegate, repeating invokes by name
// and by method pointer, and routines on several kinds of wait.
struct Busy : Behaviour {
    float t = 0;
    int ticks = 0;
    int events = 0;
    Delegate<void(int)> changed;
    void OnChanged(int) { ++events; }
    void Tick() { ++ticks; }
    static void RegisterMessages(MessageTable& table) { table.Add("TickWithALongerNameThanSso", &Busy::Tick); }
    void Start() override {
        changed += Bind(this, &Busy::OnChanged);
        // The name is 26 characters, too long for the small-string buffer of the common standard
        // libraries, so making a std::string from it each time would show up in the count.
        InvokeRepeating("TickWithALongerNameThanSso", 0.1f, 0.1f);
        InvokeRepeating(&Busy::Tick, 0.05f, 0.05f);
        StartRoutine(Loop());
        StartRoutine(Waits());
    }
    void FixedUpdate() override { t += Time::DeltaTime(); }
    void Update() override {
        GetTransform()->SetLocalPosition(Vector3(t, 0, 0));
        GetTransform()->Rotate(Vector3(0, 1, 0));
        changed(ticks);
    }
    // Reads the world position to have it worked out each frame. The product with zero leaves t as
    // it is.
    void LateUpdate() override { t -= GetTransform()->Position().x * 0.f; }
    Routine Loop() {
        for (;;) co_await NextFrame();
    }
    Routine Waits() {
        for (;;) {
            co_await WaitForSeconds{0.05f};
            co_await WaitForEndOfFrame{};
            co_await WaitForFixedUpdate{};
        }
    }
};

TEST_F(EngineTest, TheSteadyStateFrameAllocatesNothing) {
    for (int i = 0; i < 100; ++i) {
        GameObject* go = GameObject::Create("Busy");
        go->AddComponent<Busy>();
        GameObject* child = GameObject::Create("Child");
        child->GetTransform()->SetParent(go->GetTransform());
        child->AddComponent<Busy>();
    }
    Frames(120);  // warm-up: lists and buffers reach their size
    // Counting starts here, so set-up and warm-up are left out.
    testsupport::AllocationCounter counter;
    Frames(300);
    EXPECT_EQ(counter.Count(), 0);
    auto* any = FindObjectOfType<Busy>();
    // Zero allocations would prove nothing if the objects stood idle, so these two make sure that
    // the work was really done. The delegate fires once per Update over 420 frames.
    EXPECT_GT(any->ticks, 100);
    EXPECT_GT(any->events, 250);
}

}  // namespace

namespace {

struct Quiet : Behaviour {
    int enables = 0;
    void OnEnable() override { ++enables; }
    void Update() override {}
};

TEST_F(EngineTest, ReactivatingAWarmObjectAllocatesNothing) {
    // Pools deactivate and reactivate the same objects all through play.
    GameObject* go = GameObject::Create("Pooled");
    go->AddComponent<Quiet>();
    for (int i = 0; i < 3; ++i) {
        GameObject* c = GameObject::Create("Part");
        c->GetTransform()->SetParent(go->GetTransform());
        c->AddComponent<Quiet>();
    }
    Frames(5);
    // One cycle before counting lets the lists used by reactivation grow to their size.
    go->SetActive(false);
    go->SetActive(true);
    Frames(5);
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 50; ++i) {
        go->SetActive(false);
        go->SetActive(true);
        Frame();
    }
    EXPECT_EQ(counter.Count(), 0);
    // One enable on creation, one in the warm-up and 50 in the loop.
    EXPECT_EQ(go->GetComponent<Quiet>()->enables, 52);
}

}  // namespace

namespace {

struct Hit : Behaviour {
    float total = 0;
    void OnHit(float d) { total += d; }
    static void RegisterMessages(MessageTable& t) { t.Add("OnHit", &Hit::OnHit); }
};

TEST_F(EngineTest, SendMessageToAWarmObjectAllocatesNothing) {
    GameObject* go = GameObject::Create("Target");
    auto* hit = go->AddComponent<Hit>();
    GameObject* child = GameObject::Create("Part");
    child->GetTransform()->SetParent(go->GetTransform());
    child->AddComponent<Hit>();
    // The first call of each kind may still do one-off work, so both are made before counting
    // begins.
    go->SendMessage("OnHit", 1.f);
    go->BroadcastMessage("OnHit", 1.f);
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 100; ++i) {
        go->SendMessage("OnHit", 1.f);
        go->BroadcastMessage("OnHit", 1.f);
    }
    EXPECT_EQ(counter.Count(), 0);
    // Both calls reach the target itself: 2 in the warm-up and 200 in the loop, at 1 each.
    EXPECT_FLOAT_EQ(hit->total, 202.f);
}

}  // namespace
