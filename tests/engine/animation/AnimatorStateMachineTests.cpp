/*
 * Drives an Animator through small controllers written as JSON and checks the states, times and
 * parameters it reports and the pose it leaves on the rig. A test loads a controller with Use,
 * advances time with Frame or Frames, and changes parameters or asks for states in between; such
 * requests show in the reported state after the next frame. The first frame after a controller is
 * set only enters the default state at time 0, so expected times count the frames after it. The
 * clips give the spine distinct yaws, which lets SpineYaw show how states and layers were mixed.
 */
#include <algorithm>
#include <cmath>
#include <functional>

#include <fmt/format.h>

#include "AnimationTestSupport.h"
#include "engine/object/Time.h"

using namespace engine;
using namespace animtest;

namespace {

class AnimatorStateMachineTest : public AnimationTest {
protected:
    // The yaw tells the states apart: A holds the spine at 0, B at 90 and C at -90. Both spin
    // clips turn it from 0 to 90 in one second; Spin then starts over, while SpinOnce stays at the
    // end.
    void SetUp() override {
        AnimationTest::SetUp();
        Register(PoseClip("A", 0));
        Register(PoseClip("B", 90));
        Register(PoseClip("C", -90));
        Register(SpinClip("Spin", 1, true));
        Register(SpinClip("SpinOnce", 1, false));
        rig = MakeRig();
        animator = rig->AddComponent<Animator>();
    }
    // Setting a controller starts the machine afresh, which the tests that call this inside a loop
    // depend on: each round must begin in the default state with default parameters.
    Animator* Use(std::string_view json) {
        animator->SetController(Controller(json));
        return animator;
    }
    // Answers from the last evaluation, so a frame has to run before a change shows. During a
    // transition the current state is still the source.
    bool In(const char* state, int32_t layer = 0) const {
        return animator->GetCurrentAnimatorStateInfo(layer).IsName(state);
    }

    GameObject* rig = nullptr;
    Animator* animator = nullptr;
};

// One row of the condition table. The set function runs once the machine is in A, and fires tells
// whether the move to B must follow.
struct ConditionCase {
    const char* label;
    const char* type;
    const char* mode;
    float threshold;
    std::function<void(Animator&)> set;
    bool fires;
};

// Comparisons are strict: with a threshold of 0.5, a value of 0.5 satisfies neither Greater nor
// Less.
TEST_F(AnimatorStateMachineTest, TransitionsFireExactlyWhenTheirConditionsHold) {
    const ConditionCase cases[] = {
        {"bool set", "Bool", "If", 0, [](Animator& a) { a.SetBool("P", true); }, true},
        {"bool unset", "Bool", "If", 0, [](Animator&) {}, false},
        {"bool not set", "Bool", "IfNot", 0, [](Animator&) {}, true},
        {"bool not, but set", "Bool", "IfNot", 0, [](Animator& a) { a.SetBool("P", true); }, false},
        {"float above", "Float", "Greater", 0.5f, [](Animator& a) { a.SetFloat("P", 0.6f); }, true},
        {"float at threshold", "Float", "Greater", 0.5f, [](Animator& a) { a.SetFloat("P", 0.5f); }, false},
        {"float below", "Float", "Less", 0.5f, [](Animator& a) { a.SetFloat("P", 0.4f); }, true},
        {"float not below", "Float", "Less", 0.5f, [](Animator& a) { a.SetFloat("P", 0.5f); }, false},
        {"int equal", "Int", "Equals", 3, [](Animator& a) { a.SetInteger("P", 3); }, true},
        {"int different", "Int", "Equals", 3, [](Animator& a) { a.SetInteger("P", 2); }, false},
        {"int not equal", "Int", "NotEqual", 3, [](Animator& a) { a.SetInteger("P", 4); }, true},
        {"int equal to excluded", "Int", "NotEqual", 3, [](Animator& a) { a.SetInteger("P", 3); }, false},
        {"int greater", "Int", "Greater", 3, [](Animator& a) { a.SetInteger("P", 4); }, true},
        {"trigger set", "Trigger", "If", 0, [](Animator& a) { a.SetTrigger("P"); }, true},
        {"trigger set then reset", "Trigger", "If", 0,
         [](Animator& a) {
             a.SetTrigger("P");
             a.ResetTrigger("P");
         },
         false},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Doubled braces are literal ones to fmt, which leaves three fields for type, mode and
        // threshold. The transition has neither duration nor exit time, so the condition alone
        // decides and the change is a cut.
        Use(fmt::format(R"({{"parameters": [{{"name": "P", "type": "{}"}}],
            "layers": [{{"name": "Base", "states": [
              {{"name": "A", "motion": "A", "transitions": [
                 {{"to": "B", "conditions": [{{"parameter": "P", "mode": "{}", "threshold": {}}}]}}]}},
              {{"name": "B", "motion": "B"}}]}}]}})",
                        c.type, c.mode, c.threshold));
        Frame();
        // Several conditions already hold for the default value, such as IfNot on an unset bool or
        // Less 0.5 on 0. The entering frame must not act on them, or the row's own value would
        // come too late.
        ASSERT_TRUE(In("A"));
        c.set(*animator);
        Frames(2);
        EXPECT_EQ(In("B"), c.fires);
    }
}

TEST_F(AnimatorStateMachineTest, ExitTimeHoldsTheSourceUntilItsPointOfThePass) {
    Use(R"({"layers": [{"name": "Base", "states": [
        {"name": "A", "motion": "SpinOnce", "transitions": [{"to": "B", "exitTime": 0.75}]},
        {"name": "B", "motion": "B"}]}]})");
    Frame(0.05);  // enters A
    // 14 steps of 0.05 bring the time to 0.70, just short of the exit point.
    Frames(14, 0.05);
    EXPECT_TRUE(In("A"));
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.7f, 1e-4f);
    // The first step lands on 0.75 itself, where rounding decides; the second goes clearly past
    // it.
    Frames(2, 0.05);
    EXPECT_TRUE(In("B"));
}

TEST_F(AnimatorStateMachineTest, LoopingExitTimeWaitsForTheNextPassOnceTheConditionComesLate) {
    // In a looping state the exit point comes round at 0.5, 1.5, 2.5 and so on, and the condition
    // must hold when one is crossed. A plain test for time >= 0.5 would leave A as soon as Go is
    // set at 0.7.
    Use(R"({"parameters": [{"name": "Go", "type": "Bool"}],
        "layers": [{"name": "Base", "states": [
        {"name": "A", "motion": "Spin", "transitions": [
           {"to": "B", "exitTime": 0.5, "conditions": [{"parameter": "Go", "mode": "If"}]}]},
        {"name": "B", "motion": "B"}]}]})");
    Frame(0.05);
    Frames(14, 0.05);  // t = 0.7, past this pass's exit point
    animator->SetBool("Go", true);
    Frames(14, 0.05);  // t = 1.4
    EXPECT_TRUE(In("A"));
    Frames(3, 0.05);   // crosses 1.5
    EXPECT_TRUE(In("B"));
}

TEST_F(AnimatorStateMachineTest, ATransitionWithDurationBlendsAndReportsBothStates) {
    Use(R"({"parameters": [{"name": "Go", "type": "Trigger"}],
        "layers": [{"name": "Base", "states": [
        {"name": "A", "motion": "A", "transitions": [
           {"to": "B", "duration": 0.5, "conditions": [{"parameter": "Go", "mode": "If"}]}]},
        {"name": "B", "motion": "B"}]}]})");
    Frame(0.05);
    animator->SetTrigger("Go");
    // This frame leaves the blend at progress 0, so the five that follow give 0.25 / 0.5 = 0.5.
    Frame(0.05);  // the transition starts
    EXPECT_TRUE(animator->IsInTransition(0));
    Frames(5, 0.05);  // half way
    EXPECT_TRUE(In("A"));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("B"));
    EXPECT_NEAR(animator->GetAnimatorTransitionInfo(0).normalizedTime, 0.5f, 1e-3f);
    // Half way between A's 0 and B's 90.
    EXPECT_NEAR(SpineYaw(rig), 45.f, 1.f);
    // Eleven steps since the start make 0.55 s, past the duration of 0.5, so B has become the
    // current state.
    Frames(6, 0.05);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(In("B"));
    EXPECT_NEAR(SpineYaw(rig), 90.f, 0.5f);
}

TEST_F(AnimatorStateMachineTest, ATriggerIsConsumedByOneTransitionAndOtherwiseStaysSet) {
    // A -> B needs both T and Go, while B -> A needs T alone. A trigger that outlived the first
    // transition would therefore send the machine straight back.
    Use(R"({"parameters": [{"name": "T", "type": "Trigger"}, {"name": "Go", "type": "Bool"}],
        "layers": [{"name": "Base", "states": [
        {"name": "A", "motion": "A", "transitions": [
           {"to": "B", "conditions": [{"parameter": "T", "mode": "If"}, {"parameter": "Go", "mode": "If"}]}]},
        {"name": "B", "motion": "B", "transitions": [
           {"to": "A", "conditions": [{"parameter": "T", "mode": "If"}]}]}]}]})");
    Frame();
    animator->SetTrigger("T");
    // T holds but Go does not: a transition that fails on one condition must leave the trigger
    // unspent.
    Frames(5);
    EXPECT_TRUE(In("A"));               // nothing could use it yet
    EXPECT_TRUE(animator->GetBool("T"));  // so it waits
    animator->SetBool("Go", true);
    Frames(5);
    EXPECT_TRUE(In("B"));  // used once: B -> A on the same trigger does not follow
    EXPECT_FALSE(animator->GetBool("T"));
}

TEST_F(AnimatorStateMachineTest, AnyStateTransitionsLeaveEveryStateAndRestartOnlyWhenAllowed) {
    for (bool self : {false, true}) {
        SCOPED_TRACE(self ? "to self allowed" : "not to self");
        // The only difference between the two rounds is canTransitionToSelf, filled in as a JSON
        // literal.
        Use(fmt::format(R"({{"parameters": [{{"name": "Die", "type": "Trigger"}}, {{"name": "Next", "type": "Bool"}}],
            "layers": [{{"name": "Base", "states": [
            {{"name": "A", "motion": "A", "transitions": [{{"to": "B", "conditions": [{{"parameter": "Next", "mode": "If"}}]}}]}},
            {{"name": "B", "motion": "B"}},
            {{"name": "Death", "motion": "Spin"}}],
            "anyStateTransitions": [{{"to": "Death", "canTransitionToSelf": {},
                                      "conditions": [{{"parameter": "Die", "mode": "If"}}]}}]}}]}})",
                        self ? "true" : "false"));
        Frame();
        // Moves to B first, so that Die is shown to work from a state with no transition of its
        // own.
        animator->SetBool("Next", true);
        Frames(2);
        ASSERT_TRUE(In("B"));
        animator->SetTrigger("Die");
        Frames(2);
        ASSERT_TRUE(In("Death"));
        // Lets the time in Death build up, so that a restart shows as a drop.
        Frames(30);
        const float before = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
        animator->SetTrigger("Die");
        Frames(2);
        const float after = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
        // A restart puts the time back near 0; without one the second trigger leaves it running
        // on.
        if (self) EXPECT_LT(after, before);
        else EXPECT_GT(after, before);
    }
}

TEST_F(AnimatorStateMachineTest, DampedFloatsApproachTheirTargetAsACriticallyDampedSpring) {
    Use(R"({"parameters": [{"name": "F", "type": "Float"}],
        "layers": [{"name": "Base", "states": [{"name": "A", "motion": "A"}]}]})");
    struct Case {
        float dampTime;
        int frames;  // at 1/60 s
    } cases[] = {{0.1f, 6}, {0.1f, 12}, {0.3f, 6}, {0.3f, 30}, {0.1f, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("damp {} for {} frames", c.dampTime, c.frames));
        // The formula below assumes a start at 0 with no speed, so the plain set also has to clear
        // any motion left from the case before.
        animator->SetFloat("F", 0.f);
        // Damping advances inside SetFloat by the delta time passed in; no frame is run.
        for (int i = 0; i < c.frames; ++i) animator->SetFloat("F", 1.f, c.dampTime, 1.f / 60.f);
        // Step response of a critically damped spring with w = 2 / dampTime. For 0.1 s and 6
        // frames, w = 20 and t = 0.1, giving 1 - 3 * exp(-2) = 0.594.
        const float w = 2.f / c.dampTime, t = float(c.frames) / 60.f;
        const float expected = 1.f - (1.f + w * t) * std::exp(-w * t);
        EXPECT_NEAR(animator->GetFloat("F"), expected, 0.02f);
    }
    animator->SetFloat("F", 0.25f);  // undamped: at once
    EXPECT_FLOAT_EQ(animator->GetFloat("F"), 0.25f);
}

TEST_F(AnimatorStateMachineTest, NormalisedTimeGrowsPastOneWhileThePoseWrapsOrHolds) {
    for (const char* clip : {"Spin", "SpinOnce"}) {
        SCOPED_TRACE(clip);
        Use(fmt::format(R"({{"layers": [{{"name": "Base", "states": [{{"name": "A", "motion": "{}"}}]}}]}})", clip));
        Frame(0.1f);
        // 25 steps of 0.1 after the entering frame give 2.5 passes: the whole part counts finished
        // passes, the fraction is the place in the current one.
        Frames(25, 0.1f);
        const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
        EXPECT_NEAR(info.normalizedTime, 2.5f, 1e-3f);
        EXPECT_FLOAT_EQ(info.length, 1.f);
        // Looping: half way through the third pass; once: held at the end.
        EXPECT_NEAR(SpineYaw(rig), std::string_view(clip) == "Spin" ? 45.f : 90.f, 0.5f);
    }
}

TEST_F(AnimatorStateMachineTest, ANegativeSpeedMultiplierPlaysBackwards) {
    Use(R"({"parameters": [{"name": "Mult", "type": "Float", "default": 1}],
        "layers": [{"name": "Base", "states": [{"name": "A", "motion": "Spin", "speedParameter": "Mult"}]}]})");
    Frame(0.1f);
    animator->SetFloat("Mult", -1.f);
    // Three steps at speed -1 run from 0 to -0.3, which wraps to 0.7 of the clip and a yaw of 63.
    Frames(3, 0.1f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, -0.3f, 1e-4f);
    EXPECT_NEAR(SpineYaw(rig), 90.f * 0.7f, 0.5f);  // wrapped back from the end
    // Time goes on from -0.3 rather than restarting: 3 * 0.1 * 2 adds 0.6 and ends at 0.3.
    animator->SetFloat("Mult", 2.f);
    Frames(3, 0.1f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 1e-4f);
}

TEST_F(AnimatorStateMachineTest, PlayAndCrossFadeTakeEffectAtTheNextEvaluation) {
    Use(R"({"layers": [{"name": "Base", "states": [
        {"name": "A", "motion": "Spin"}, {"name": "B", "motion": "Spin"}, {"name": "C", "motion": "C"}]}]})");
    Frames(3);
    // The last argument is a normalised start time. The frame that applies it does not advance it,
    // so exactly 0.5 is read below.
    animator->Play("B", 0, 0.5f);
    EXPECT_TRUE(In("A"));  // reports the last evaluation
    Frame();
    EXPECT_TRUE(In("B"));
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);
    Frames(6);
    animator->Play("B");  // already playing: keeps its time
    Frame();
    // Had the second Play restarted B, the time would be back near 0.
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.55f);
    // The duration is in seconds here, and the transition info reports that same 0.25.
    animator->CrossFadeInFixedTime("C", 0.25f);
    Frame();
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("C"));
    EXPECT_FLOAT_EQ(animator->GetAnimatorTransitionInfo(0).duration, 0.25f);
    Frames(20);
    EXPECT_TRUE(In("C"));

    // Capturing starts only now, so the count covers just the unknown name. That request leaves C
    // playing.
    LogCapture log;
    animator->Play("Nowhere");
    Frame();
    EXPECT_TRUE(In("C"));
    EXPECT_EQ(log.Count(LogType::Warning, "could not be found"), 1);
}

TEST_F(AnimatorStateMachineTest, AnUpperLayerBlendsOverTheBaseByItsWeightWhereItAnimates) {
    // Two equal keys a second apart make a steady pose: hips tilted by 20, spine explicitly at 0.
    auto hipsPose = std::make_shared<AnimationClip>("HipsTilt");
    hipsPose->AddRotationKey("Hips", 0, Quaternion::Euler(0, 0, 20));
    hipsPose->AddRotationKey("Hips", 1, Quaternion::Euler(0, 0, 20));
    hipsPose->AddRotationKey("Hips/Spine", 0, Quaternion::Identity());
    hipsPose->AddRotationKey("Hips/Spine", 1, Quaternion::Identity());
    Register(hipsPose);
    Use(R"({"layers": [
        {"name": "Base", "states": [{"name": "Base", "motion": "HipsTilt"}]},
        {"name": "Upper", "weight": 0.5, "states": [{"name": "Turn", "motion": "B"}]}]})");
    Frames(2);
    // The upper layer's 90 at weight 0.5 over the base's 0.
    EXPECT_NEAR(SpineYaw(rig), 45.f, 0.5f);
    EXPECT_NEAR(rig->GetTransform()->Find("Hips")->LocalEulerAngles().z, 20.f, 0.1f);  // the upper layer leaves it
    // At full weight the upper layer replaces the base on the spine, the bone its clip animates.
    animator->SetLayerWeight(1, 1.f);
    Frame();
    EXPECT_NEAR(SpineYaw(rig), 90.f, 0.5f);
    EXPECT_EQ(animator->GetLayerIndex("Upper"), 1);
}

TEST_F(AnimatorStateMachineTest, AnUpperLayerFadingInOrOutOfAStateWithoutTheBoneBlendsWithTheBaseNotTheRest) {
    // The base holds the spine at 30; the upper layer's resting state keys nothing.
    Register(PoseClip("Base30", 30));
    // A clip without keys, given a length of its own since no key supplies one.
    auto nothing = std::make_shared<AnimationClip>("Nothing");
    nothing->SetLength(1);
    nothing->SetWrapMode(WrapMode::Loop);
    Register(nothing);
    Use(R"({"parameters": [{"name": "Up", "type": "Bool"}],
        "layers": [
        {"name": "Base", "states": [{"name": "Base", "motion": "Base30"}]},
        {"name": "Upper", "weight": 1, "defaultState": "Empty", "states": [
          {"name": "Empty", "motion": "Nothing", "transitions": [
             {"to": "Turn", "duration": 0.5, "conditions": [{"parameter": "Up", "mode": "If"}]}]},
          {"name": "Turn", "motion": "B", "transitions": [
             {"to": "Empty", "duration": 0.5, "conditions": [{"parameter": "Up", "mode": "IfNot"}]}]}]}]})");
    Frame(0.05);
    // The upper layer has full weight, yet a state that keys nothing leaves the base's pose
    // showing.
    EXPECT_NEAR(SpineYaw(rig), 30.f, 0.5f);
    // Every step of a fade lies between the base's 30 and the layer's 90, none toward the rest's 0.
    auto fade = [&](bool up) {
        animator->SetBool("Up", up);
        // Starts the transition at progress 0; the eleven steps below make 0.55 s and outlast its
        // 0.5.
        Frame(0.05);
        EXPECT_TRUE(animator->IsInTransition(1));
        float lowest = 90, half = 0;
        for (int i = 0; i < 11; ++i) {
            Frame(0.05);
            // Mixing Turn with the rest pose would give 9 at one tenth of the way, far below the
            // base's 30.
            lowest = std::min(lowest, SpineYaw(rig));
            // The fifth step is 0.25 s in, half way: (30 + 90) / 2 = 60, where a blend with the
            // rest would give 45.
            if (i == 4) half = SpineYaw(rig);
        }
        EXPECT_FALSE(animator->IsInTransition(1));
        EXPECT_GT(lowest, 29.5f);
        EXPECT_NEAR(half, 60.f, 1.5f);
    };
    // The order matters: fading out starts from Turn, where fading in ends.
    fade(true);
    EXPECT_NEAR(SpineYaw(rig), 90.f, 0.5f);
    fade(false);
    EXPECT_NEAR(SpineYaw(rig), 30.f, 0.5f);
}

TEST_F(AnimatorStateMachineTest, ActivationBringsTheDefaultStateAndParametersBack) {
    Use(R"({"parameters": [{"name": "Go", "type": "Bool"}, {"name": "Speed", "type": "Float", "default": 2}],
        "layers": [{"name": "Base", "states": [
        {"name": "A", "motion": "A", "transitions": [{"to": "B", "conditions": [{"parameter": "Go", "mode": "If"}]}]},
        {"name": "B", "motion": "B"}]}]})");
    Frame();
    animator->SetBool("Go", true);
    // Differs from both 0 and the default of 2, so the check below can tell a reset to the default
    // from a cleared value.
    animator->SetFloat("Speed", 7.f);
    Frames(2);
    ASSERT_TRUE(In("B"));
    rig->SetActive(false);
    rig->SetActive(true);
    // Parameters are back as soon as the object is active again; the state needs one more frame to
    // be entered.
    EXPECT_FALSE(animator->GetBool("Go"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 2.f);
    Frame();
    EXPECT_TRUE(In("A"));
}

TEST_F(AnimatorStateMachineTest, RebindFindsBonesThatCameLaterAndStartsAfresh) {
    Register(SpinClip("TailWag", 1, true, "Hips/Tail"));
    // Must exist before Use, because the missing bone is reported while the controller is being
    // set.
    LogCapture log;
    Use(R"({"parameters": [{"name": "Go", "type": "Bool"}],
        "layers": [{"name": "Base", "states": [{"name": "Wag", "motion": "TailWag"}]}]})");
    EXPECT_EQ(log.Count(LogType::Warning, "'Hips/Tail'"), 1);
    Frames(3, 0.1f);
    // Bones are looked up by path when binding, so an object that appears later under a matching
    // name stays still until Rebind.
    GameObject* tail = GameObject::Create("Tail");
    tail->GetTransform()->SetParent(rig->GetTransform()->Find("Hips"), false);
    animator->SetBool("Go", true);
    Frames(3, 0.1f);
    EXPECT_TRUE(tail->GetTransform()->LocalRotation() == Quaternion::Identity());  // not bound yet
    animator->Rebind();
    EXPECT_FALSE(animator->GetBool("Go"));
    // One frame enters the state and three advance it to 0.3, a yaw of 0.3 * 90 = 27. Without a
    // restart the time would have reached 0.9.
    Frames(4, 0.1f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 1e-4f);
    EXPECT_NEAR(tail->GetTransform()->LocalEulerAngles().y, 27.f, 0.5f);
}

TEST_F(AnimatorStateMachineTest, AnInactiveOrDisabledAnimatorNeitherEvaluatesNorWritesItsPose) {
    Use(R"({"layers": [{"name": "Base", "states": [{"name": "A", "motion": "Spin"}]}]})");
    Frames(5, 0.1f);
    // The time is 0.4 here, a yaw of 36; three more evaluated frames would bring it to 63.
    const float yaw = SpineYaw(rig);
    animator->SetEnabled(false);
    Frames(3, 0.1f);
    EXPECT_FLOAT_EQ(SpineYaw(rig), yaw);
    // The module's count follows SetEnabled at once, without a frame in between.
    EXPECT_EQ(module_->ActiveAnimatorCount(), 0u);
    animator->SetEnabled(true);
    EXPECT_EQ(module_->ActiveAnimatorCount(), 1u);
}

TEST_F(AnimatorStateMachineTest, UnscaledAnimatorsIgnoreTheTimeScaleAndNormalOnesStillEvaluateAtZero) {
    Use(R"({"layers": [{"name": "Base", "states": [{"name": "A", "motion": "Spin"}]}]})");
    GameObject* other = MakeRig("Other");
    auto* unscaled = other->AddComponent<Animator>();
    // Both animators share one controller but keep their own time, which lets them drift apart
    // below.
    unscaled->SetController(animator->Controller());
    unscaled->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    // Both enter their state at the normal scale, so the counts below start from 0.
    Frame(0.1f);
    Time::SetTimeScale(0.f);
    Frames(4, 0.1f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.f, 1e-5f);
    EXPECT_NEAR(unscaled->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f, 1e-4f);
    // The time scale is global, so it is put back.
    Time::SetTimeScale(1.f);
}

TEST_F(AnimatorStateMachineTest, AnInstantiatedCopyAnimatesItsOwnBones) {
    Use(R"({"layers": [{"name": "Base", "states": [{"name": "A", "motion": "Spin"}]}]})");
    Frames(3, 0.1f);
    GameObject* copy = Instantiate(rig);
    auto* copied = copy->GetComponent<Animator>();
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->Controller(), animator->Controller());
    // Stops the original alone. If the copy still wrote to the original's bones, the yaw read next
    // would change.
    animator->SetSpeed(0.f);
    const float original = SpineYaw(rig);
    Frames(4, 0.1f);
    EXPECT_FLOAT_EQ(SpineYaw(rig), original);
    // The copy starts its state afresh: one frame to enter and three to reach 0.3, not the
    // original's 0.2 plus four steps.
    EXPECT_NEAR(SpineYaw(copy), 90.f * 0.3f, 0.5f);
}

}  // namespace
