/*
 * Pins down when the engine calls a behaviour: Awake and OnEnable on activation, Start before the
 * first per-step call, OnDisable at once and OnDestroy later. Most tests build objects with
 * Recorder or a type derived from it, step the engine, and compare the shared log with the
 * expected order. Others change activation, enabling or lifetime in the middle of a pass or
 * hierarchy and check what is skipped or put off. The last test needs no engine and checks which
 * callbacks each type is found to declare.
 */
#include <stdexcept>

#include "EngineFixture.h"
#include "engine/scene/SceneManager.h"

using namespace engine;
using namespace enginetest;

namespace {

struct Early : Recorder {
    // Lower values run first. Recorder sets no order of its own and falls between this and the 100
    // of Late.
    static constexpr int ExecutionOrder = -100;
    Early() : Recorder("early") {}
};
struct Late : Recorder {
    static constexpr int ExecutionOrder = 100;
    Late() : Recorder("late") {}
};

// Finds its peer during Awake: every object of the scene exists by then.
struct Seeker : Recorder {
    Seeker() : Recorder("seeker") {}
    bool sawPeer = false;
    void Awake() override {
        // The override hides the recording version, so it must call it for "seeker.Awake" to
        // appear in the log.
        Recorder::Awake();
        sawPeer = GameObject::Find("Peer") != nullptr && FindObjectOfType<Late>() != nullptr;
    }
};

struct Thrower : Recorder {
    // This name appears in the error log next to the object's name, as "T (Thrower)".
    static std::string TypeName() { return "Thrower"; }
    Thrower() : Recorder("thrower") {}
    void Update() override {
        Recorder::Update();
        // The call is recorded before the throw, and the exception is left for the engine to catch
        // and log.
        throw std::runtime_error("boom in update");
    }
};

// Overrides through a class that declares none, calling the inherited (Behaviour's) version.
struct NoCallbacksOfItsOwn : Behaviour {};
struct CallsInherited : NoCallbacksOfItsOwn {
    int updates = 0, lateUpdates = 0, fixedUpdates = 0;
    void Update() override {
        // Reaches Behaviour's own version, since the class between declares none. The call must
        // not make the engine take this type for one without an Update and stop calling it.
        NoCallbacksOfItsOwn::Update();
        ++updates;
    }
    void LateUpdate() override {
        Behaviour::LateUpdate();
        ++lateUpdates;
    }
    void FixedUpdate() override {
        NoCallbacksOfItsOwn::FixedUpdate();
        ++fixedUpdates;
    }
};

struct Deactivator : Recorder {
    Deactivator() : Recorder("deactivator") {}
    // A handle tests false once its object is destroyed, so the check in Update is enough to avoid
    // using a dead one.
    Handle<GameObject> victim;
    void Update() override {
        Recorder::Update();
        if (victim) victim->SetActive(false);
    }
};

struct Enabler : Recorder {
    Enabler() : Recorder("enabler") {}
    Handle<Recorder> other;
    void Update() override {
        Recorder::Update();
        if (other) other->SetEnabled(true);
    }
};

TEST_F(EngineTest, SceneObjectsAllExistBeforeAnyAwakeAndAwakeEnablePrecedeStart) {
    // The scene is built by two functions in turn, and Seeker is created in the first. It can find
    // Peer in its Awake because Awake waits until both have run.
    SceneManager::Register("LifecycleScene", {[](Scene&) {
                                                  GameObject::Create("Seeker")->AddComponent<Seeker>();
                                              },
                                              [](Scene&) { GameObject::Create("Peer")->AddComponent<Late>(); }});
    ASSERT_TRUE(E().LoadSceneNow("LifecycleScene"));
    auto* seeker = GameObject::Find("Seeker")->GetComponent<Seeker>();
    EXPECT_TRUE(seeker->sawPeer);
    // Awake then OnEnable per component, sorted by execution order; no Start yet.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"seeker.Awake", "seeker.OnEnable", "late.Awake", "late.OnEnable"}));
    Frame(0.02);
    std::vector<std::string> starts = Filter("Start");
    ASSERT_EQ(starts.size(), 2u);
    // Start is the first per-step call of each.
    for (const char* tag : {"seeker", "late"}) {
        // The tag picks out one object's entries in order: 0 is Awake, 1 is OnEnable, 2 must be
        // Start. The lower-case "late" does not match LateUpdate.
        auto all = Filter(tag);
        EXPECT_EQ(all[2], std::string(tag) + ".Start");
    }
}

TEST_F(EngineTest, SetActiveRunsAwakeEnableAndDisableBeforeItReturns) {
    GameObject* go = GameObject::Create("A");
    go->SetActive(false);
    // Added to an inactive object, the component exists but its Awake is held back until the first
    // activation.
    go->AddComponent<Recorder>("a");
    EXPECT_TRUE(CallLog().empty());  // inactive: nothing yet
    go->SetActive(true);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    CallLog().clear();
    go->SetActive(false);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"a.OnDisable"}));
    CallLog().clear();
    go->SetActive(true);  // Awake only once per life
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"a.OnEnable"}));
}

TEST_F(EngineTest, ChildrenFollowTheParentsActivation) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C");
    child->GetTransform()->SetParent(parent->GetTransform());
    child->AddComponent<Recorder>("c");
    CallLog().clear();
    parent->SetActive(false);
    // An object is active in the hierarchy when its own flag and its parents' allow it. Turning
    // the parent off leaves the child's own flag true.
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"c.OnDisable"}));
    child->SetActive(false);
    parent->SetActive(true);  // child stays inactive by its own flag
    EXPECT_FALSE(child->ActiveInHierarchy());
    // The one entry is the earlier OnDisable: neither turning off a child that is already inactive
    // nor bringing the parent back logs anything.
    EXPECT_EQ(CallLog().size(), 1u);
}

TEST_F(EngineTest, DisabledComponentGetsNoPerStepCallsButItsObjectStaysActive) {
    GameObject* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>("a");
    // The object is active, so Awake and OnEnable ran on adding and this call adds OnDisable.
    // Those three are the entries allowed after the frames below; even Start has to wait.
    r->SetEnabled(false);
    Frames(3, 0.02);
    for (auto& s : CallLog()) EXPECT_TRUE(s == "a.Awake" || s == "a.OnEnable" || s == "a.OnDisable") << s;
    CallLog().clear();
    r->SetEnabled(true);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"a.OnEnable"}));
    Frame(0.02);
    EXPECT_EQ(Filter("Update").size(), 3u);  // FixedUpdate, Update and LateUpdate
    // Start was held back while the component was disabled and comes with the first frame after it
    // is enabled.
    EXPECT_EQ(Filter("Start").size(), 1u);
}

TEST_F(EngineTest, ThrowingCallbackIsLoggedAndTheNextOneRuns) {
    LogCapture capture;
    GameObject::Create("T")->AddComponent<Thrower>();
    GameObject::Create("N")->AddComponent<Recorder>("next");
    Frame();
    // The exception stops the one callback that threw; the rest of the pass goes on.
    EXPECT_EQ(Filter("next.Update").size(), 1u);
    EXPECT_EQ(capture.Count(LogType::Error, "boom in update"), 1);
    EXPECT_TRUE(capture.Contains("T (Thrower)"));
}

TEST_F(EngineTest, ComponentDeactivatedEarlierInAPassIsSkippedForTheRestOfIt) {
    auto* d = GameObject::Create("D")->AddComponent<Deactivator>();
    GameObject* victim = GameObject::Create("V");
    victim->AddComponent<Recorder>("victim");
    // The test relies on the Deactivator, which was added first, being updated before the victim
    // in the same pass.
    d->victim = victim;
    Frame();
    EXPECT_TRUE(Filter("victim.Update").empty());
    EXPECT_EQ(Filter("victim.OnDisable").size(), 1u);
}

TEST_F(EngineTest, ComponentEnabledDuringAPassFirstGetsThatCallbackInTheNextPass) {
    auto* en = GameObject::Create("E")->AddComponent<Enabler>();
    auto* other = GameObject::Create("O")->AddComponent<Recorder>("other");
    other->SetEnabled(false);
    en->other = other;
    // Removes the Awake, OnEnable and OnDisable entries of the setup, so what follows comes from
    // the frame alone.
    CallLog().clear();
    Frame(0.001);  // no fixed step
    // The update pass does not take in a component enabled while it runs. Start and LateUpdate
    // come later in the same frame, so it does get those.
    EXPECT_TRUE(Filter("other.Update").empty());
    EXPECT_EQ(Filter("other.Start").size(), 1u);       // before its LateUpdate in step 4
    EXPECT_EQ(Filter("other.LateUpdate").size(), 1u);
    Frame(0.001);
    EXPECT_EQ(Filter("other.Update").size(), 1u);
}

TEST_F(EngineTest, ExecutionOrderSortsEveryCallbackKind) {
    // Created in the reverse of the expected order, so a pass that followed creation order would
    // fail the test.
    GameObject::Create("L")->AddComponent<Late>();
    GameObject::Create("M")->AddComponent<Recorder>("mid");
    GameObject::Create("E")->AddComponent<Early>();
    Frame(0.02);
    auto pick = [](const std::string& what) {
        std::vector<std::string> order;
        // The leading dot keeps ".Update" from matching LateUpdate and FixedUpdate. The text
        // before the first dot is the tag.
        for (auto& s : Filter("." + what)) order.push_back(s.substr(0, s.find('.')));
        return order;
    };
    std::vector<std::string> expected{"early", "mid", "late"};
    EXPECT_EQ(pick("Start"), expected);
    EXPECT_EQ(pick("FixedUpdate"), expected);
    EXPECT_EQ(pick("Update"), expected);
    EXPECT_EQ(pick("LateUpdate"), expected);
}

TEST_F(EngineTest, AddComponentOnActiveObjectAwakesAtOnceAndDestroyRunsDisableNowAndDestroyLater) {
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Recorder>("a");
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    CallLog().clear();
    Handle<GameObject> h = go;
    Destroy(go);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"a.OnDisable"}));
    // To handles and to Find the object is gone as soon as Destroy returns, although OnDestroy
    // waits for the frame.
    EXPECT_FALSE(h);
    EXPECT_EQ(GameObject::Find("A"), nullptr);
    Frame();
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
}

TEST_F(EngineTest, DelayedDestroyWaitsForScaledTime) {
    GameObject* go = GameObject::Create("A");
    Handle<GameObject> h = go;
    Destroy(go, 0.5f);
    Frames(20, 0.02);  // 0.4 s
    EXPECT_TRUE(h);
    // 26 frames of 0.02 s make 0.52 s, just past the 0.5 s delay.
    Frames(6, 0.02);
    EXPECT_FALSE(h);
}

TEST_F(EngineTest, InactiveObjectsCostNothingPerStep) {
    std::vector<GameObject*> objs;
    for (int i = 0; i < 50; ++i) {
        GameObject* go = GameObject::Create("X");
        go->AddComponent<Recorder>("x");
        objs.push_back(go);
    }
    Frame();
    EXPECT_EQ(E().UpdateListSize(), 50u);
    for (auto* go : objs) go->SetActive(false);
    // Deactivating takes components off the list at once, with no further frame needed.
    EXPECT_EQ(E().UpdateListSize(), 0u);
    EXPECT_EQ(E().PendingStartCount(), 0u);
}

TEST_F(EngineTest, AnOverrideCallingTheInheritedCallbackKeepsBeingCalled) {
    auto* c = GameObject::Create("C")->AddComponent<CallsInherited>();
    // Serves as a contrast: this component is active as well but declares no Update, so the list
    // size below stays at 1.
    GameObject::Create("Q")->AddComponent<NoCallbacksOfItsOwn>();
    Frames(3, 0.02);
    EXPECT_EQ(c->updates, 3);
    EXPECT_EQ(c->lateUpdates, 3);
    EXPECT_EQ(c->fixedUpdates, 3);
    // A type that declares no Update never joins the update list.
    EXPECT_EQ(E().UpdateListSize(), 1u);
}

TEST_F(EngineTest, OnDisableFollowsTheExecutionOrderAsOnEnableDoes) {
    GameObject* go = GameObject::Create("O");
    go->SetActive(false);
    // Added out of order on an inactive object, so that one SetActive call enables all three and
    // has to sort them.
    go->AddComponent<Late>();
    go->AddComponent<Recorder>("plain");
    go->AddComponent<Early>();
    const std::vector<std::string> byOrder{"early", "plain", "late"};
    auto tags = [](const std::string& callback) {
        std::vector<std::string> out;
        for (auto& s : Filter(callback)) out.push_back(s.substr(0, s.find('.')));
        return out;
    };
    go->SetActive(true);
    EXPECT_EQ(tags("OnEnable"), byOrder);
    CallLog().clear();
    go->SetActive(false);
    // OnDisable runs in the same order as OnEnable, not in reverse.
    EXPECT_EQ(tags("OnDisable"), byOrder);
    // Enabled again so that Destroy has components to disable; the OnEnable entries are then
    // cleared.
    go->SetActive(true);
    CallLog().clear();
    Destroy(go);
    EXPECT_EQ(tags("OnDisable"), byOrder);
}

TEST_F(EngineTest, DestroyImmediateFreesItsTargetAloneAndPendingDestroysWaitForTheEndOfTheFrame) {
    GameObject* a = GameObject::Create("A");
    a->AddComponent<Recorder>("a");
    GameObject* b = GameObject::Create("B");
    b->AddComponent<Recorder>("b");
    GameObject* child = GameObject::Create("Child");
    child->GetTransform()->SetParent(b->GetTransform());
    auto* childPart = child->AddComponent<Recorder>("child");
    auto* c = GameObject::Create("C")->AddComponent<Recorder>("c");
    Frame();
    CallLog().clear();
    // Taken once all objects exist, as the base for the two counts below. It counts game objects,
    // not components.
    const size_t before = E().ObjectCount();

    Destroy(a);
    // Destroys the component alone; its object C lives on, which matters for the final count.
    Destroy(c);
    Destroy(childPart);  // pending, inside the hierarchy that goes at once
    DestroyImmediate(b);
    // The child goes before its parent, and its component is freed now although its own Destroy
    // was still pending. Nothing is logged for a or c yet.
    EXPECT_EQ(Filter("OnDestroy"), (std::vector<std::string>{"child.OnDestroy", "b.OnDestroy"}));
    // B and Child are gone; A is marked as destroyed but still counted.
    EXPECT_EQ(E().ObjectCount(), before - 2);
    EXPECT_EQ(a->Name(), "A");  // destroyed earlier in this call, still in memory
    EXPECT_TRUE(c->IsDestroyed());

    Frame();
    // The child's component must not get a second OnDestroy from its earlier pending Destroy. Of
    // the other two, c comes before a, although a was destroyed first.
    EXPECT_EQ(Filter("OnDestroy"), (std::vector<std::string>{"child.OnDestroy", "b.OnDestroy", "c.OnDestroy", "a.OnDestroy"}));
    // A, B and Child make three; C is still there without its component.
    EXPECT_EQ(E().ObjectCount(), before - 3);
}

// Which callbacks a type declares, as the engine finds when the type is registered.
struct MoveOnly : Behaviour {
    void OnAnimatorMove() override {}
};
struct MoveThroughBase : NoCallbacksOfItsOwn {
    // An override that does nothing but call the inherited version still counts as declared.
    void OnAnimatorMove() override { NoCallbacksOfItsOwn::OnAnimatorMove(); }
    void OnAnimatorIK(int32_t layer) override { Behaviour::OnAnimatorIK(layer); }
};
// The overrides are private here, so detection must not depend on being able to name them from
// outside.
class PrivateOverrides : public Behaviour {
    void Update() override {}
    void OnRenderImage(RenderTexture*, RenderTexture*) override {}
};
// Declares nothing itself, yet must be found to have the OnAnimatorMove of its base.
struct InheritsOverrides : MoveOnly {};

TEST(CallbackDetection, ATypeDeclaresTheCallbacksItOrAnyBaseBelowBehaviourOverrides) {
    struct Case {
        const char* type;
        // Holds a bit for each callback the type does not declare, so the expected value is the
        // full set minus the declared ones.
        uint32_t missing;
        uint32_t declared;
    };
    // Recorder also overrides Awake, Start and others, but they have no bit in this set, so its
    // row lists just the three per-step callbacks.
    const uint32_t all = kCallFixedUpdate | kCallUpdate | kCallLateUpdate | kCallOnGUI | kCallOnAnimatorMove |
                         kCallOnAnimatorIK | kCallOnRenderImage;
    const Case cases[] = {
        {"NoCallbacksOfItsOwn", ComponentType<NoCallbacksOfItsOwn>().missingCallbacks, 0},
        {"CallsInherited", ComponentType<CallsInherited>().missingCallbacks,
         kCallUpdate | kCallLateUpdate | kCallFixedUpdate},
        {"MoveOnly", ComponentType<MoveOnly>().missingCallbacks, kCallOnAnimatorMove},
        {"MoveThroughBase", ComponentType<MoveThroughBase>().missingCallbacks, kCallOnAnimatorMove | kCallOnAnimatorIK},
        {"PrivateOverrides", ComponentType<PrivateOverrides>().missingCallbacks, kCallUpdate | kCallOnRenderImage},
        {"InheritsOverrides", ComponentType<InheritsOverrides>().missingCallbacks, kCallOnAnimatorMove},
        {"Recorder", ComponentType<Recorder>().missingCallbacks, kCallFixedUpdate | kCallUpdate | kCallLateUpdate},
    };
    // For MoveOnly one of the seven bits is declared, so the other six must be set. The type name
    // is printed on failure, since the masks alone do not tell which row broke.
    for (const Case& c : cases) EXPECT_EQ(c.missing, all & ~c.declared) << c.type;
}

}  // namespace
