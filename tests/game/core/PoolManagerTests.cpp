/*
 * Exercises the object pool from the outside: tests take copies of small templates, return them,
 * and compare the pool's counters, queue and log with exact numbers. Copies report their
 * activation and set-up calls through one shared call list, so the order of steps can be checked
 * across components. Time moves only when a test runs physics steps or frames, which makes the
 * fill ticks, delayed returns and debug dump land at known moments. Several tests rely on the most
 * recently returned copy being the next one handed out.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "game/core/CoreTestFixture.h"
#include "game/core/IInitable.h"
#include "game/core/NotInitializedException.h"
#include "game/core/PoolManager.h"
#include "support/AllocationCounter.h"

using namespace engine;
using Game::GlobalComponent::IInitable;
using Game::GlobalComponent::NotInitializedException;
using Game::GlobalComponent::PoolEventProcessor;
using Game::GlobalComponent::PoolManager;

namespace {

// One list for the whole process, so entries survive from test to test. SetUp empties it, and
// tests clear it again just before the step they measure.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// A pooled part that records its activation and pool set-up calls.
struct Crate : Behaviour, IInitable {
    // Tells apart two components of the same type on one object; the Twin template sets it to "a"
    // and "b".
    std::string tag = "crate";
    int32_t inits = 0, deinits = 0;
    void OnEnable() override { Calls().push_back(tag + ".OnEnable"); }
    void OnDisable() override { Calls().push_back(tag + ".OnDisable"); }
    void Init() override {
        ++inits;
        Calls().push_back(tag + ".Init");
    }
    void DeInit() override {
        ++deinits;
        Calls().push_back(tag + ".DeInit");
    }
};

// Marks copies made from the second template named Crate, so a test can see which template a copy
// came from.
struct Lid : Behaviour {};

// A pooled part that records nothing on the heap.
struct Counted : Behaviour, IInitable {
    // Plain integers on purpose: Crate appends strings to the call list, which would allocate and
    // spoil the allocation count.
    int32_t inits = 0, deinits = 0;
    void Init() override { ++inits; }
    void DeInit() override { ++deinits; }
};

// Listens for returns of other objects.
struct Watcher : Behaviour {
    std::vector<std::string> seen;
    // First, Second and Third are separate methods because a registration is compared by target
    // and method; the same pair twice counts as one.
    void First(GameObject*) { seen.push_back("first"); }
    void Second(GameObject*) { seen.push_back("second"); }
    void Third(GameObject*) { seen.push_back("third"); }
    // Used where nothing may allocate, since the other handlers grow a vector.
    int32_t counted = 0;
    void Count(GameObject*) { ++counted; }
};

// Gives each test a new PoolManager, four registered templates and the Crate template ready to
// use. Pools themselves are not made here; the first take or InitPoolingPrefab does that.
class PoolLifecycle : public coretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        Calls().clear();
        Templates::Register("Prefab/Test/Crate", [](GameObject& root) { root.AddComponent<Crate>(); });
        // Shares its last path part with the template above. Pools are found by that short name,
        // so the two compete for one pool.
        Templates::Register("Prefab/Other/Crate", [](GameObject& root) { root.AddComponent<Lid>(); });
        Templates::Register("Prefab/Test/Counted", [](GameObject& root) { root.AddComponent<Counted>(); });
        // Two components of one type, to show that set-up reaches both of them and not just the
        // first found.
        Templates::Register("Prefab/Test/Twin", [](GameObject& root) {
            root.AddComponent<Crate>()->tag = "a";
            root.AddComponent<Crate>()->tag = "b";
        });
        GameObject* go = GameObject::Create("PoolManager");
        pool = go->AddComponent<PoolManager>();
        crate = Templates::Get("Prefab/Test/Crate").Get();
        FixedSteps(1);  // the manager's ticks start here
    }
    void TearDown() override {
        CoreTest::TearDown();
        // Must list the same names SetUp registers; a template added there needs its entry here
        // too.
        for (const char* n : {"Prefab/Test/Crate", "Prefab/Other/Crate", "Prefab/Test/Twin", "Prefab/Test/Counted"}) Templates::Unregister(n);
    }
    // Adds up the pool's own two figures instead of reading TotalItemsCount, so the two can be
    // checked against each other. The Crate pool must already exist, because the config is used
    // without a null check.
    int32_t Copies() const { return pool->VacantCount("Crate") + pool->FindPoolConfig("Crate")->ItemsInUse(); }

    PoolManager* pool = nullptr;
    GameObject* crate = nullptr;
};

TEST_F(PoolLifecycle, FirstTakeMakesTwoCopiesAndEmptyingThePoolQueuesThreeMoreAddedOnePerSixTenths) {
    GameObject* a = pool->GetFromPool(crate, Vector3(1, 2, 3), Quaternion::Euler(0, 90, 0));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name(), "Crate(Clone)");
    EXPECT_TRUE(a->ActiveInHierarchy());
    EXPECT_EQ(a->GetTransform()->Parent(), nullptr);
    EXPECT_TRUE(a->GetTransform()->Position() == Vector3(1, 2, 3));
    EXPECT_EQ(pool->TotalItemsCount, 2);
    EXPECT_EQ(pool->VacantCount("Crate"), 1);
    EXPECT_EQ(pool->ItemInUseCount, 1);
    // One copy is still vacant, so nothing is queued; only the take that leaves none asks for
    // more.
    EXPECT_TRUE(pool->FillRequests().empty());
    EXPECT_EQ(pool->FindPoolConfig("Crate")->Wrapper()->Name(), "Crate_Pool");

    GameObject* b = pool->GetFromPool(crate);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(pool->VacantCount("Crate"), 0);
    ASSERT_EQ(pool->FillRequests().size(), 1u);
    EXPECT_EQ(pool->FillRequests()[0].ToFillCount, 3);

    // The fill tick runs every 0.6 s of physics time; sample between its calls.
    std::vector<int32_t> totals;
    // Samples fall at 15, 45, 75, 105 and 135 steps of 0.02 s, that is 0.3, 0.9, 1.5, 2.1 and 2.7
    // s. The ticks near 0.6, 1.2 and 1.8 s add one copy each, giving 2, 3, 4, 5, and the last
    // sample stays at 5 because the request is used up.
    for (int chunk = 0; chunk < 5; ++chunk) {
        FixedSteps(chunk == 0 ? 15 : 30);
        totals.push_back(Copies());
    }
    EXPECT_EQ(totals, (std::vector<int32_t>{2, 3, 4, 5, 5}));
    EXPECT_TRUE(pool->FillRequests().empty());
    EXPECT_EQ(pool->TotalItemsCount, 5);
    // Only vacant copies are under the wrapper, as taken ones have no parent. They must wait there
    // inactive.
    for (const auto& h : pool->FindPoolConfig("Crate")->Wrapper()->GetTransform()->Children())
        EXPECT_FALSE(h->GetGameObject()->ActiveSelf());
}

TEST_F(PoolLifecycle, TakeActivatesBeforeInitAndReturnDeactivatesBeforeDeInit) {
    // The first take also builds the pool. Its calls are cleared away so that the second take,
    // which reuses the vacant copy, is seen alone.
    GameObject* a = pool->GetFromPool(crate);
    Calls().clear();
    GameObject* b = pool->GetFromPool(crate);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"crate.OnEnable", "crate.Init"}));
    Calls().clear();
    EXPECT_TRUE(pool->ReturnToPool(b));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"crate.OnDisable", "crate.DeInit"}));
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_EQ(b->GetTransform()->Parent(), pool->FindPoolConfig("Crate")->Wrapper()->GetTransform());
    EXPECT_TRUE(b->GetTransform()->LocalPosition() == Vector3::Zero());
    EXPECT_EQ(pool->ItemInUseCount, 1);
    EXPECT_EQ(a->GetComponent<Crate>()->inits, 1);
}

TEST_F(PoolLifecycle, EveryInitableComponentIsSetUpOnceEvenWithSeveralOfOneType) {
    GameObject* twin = Templates::Get("Prefab/Test/Twin").Get();
    GameObject* copy = pool->GetFromPool(twin);
    ASSERT_NE(copy, nullptr);
    // Two entries for two components of the same type, so the list is not reduced to one per type.
    EXPECT_EQ(pool->FindPoolConfig("Twin")->InitableComponents.size(), 2u);
    for (Crate* c : copy->GetComponents<Crate>()) EXPECT_EQ(c->inits, 1) << c->tag;
    pool->ReturnToPool(copy);
    for (Crate* c : copy->GetComponents<Crate>()) EXPECT_EQ(c->deinits, 1) << c->tag;
}

TEST_F(PoolLifecycle, ReturningTwiceForeignObjectsAndVacantCopies) {
    GameObject* a = pool->GetFromPool(crate);
    ASSERT_TRUE(pool->ReturnToPool(a));
    Calls().clear();
    // The second return finds it vacant: true, and nothing runs.
    EXPECT_TRUE(pool->ReturnToPool(a));
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(a->GetComponent<Crate>()->deinits, 1);
    EXPECT_EQ(pool->ItemInUseCount, 0);
    // Still 2 and not 3: a second return must not list the copy twice, or two later takes would
    // get the same object.
    EXPECT_EQ(pool->VacantCount("Crate"), 2);

    GameObject* stranger = GameObject::Create("Stranger");
    EXPECT_FALSE(pool->ReturnToPool(stranger));
    EXPECT_TRUE(stranger->ActiveSelf());
    EXPECT_EQ(stranger->GetTransform()->Parent(), nullptr);
    // The cast gives the null a definite type, so the GameObject form is the one called.
    EXPECT_FALSE(pool->ReturnToPool(static_cast<GameObject*>(nullptr)));
    EXPECT_FALSE(pool->AddBeforeReturnEvent(stranger, [](GameObject*) {}));
    EXPECT_FALSE(pool->ReturnToPoolWithDelay(stranger, 1));
    // Null covers both an object the pool never made and, below, a copy that is not in use.
    EXPECT_EQ(pool->PrefabOf(stranger), nullptr);
    EXPECT_EQ(pool->PrefabOf(a), nullptr);  // vacant
}

TEST_F(PoolLifecycle, BeforeReturnCallbacksRunNewestFirstOnceAndOnlyForOneReturn) {
    GameObject* a = pool->GetFromPool(crate);
    Watcher* w = GameObject::Create("Watcher")->AddComponent<Watcher>();
    std::vector<GameObject*> args;
    EXPECT_TRUE(pool->AddBeforeReturnEvent(a, {w, &Watcher::First}));
    EXPECT_TRUE(pool->AddBeforeReturnEvent(a, {w, &Watcher::Second}));
    EXPECT_TRUE(pool->AddBeforeReturnEvent(a, {w, &Watcher::First}));  // equal: not added again
    EXPECT_TRUE(pool->AddBeforeReturnEvent(a, [](GameObject*) { throw std::runtime_error("boom"); }));
    EXPECT_TRUE(pool->AddBeforeReturnEvent(a, [&](GameObject* go) { args.push_back(go); }));
    // Registering through a component counts for its GameObject, as the total of 5 shows: six
    // calls less one duplicate.
    EXPECT_TRUE(pool->AddBeforeReturnEvent(a->GetComponent<Crate>(), {w, &Watcher::Third}));
    EXPECT_EQ(pool->EventProcessor().CountFor(a), 5u);

    LogCapture log;
    ASSERT_TRUE(pool->ReturnToPool(a));
    // The throwing callback sits between "third" and "second" in the run order, so the last two
    // entries prove that the run went on after the exception.
    EXPECT_EQ(w->seen, (std::vector<std::string>{"third", "second", "first"}));
    EXPECT_EQ(args, std::vector<GameObject*>{a});
    EXPECT_EQ(log.Count(LogType::Error, "boom\n"), 1);  // logged, and the others still ran
    EXPECT_EQ(pool->EventProcessor().CountFor(a), 0u);

    // Taken again: the earlier registrations are gone.
    w->seen.clear();
    GameObject* again = pool->GetFromPool(crate);
    // Needs the same object back; with another copy the empty list below would prove nothing.
    ASSERT_EQ(again, a);
    pool->ReturnToPool(again);
    EXPECT_TRUE(w->seen.empty());
}

TEST_F(PoolLifecycle, ACallbackOfADestroyedComponentIsSkipped) {
    GameObject* a = pool->GetFromPool(crate);
    Watcher* gone = GameObject::Create("Gone")->AddComponent<Watcher>();
    pool->AddBeforeReturnEvent(a, {gone, &Watcher::First});
    // The registration outlives its target, so the return has to notice that the component is gone
    // before calling into it.
    Destroy(gone->GetGameObject());
    Frame();  // freed at the end of the frame
    EXPECT_TRUE(pool->ReturnToPool(a));
}

TEST_F(PoolLifecycle, ADelayedReturnOnlyReturnsTheUseDuringWhichItWasAsked) {
    GameObject* a = pool->GetFromPool(crate);
    ASSERT_TRUE(pool->ReturnToPoolWithDelay(a, 1.0f));
    // Frames last 1/60 s: 30 of them are short of the 1 s delay, and 70 in all are about 1.17 s.
    Frames(30);  // 0.5 s
    EXPECT_TRUE(a->ActiveSelf());
    Frames(40);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(pool->ItemInUseCount, 0);

    // Asked during one use, then returned and taken again: the stale request does nothing.
    GameObject* b = pool->GetFromPool(crate);
    ASSERT_TRUE(pool->ReturnToPoolWithDelay(b, 1.0f));
    pool->ReturnToPool(b);
    GameObject* again = pool->GetFromPool(crate);
    // The same object is in use again, so a request matched by object alone would wrongly return
    // it. The 120 frames below are 2 s, well past the delay.
    ASSERT_EQ(again, b);
    Frames(120);
    EXPECT_TRUE(again->ActiveSelf());
    EXPECT_EQ(pool->ItemInUseCount, 1);
}

TEST_F(PoolLifecycle, ADelayedReturnWaitsForGameTime) {
    GameObject* a = pool->GetFromPool(crate);
    Time::SetTimeScale(0);
    ASSERT_TRUE(pool->ReturnToPoolWithDelay(a, 0.5f));
    // Two seconds of frames pass but no game time, so the 0.5 s delay has not begun to run down.
    // The later 40 frames give about 0.67 s.
    Frames(120);
    EXPECT_TRUE(a->ActiveSelf());
    Time::SetTimeScale(1);
    Frames(40);
    EXPECT_FALSE(a->ActiveSelf());
}

TEST_F(PoolLifecycle, APoolStopsAtOneHundredCopies) {
    std::vector<GameObject*> taken;
    // No physics step runs in this loop, so takes from an empty pool make copies themselves
    // without waiting for the fill tick.
    for (int i = 0; i < 100; ++i) taken.push_back(pool->GetFromPool(crate));
    EXPECT_EQ(pool->TotalItemsCount, 100);
    EXPECT_EQ(pool->ItemInUseCount, 100);
    {
        LogCapture log;
        EXPECT_EQ(pool->GetFromPool(crate), nullptr);
        EXPECT_EQ(log.Count(LogType::Warning, "PoolManager: pool, named Crate exceed maximum object count 100"), 1);
        // The refusal at the limit also logs the error used for an unknown pool name, so that
        // message alone does not mean the pool is absent.
        EXPECT_EQ(log.Count(LogType::Error, "No such pool named Crate"), 1);
    }
    // The queued fill requests can never be served: they go without blocking the queue.
    FixedSteps(100);
    EXPECT_TRUE(pool->FillRequests().empty());
    EXPECT_EQ(pool->TotalItemsCount, 100);

    // A return makes room without a new copy: the same object comes back and the total stays at
    // 100.
    pool->ReturnToPool(taken.back());
    EXPECT_EQ(pool->GetFromPool(crate), taken.back());
    EXPECT_EQ(pool->TotalItemsCount, 100);
}

TEST_F(PoolLifecycle, AFullPoolDoesNotHoldUpTheFillingOfOthers) {
    // With 99 in use, the crate requests can add one more copy at most. The 360 steps below are
    // 7.2 s, or twelve ticks, in which the twin request must get its turn.
    for (int i = 0; i < 99; ++i) pool->GetFromPool(crate);
    GameObject* twin = Templates::Get("Prefab/Test/Twin").Get();
    pool->GetFromPool(twin);
    pool->GetFromPool(twin);  // empties the twin pool: a request queued behind the crates'
    FixedSteps(30 * 12);
    EXPECT_GT(pool->VacantCount("Twin"), 0);
}

TEST_F(PoolLifecycle, TemplatesOfOneNameShareThePoolOfTheFirst) {
    GameObject* other = Templates::Get("Prefab/Other/Crate").Get();
    // The order matters: this take creates the pool and fixes its template for both callers.
    GameObject* a = pool->GetFromPool(crate);
    GameObject* b = pool->GetFromPool(other);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b->GetComponent<Crate>(), nullptr);
    EXPECT_EQ(b->GetComponent<Lid>(), nullptr);
    EXPECT_EQ(pool->PrefabOf(a), crate);
    // Names the template the pool was built from, not the one passed to the take.
    EXPECT_EQ(pool->PrefabOf(b), crate);
}

TEST_F(PoolLifecycle, RefusedTemplatesAndUnknownPools) {
    // An instance made from a template is not itself a template, so it may not start a pool.
    GameObject* copy = Instantiate(crate);
    LogCapture log;
    EXPECT_EQ(pool->GetFromPool(copy), nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "Prefab based objects are only allowed"), 1);
    EXPECT_EQ(pool->GetFromPoolNotInitable("Nothing", Vector3::Zero(), Quaternion::Identity()), nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "No such pool named Nothing"), 1);
    EXPECT_EQ(pool->GetFromPool(static_cast<GameObject*>(nullptr)), nullptr);

    // By name only once the pool exists; it is never made here.
    pool->InitPoolingPrefab(crate, 1);
    EXPECT_NE(pool->GetFromPoolNotInitable<Crate>("Crate", Vector3::Zero(), Quaternion::Identity()), nullptr);
}

TEST_F(PoolLifecycle, ComponentFormsAndTheInUseList) {
    Crate* first = pool->GetFromPool(crate->GetComponent<Crate>());
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->GetGameObject(), crate);
    GameObject* other = Templates::Get("Prefab/Test/Twin").Get();
    pool->GetFromPool(other);
    EXPECT_EQ(pool->GetFromPool<Lid>(crate), nullptr);  // copies have no Lid

    // Matches are written from index 0, with the earliest take in front, and the result is their
    // number.
    Crate* out[2] = {};
    EXPECT_EQ(pool->GetItemInUse(std::span<Crate*>(out)), 2);
    EXPECT_EQ(out[0], first);
    Lid* lids[4] = {};
    EXPECT_EQ(pool->GetItemInUse(std::span<Lid*>(lids)), 0);
}

TEST_F(PoolLifecycle, TakeAndReturnOfAWarmedPoolAllocateNothing) {
    GameObject* counted = Templates::Get("Prefab/Test/Counted").Get();
    pool->InitPoolingPrefab(counted, 4);
    Watcher* w = GameObject::Create("Watcher")->AddComponent<Watcher>();
    auto round = [&] {
        GameObject* a = pool->GetFromPool(counted, Vector3(1, 0, 0), Quaternion::Identity());
        pool->AddBeforeReturnEvent(a, {w, &Watcher::Count});
        pool->ReturnToPool(a);
    };
    // Warm-up rounds let internal storage reach its final size before counting starts.
    for (int i = 0; i < 8; ++i) round();
    FixedSteps(2);
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 50; ++i) round();
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_EQ(w->counted, 58);
    // 8 warm-up rounds, 50 counted ones and this take make 59. As the counter belongs to one copy,
    // every round must have reused the same one.
    EXPECT_EQ(pool->GetFromPool<Counted>(counted)->inits, 59);
}

TEST_F(PoolLifecycle, TheDebugDumpListsTakenCopiesEveryTenSeconds) {
    pool->IsDebug = true;
    pool->GetFromPool(crate);
    LogCapture log;
    // 490 steps are 9.8 s, just short of the ten-second dump; 20 more pass it. The 0.02 in the
    // expected line equals the single step SetUp ran before the take.
    FixedSteps(490);
    EXPECT_EQ(log.Count(LogType::Info, "Crate(Clone) (GameObject)"), 0);
    FixedSteps(20);
    EXPECT_EQ(log.Count(LogType::Info, "0.02 Crate(Clone) (GameObject)\n"), 1);
    EXPECT_EQ(pool->DebugArray.size(), 1u);
}

TEST_F(PoolLifecycle, TheAccessorFailsWithoutAManager) {
    EXPECT_EQ(&PoolManager::Instance(), pool);
    // No frame runs after this, so the accessor must refuse as soon as destruction is requested,
    // not once the object is freed.
    Destroy(pool->GetGameObject());
    try {
        PoolManager::Instance();
        FAIL() << "expected NotInitializedException";
    } catch (const NotInitializedException& e) {
        EXPECT_STREQ(e.what(), "PoolManager is not initialized");
    }
}

}  // namespace
