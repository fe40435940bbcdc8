/*
 * Checks the callbacks that behaviours attached to states and state machines receive, and who owns
 * the behaviour instances. The behaviours are registered by name, controllers mention those names
 * in their JSON, and an Animator creates its own instances when it is given a controller. Loggers
 * write into the shared CallLog, so a test can compare the whole sequence of calls, frame by
 * frame. The first evaluation only enters the default state; updates begin with the second, which
 * is why the expected counts are one below the number of frames.
 */
#include <stdexcept>

#include <fmt/format.h>

#include "AnimationTestSupport.h"

using namespace engine;
using namespace animtest;
using enginetest::CallLog;

namespace {

// Tries the short names used by this file's controllers and yields "?" for a state outside that
// list.
const char* StateName(const AnimatorStateInfo& info) {
    for (const char* n : {"A", "B", "G1", "G2"})
        if (info.IsName(n)) return n;
    return "?";
}

// Logs "<tag>.<callback>:<state>" for every state callback it gets.
struct StateLogger : StateMachineBehaviour {
    // Counts the instances alive across all animators. GroupLogger objects count too, as they run
    // this constructor.
    static inline int live = 0;
    StateLogger() { ++live; }
    ~StateLogger() override { --live; }
    // Virtual so that Log, though written here, marks a subclass's lines with the subclass's own
    // tag.
    virtual const char* Tag() const { return "log"; }
    void OnStateEnter(Animator&, const AnimatorStateInfo& i, int32_t layer) override { Log("Enter", i, layer); }
    void OnStateUpdate(Animator&, const AnimatorStateInfo& i, int32_t layer) override {
        Log("Update", i, layer);
        ++updates;
    }
    void OnStateExit(Animator&, const AnimatorStateInfo& i, int32_t layer) override { Log("Exit", i, layer); }
    void OnStateMachineEnter(Animator&, int32_t hash) override {
        // The hash is of the full path, layer name first. Whatever is not Base.Group is logged as
        // Base.
        CallLog().push_back(fmt::format("{}.MachineEnter:{}", Tag(), hash == AnimatorNameHash("Base.Group") ? "Group" : "Base"));
    }
    void OnStateMachineExit(Animator&, int32_t) override { CallLog().push_back(fmt::format("{}.MachineExit", Tag())); }
    void Log(const char* what, const AnimatorStateInfo& i, int32_t layer) {
        // The controllers that use this logger have a single layer, so another index would mean a
        // wrong argument.
        EXPECT_EQ(layer, 0);
        CallLog().push_back(fmt::format("{}.{}:{}", Tag(), what, StateName(i)));
    }
    int updates = 0;
};
struct GroupLogger : StateLogger {
    const char* Tag() const override { return "group"; }
};
struct Thrower : StateMachineBehaviour {
    // Throws on update only, so entering the state passes quietly and the first error comes with
    // the second evaluation.
    void OnStateUpdate(Animator&, const AnimatorStateInfo&, int32_t) override { throw std::runtime_error("state boom"); }
};

class AnimatorBehaviourTest : public AnimationTest {
protected:
    // The types and clips are registered before a test builds a controller that refers to them by
    // name.
    void SetUp() override {
        AnimationTest::SetUp();
        StateMachineBehaviourRegistry::Register<StateLogger>("StateLogger");
        StateMachineBehaviourRegistry::Register<GroupLogger>("GroupLogger");
        StateMachineBehaviourRegistry::Register<Thrower>("Thrower");
        Register(PoseClip("A", 0));
        Register(PoseClip("B", 90));
        rig = MakeRig();
        animator = rig->AddComponent<Animator>();
    }
    void TearDown() override {
        AnimationTest::TearDown();
        // Runs after the engine is down. Swapper is registered by one test alone, but removing it
        // here covers that test even if it stops early.
        for (const char* n : {"StateLogger", "GroupLogger", "Thrower", "Swapper"}) StateMachineBehaviourRegistry::Unregister(n);
    }
    GameObject* rig = nullptr;
    Animator* animator = nullptr;
};

// There is no transition back from B, so a test sees one change at most.
constexpr const char* kTwoStates = R"({"parameters": [{"name": "Go", "type": "Trigger"}],
    "layers": [{"name": "Base", "states": [
      {"name": "A", "motion": "A", "behaviours": ["StateLogger"], "transitions": [
         {"to": "B", "duration": 0.1, "conditions": [{"parameter": "Go", "mode": "If"}]}]},
      {"name": "B", "motion": "B", "behaviours": ["StateLogger"]}]}]})";

TEST_F(AnimatorBehaviourTest, BehavioursGetEnterUpdateAndExitInOrderWithTheirStateInfo) {
    animator->SetController(Controller(kTwoStates));
    Frames(2, 0.05f);
    animator->SetTrigger("Go");
    // The blend lasts 0.1 s, two of these steps. The first frame starts it, the second is halfway
    // with both states updating, and the third completes it and lets A exit.
    Frames(3, 0.05f);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{
                             "log.Enter:A",   // first evaluation
                             "log.Update:A",  // second
                             "log.Update:A",  // the transition starts: B entered
                             "log.Enter:B",
                             "log.Update:A", "log.Update:B",  // both play while blending
                             "log.Exit:A",    // the blend ends
                             "log.Update:B"}));
}

TEST_F(AnimatorBehaviourTest, EveryAnimatorOwnsItsInstancesAndASwapDropsThem) {
    auto c = Controller(kTwoStates);
    animator->SetController(c);
    GameObject* other = MakeRig("Other");
    auto* second = other->AddComponent<Animator>();
    second->SetController(c);
    ASSERT_EQ(StateLogger::live, 4);  // one per state per animator
    auto mine = animator->GetBehaviours<StateLogger>();
    auto theirs = second->GetBehaviours<StateLogger>();
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_NE(mine[0], theirs[0]);
    // One frame enters A and three update it. Both animators reach 3 separately, which shows that
    // they do not share the counter.
    Frames(4);
    EXPECT_EQ(mine[0]->updates, 3);
    EXPECT_EQ(theirs[0]->updates, 3);

    // The new controller has no behaviours, so the first animator's two instances go and the
    // second's two remain. The pointers in mine must not be used from here on.
    animator->SetController(Controller(R"({"layers": [{"name": "Base", "states": [{"name": "A", "motion": "A"}]}]})"));
    EXPECT_EQ(StateLogger::live, 2);
    EXPECT_EQ(animator->GetBehaviour<StateLogger>(), nullptr);
}

TEST_F(AnimatorBehaviourTest, AStateMachineHearsItIsEnteredAndSeesItsStates) {
    // A transition may name a machine, which leads to its default state, here G1. Without a
    // duration the change is complete within one frame, so update, exit and enter appear together.
    animator->SetController(Controller(R"({"parameters": [{"name": "Go", "type": "Trigger"}],
        "layers": [{"name": "Base", "behaviours": ["StateLogger"],
          "stateMachines": [{"name": "Group", "defaultState": "G1", "behaviours": ["GroupLogger"]}],
          "states": [
            {"name": "A", "motion": "A", "transitions": [{"to": "Group", "conditions": [{"parameter": "Go", "mode": "If"}]}]},
            {"name": "G1", "motion": "B", "machine": "Group", "loop": false, "transitions": [{"to": "G2", "exitTime": 0}]},
            {"name": "G2", "motion": "A", "machine": "Group", "loop": false, "transitions": [{"to": "A", "exitTime": 0}]}]}]})"));
    Frame();
    animator->SetTrigger("Go");
    // These frames run A to G1, G1 to G2, G2 back to A, then a plain update of A. The last one
    // shows that Go was used up by the first transition.
    Frames(4);
    // In a nested state the machine's own behaviour is called before the layer's. MachineExit
    // comes once G2 has exited and before A is entered.
    const std::vector<std::string> expected = {
        "log.MachineEnter:Base", "log.Enter:A",
        "log.Update:A", "log.Exit:A", "group.MachineEnter:Group", "group.Enter:G1", "log.Enter:G1",
        "group.Update:G1", "log.Update:G1", "group.Exit:G1", "log.Exit:G1", "group.Enter:G2", "log.Enter:G2",
        "group.Update:G2", "log.Update:G2", "group.Exit:G2", "log.Exit:G2", "group.MachineExit", "log.Enter:A",
        "log.Update:A"};
    EXPECT_EQ(CallLog(), expected);
}

TEST_F(AnimatorBehaviourTest, AControllerSwappedFromACallbackTakesOverAfterTheEvaluation) {
    // Static because a local class cannot use the automatic variables of the function around it.
    static std::shared_ptr<const AnimatorController> replacement;
    replacement = Controller(R"({"parameters": [{"name": "Other", "type": "Float", "default": 3}],
        "layers": [{"name": "Base", "states": [{"name": "B", "motion": "B"}]}]})");
    struct Swapper : StateMachineBehaviour {
        // Asks for the swap while this very behaviour is running on the old controller.
        void OnStateUpdate(Animator& a, const AnimatorStateInfo&, int32_t) override { a.SetController(replacement); }
    };
    StateMachineBehaviourRegistry::Register<Swapper>("Swapper");
    animator->SetController(Controller(R"({"layers": [{"name": "Base", "states": [
        {"name": "A", "motion": "A", "behaviours": ["Swapper"]}]}]})"));
    // The first frame enters A, the second updates it and so triggers the swap. The new controller
    // and its default value of 3 can be read at once, but B is first evaluated in the next frame.
    Frames(2);
    EXPECT_EQ(animator->Controller(), replacement);
    EXPECT_FLOAT_EQ(animator->GetFloat("Other"), 3.f);
    Frame();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("B"));
    EXPECT_NEAR(SpineYaw(rig), 90.f, 0.5f);
    // A static outlives the test, so the controller is let go by hand.
    replacement.reset();
}

TEST_F(AnimatorBehaviourTest, AThrowingBehaviourIsLoggedAndTheAnimatorGoesOn) {
    animator->SetController(Controller(R"({"parameters": [{"name": "Go", "type": "Bool"}],
        "layers": [{"name": "Base", "states": [
        {"name": "A", "motion": "A", "behaviours": ["Thrower"],
         "transitions": [{"to": "B", "conditions": [{"parameter": "Go", "mode": "If"}]}]},
        {"name": "B", "motion": "B"}]}]})"));
    LogCapture log;
    Frames(3);
    // Three frames give one entry and two updates, hence two errors: the behaviour is called again
    // after it has thrown.
    EXPECT_EQ(log.Count(LogType::Error, "state boom"), 2);
    animator->SetBool("Go", true);
    Frames(2);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("B"));
}

}  // namespace
