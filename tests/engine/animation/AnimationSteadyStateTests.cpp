/*
 * Runs ten animated rigs through blending, state changes, clip events and IK, and requires that a
 * long stretch of frames allocates no memory. A first run of frames lets buffers reach their
 * working size; counting starts only after it. The drive lambda feeds the parameters in both
 * stretches, so the counted frames do the same kind of work as the ones before. Small components
 * on the rigs receive the events, state updates and IK calls, which keeps those paths busy.
 */
#include "AnimationTestSupport.h"
#include "engine/animation/Animation.h"
#include "support/AllocationCounter.h"

using namespace engine;
using namespace animtest;

namespace {

struct StepCounter : Behaviour {
    int steps = 0;
    void OnStep(int32_t) { ++steps; }
    static void RegisterMessages(MessageTable& t) { t.Add("OnStep", &StepCounter::OnStep); }
};
struct Shaker : StateMachineBehaviour {
    int updates = 0;
    void OnStateUpdate(Animator&, const AnimatorStateInfo&, int32_t) override { ++updates; }
};
struct Aimer : Behaviour {
    void OnAnimatorIK(int32_t) override {
        auto* a = GetComponent<Animator>();
        // The goals are offsets from the rig's own position, so they stay within reach while root
        // motion carries it along.
        a->SetIKPosition(AvatarIKGoal::RightHand, GetTransform()->Position() + Vector3(0.3f, 1.4f, 0.3f));
        a->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
        a->SetLookAtPosition(GetTransform()->Position() + Vector3(2, 1.6f, 3));
        a->SetLookAtWeight(1, 0.3f, 1, 0, 0.5f);
    }
};

class AnimationSteadyStateTest : public AnimationTest {};

TEST_F(AnimationSteadyStateTest, EvaluationBlendingTransitionsEventsAndIKAllocateNothing) {
    auto walk = StrideClip("Walk", 1.f, 1.5f);
    walk->AddEvent({0.2f, "OnStep", int32_t(0)});
    walk->AddEvent({0.7f, "OnStep", int32_t(1)});
    Register(walk);
    Register(StrideClip("Run", 0.7f, 4.f));
    Register(SpinClip("Spin", 0.5f, true, "Hips/Spine/Chest"));
    StateMachineBehaviourRegistry::Register<Shaker>("Shaker");
    // Turn and Forward place the blend point among three clips. Swap leads to Spin, and the exit
    // time leads back to Move, so the trigger can be used again and again.
    auto controller = Controller(R"({"parameters": [{"name": "Forward", "type": "Float"}, {"name": "Turn", "type": "Float"},
        {"name": "Swap", "type": "Trigger"}],
      "layers": [{"name": "Base", "ikPass": true, "states": [
        {"name": "Move", "behaviours": ["Shaker"], "motion": {"blend": "FreeformCartesian2D", "parameters": ["Turn", "Forward"],
           "children": [{"clip": "Walk", "position": [0, 0.5]}, {"clip": "Run", "position": [0, 1]},
                        {"clip": "Spin", "position": [1, 0]}]},
         "transitions": [{"to": "Spin", "duration": 0.2, "conditions": [{"parameter": "Swap", "mode": "If"}]}]},
        {"name": "Spin", "motion": "Spin", "transitions": [{"to": "Move", "exitTime": 1.5, "duration": 0.2}]}]},
        {"name": "Upper", "weight": 0.5, "states": [{"name": "Spin", "motion": "Spin"}]}]})");
    std::vector<Animator*> animators;
    std::vector<StepCounter*> counters;
    for (int i = 0; i < 10; ++i) {
        GameObject* rig = MakeRig();
        counters.push_back(rig->AddComponent<StepCounter>());
        rig->AddComponent<Aimer>();
        auto* a = rig->AddComponent<Animator>();
        a->SetAvatar(RigAvatar());
        a->SetController(controller);
        // Half the rigs evaluate in the fixed step, so both update paths are measured.
        if (i % 2) a->SetUpdateMode(AnimatorUpdateMode::AnimatePhysics);
        animators.push_back(a);
    }
    auto drive = [&](int frame) {
        for (size_t i = 0; i < animators.size(); ++i) {
            Animator* a = animators[i];
            // Forward ramps from 0.5 to about 0.99 over 60 frames, between Walk and Run. Adding i
            // puts the rigs at different points of the ramp.
            a->SetFloat(Animator::StringToHash("Forward"), 0.5f + 0.5f * float((frame + int(i)) % 60) / 60.f, 0.1f,
                        1.f / 60.f);
            a->SetFloat(Animator::StringToHash("Turn"), 0.2f, 0.1f, 1.f / 60.f);
            // Rig 0 fires on frames 0, 90, 180 and so on, rig 3 on 87, 177 and so on. Each rig
            // fires at least twice before counting starts and four times after.
            if ((frame + int(i)) % 90 == 0) a->SetTrigger(Animator::StringToHash("Swap"));
        }
    };
    for (int f = 0; f < 240; ++f) {
        drive(f);
        Frame();
    }
    testsupport::AllocationCounter counter;
    for (int f = 240; f < 600; ++f) {
        drive(f);
        Frame();
    }
    EXPECT_EQ(counter.Count(), 0);
    // The counters are never reset, so the sum spans both loops.
    int steps = 0;
    for (auto* c : counters) steps += c->steps;
    EXPECT_GT(steps, 40);  // events did fire meanwhile
    // The registry is static and would keep the type beyond this test.
    StateMachineBehaviourRegistry::Unregister("Shaker");
}

}  // namespace
