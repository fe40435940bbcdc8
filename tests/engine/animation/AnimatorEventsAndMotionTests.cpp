/*
 * Checks what an Animator sends outwards: clip events called by method name, root motion applied
 * to the transform or a rigidbody, and the order of its callbacks within a frame. The fixture
 * registers clips with known event times and speeds and puts a Receiver and an Animator on one
 * rig, so expected values follow from simple sums. The first evaluation enters a state at time 0
 * without advancing it. That is why many tests run a single frame before the ones they measure.
 */
#include <fmt/format.h>

#include "AnimationTestSupport.h"
#include "engine/object/Time.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;
using namespace animtest;
using enginetest::CallLog;

namespace {

// Collects event calls in order of arrival. The handlers take an int, nothing and a string, so
// together they cover those three kinds of event argument.
struct Receiver : Behaviour {
    std::vector<std::string> got;
    void OnStep(int32_t i) { got.push_back(fmt::format("step{}", i)); }
    void OnStart() { got.push_back("start"); }
    void OnText(std::string s) { got.push_back(s); }
    static void RegisterMessages(MessageTable& t) {
        t.Add("OnStep", &Receiver::OnStep);
        t.Add("OnStart", &Receiver::OnStart);
        t.Add("OnText", &Receiver::OnText);
    }
};

std::shared_ptr<AnimationClip> EventClip(const std::string& name, bool loop) {
    auto c = SpinClip(name, 1, loop);
    c->AddEvent({0.f, "OnStart", {}});
    c->AddEvent({0.25f, "OnStep", int32_t(1)});
    c->AddEvent({0.75f, "OnStep", int32_t(2)});
    // Added last although its time is 0.5, and no component on the rig handles the name.
    c->AddEvent({0.5f, "Nobody", {}});
    return c;
}

class AnimatorEventsTest : public AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        Register(EventClip("Steps", true));
        Register(EventClip("StepsOnce", false));
        Register(StrideClip("Walk", 1.0f, 1.5f));
        Register(StrideClip("Run", 0.8f, 4.0f));
        auto turn = std::make_shared<AnimationClip>("TurnInPlace");
        // Five keys of 22.5 degrees make a 90 degree turn in 1 s. The position stays at zero, so
        // only rotation comes out of this clip.
        for (int i = 0; i <= 4; ++i)
            turn->AddRootMotionKey(0.25f * float(i), Vector3::Zero(), Quaternion::Euler(0, 22.5f * float(i), 0));
        turn->SetWrapMode(WrapMode::Loop);
        Register(turn);
        rig = MakeRig();
        receiver = rig->AddComponent<Receiver>();
        animator = rig->AddComponent<Animator>();
    }
    GameObject* rig = nullptr;
    Receiver* receiver = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorEventsTest, EventsCallTheirMethodsByNameOnceEachAlsoAcrossTheLoop) {
    animator->SetController(Controller(R"({"layers": [{"name": "Base", "states": [{"name": "A", "motion": "Steps"}]}]})"));
    LogCapture log;
    // Enters the state at time 0, which already fires the event placed there. After that it fires
    // again whenever the loop comes round, first at 1.0.
    Frame(0.05f);
    Frames(39, 0.05f);  // up to t = 1.95
    EXPECT_EQ(receiver->got,
              (std::vector<std::string>{"start", "step1", "step2", "start", "step1", "step2"}));
    receiver->got.clear();
    // 1.95 + 0.32 is 2.27, so the wrap and the key after it fall into one step and must still fire
    // in order of time.
    Frame(0.32f);  // one long step over 2.0 and 2.25
    EXPECT_EQ(receiver->got, (std::vector<std::string>{"start", "step1"}));
    EXPECT_EQ(log.Count(LogType::Warning), 0);  // "Nobody" has no receiver and needs none
}

TEST_F(AnimatorEventsTest, AStateBeingLeftStillFiresTheKeysItCrosses) {
    auto text = std::make_shared<AnimationClip>("Greeting");
    text->AddRotationKey("Hips", 0, Quaternion::Identity());
    text->AddRotationKey("Hips", 1, Quaternion::Identity());
    // An event at time 0 marks the moment when B is entered.
    text->AddEvent({0.f, "OnText", std::string("hello")});
    Register(text);
    animator->SetController(Controller(R"({"layers": [{"name": "Base", "states": [
        {"name": "A", "motion": "StepsOnce", "transitions": [{"to": "B", "exitTime": 0.55, "duration": 0.3}]},
        {"name": "B", "motion": "Greeting"}]}]})"));
    Frame(0.1f);
    // A leaves at 0.55 and blends for 0.3 s, so its key at 0.75 falls inside the blend. B has been
    // entered by then, which puts hello before step2.
    Frames(10, 0.1f);
    EXPECT_EQ(receiver->got, (std::vector<std::string>{"start", "step1", "hello", "step2"}));
}

TEST_F(AnimatorEventsTest, RootMotionVelocityFollowsTheBlendParameterAndMovesTheBody) {
    animator->SetController(Controller(R"({"parameters": [{"name": "Forward", "type": "Float"}],
        "layers": [{"name": "Base", "states": [{"name": "Move", "motion": {"blend": "Simple1D", "parameter": "Forward",
           "children": [{"clip": "Run", "threshold": 1}, {"clip": "Walk", "threshold": 0.5}]}}]}]})"));
    // The first two cases sit on a clip's threshold and give that clip's speed. The third, 0.2,
    // lies below the lowest threshold and is held at Walk.
    struct Case {
        float forward, speed;
    } cases[] = {{0.5f, 1.5f}, {1.f, 4.f}, {0.2f, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forward);
        animator->SetFloat("Forward", c.forward);
        // Lets the new parameter value take effect before the start position is read.
        Frames(3, 0.02f);
        const Vector3 start = rig->GetTransform()->Position();
        // 50 steps of 0.02 make 1 s, so the distance covered equals the speed.
        Frames(50, 0.02f);
        EXPECT_NEAR(animator->Velocity().z, c.speed, 0.02f);
        EXPECT_NEAR(animator->Velocity().x, 0.f, 1e-4f);
        EXPECT_NEAR((rig->GetTransform()->Position() - start).z, c.speed, 0.05f);
    }
    // Halfway between the thresholds the speed must lie between both clips; no exact value is
    // asked for.
    animator->SetFloat("Forward", 0.75f);
    Frames(3, 0.02f);
    EXPECT_GT(animator->Velocity().z, 1.5f);
    EXPECT_LT(animator->Velocity().z, 4.f);

    animator->SetApplyRootMotion(false);
    const Vector3 parked = rig->GetTransform()->Position();
    Frames(10, 0.02f);
    EXPECT_EQ(rig->GetTransform()->Position(), parked);
    EXPECT_GT(animator->DeltaPosition().z, 0.f);  // still measured
}

TEST_F(AnimatorEventsTest, RootRotationTurnsTheBodyAndMovesAlongItsHeading) {
    animator->SetController(Controller(R"({"layers": [{"name": "Base", "states": [{"name": "Turn", "motion": "TurnInPlace"}]}]})"));
    Frame(0.02f);
    // One second is one full loop of the clip, hence 90 degrees. The angular velocity is in
    // radians per second, about 1.571.
    Frames(50, 0.02f);
    EXPECT_NEAR(rig->GetTransform()->EulerAngles().y, 90.f, 0.5f);
    EXPECT_NEAR(animator->AngularVelocity().y, 90.f * Mathf::Deg2Rad, 0.01f);

    // Swapping the controller leaves the body where it stands, so the walk starts from the heading
    // reached above.
    animator->SetController(Controller(R"({"layers": [{"name": "Base", "states": [{"name": "Walk", "motion": "Walk"}]}]})"));
    const Vector3 start = rig->GetTransform()->Position();
    Frame(0.02f);
    Frames(50, 0.02f);
    const Vector3 moved = rig->GetTransform()->Position() - start;
    // Root motion is in the body's own space: a stride along its +Z, turned 90 degrees about Y,
    // goes along world +X.
    EXPECT_NEAR(moved.x, 1.5f, 0.02f);  // facing +X now
    EXPECT_NEAR(moved.z, 0.f, 0.02f);
}

TEST_F(AnimatorEventsTest, ABehaviourHandlingOnAnimatorMoveTakesTheMotionInstead) {
    struct Mover : Behaviour {
        Vector3 sum;
        int calls = 0;
        void OnAnimatorMove() override {
            // Adds up the motion that was handed over instead of applied. Its sum must match the
            // distance the walk would have covered.
            sum += GetComponent<Animator>()->DeltaPosition();
            ++calls;
        }
    };
    // One that overrides by calling the inherited (Behaviour's) version takes it too; one that
    // declares none is left out.
    struct NoMoveOfItsOwn : Behaviour {};
    struct Relay : NoMoveOfItsOwn {
        int calls = 0;
        void OnAnimatorMove() override {
            NoMoveOfItsOwn::OnAnimatorMove();
            ++calls;
        }
    };
    auto* mover = rig->AddComponent<Mover>();
    rig->AddComponent<NoMoveOfItsOwn>();
    auto* relay = rig->AddComponent<Relay>();
    animator->SetController(Controller(R"({"layers": [{"name": "Base", "states": [{"name": "Walk", "motion": "Walk"}]}]})"));
    Frame(0.02f);
    Frames(50, 0.02f);
    // The body stays at the origin, because with a handler present the animator no longer moves
    // it.
    EXPECT_EQ(rig->GetTransform()->Position(), Vector3::Zero());
    // The entering frame calls the handler too: 1 + 50 makes 51.
    EXPECT_EQ(mover->calls, 51);
    EXPECT_NEAR(mover->sum.z, 1.5f, 0.02f);
    EXPECT_EQ(relay->calls, 51);
}

TEST_F(AnimatorEventsTest, RootMotionDrivesARigidBodysVelocityAndLeavesItsFallToGravity) {
    E().AddModule(std::make_unique<PhysicsModule>());
    auto* body = rig->AddComponent<Rigidbody>();
    animator->SetController(Controller(R"({"layers": [{"name": "Base", "states": [{"name": "Walk", "motion": "Walk"}]}]})"));
    // Evaluates in the fixed step, so the velocity is set just before the physics step that uses
    // it.
    animator->SetUpdateMode(AnimatorUpdateMode::AnimatePhysics);
    Frames(50, 0.02f);
    EXPECT_NEAR(body->Velocity().z, 1.5f, 0.02f);
    EXPECT_NEAR(rig->GetTransform()->Position().z, 1.5f, 0.1f);
    // A fall of 1 s reaches about -9.8 in speed and -4.9 in height under Earth's gravity. The
    // loose bounds only need to show that root motion does not overwrite the vertical part.
    EXPECT_LT(body->Velocity().y, -5.f);  // falling all the while
    EXPECT_LT(rig->GetTransform()->Position().y, -3.f);
}

// Logs the frame's callbacks and the physics step it shares the fixed step with.
struct Timeline : Behaviour {
    void FixedUpdate() override { CallLog().push_back("FixedUpdate"); }
    void Update() override { CallLog().push_back("Update"); }
    void LateUpdate() override { CallLog().push_back("LateUpdate"); }
    void OnAnimatorMove() override { CallLog().push_back("OnAnimatorMove"); }
    void OnAnimatorIK(int32_t layer) override { CallLog().push_back(fmt::format("OnAnimatorIK{}", layer)); }
};
struct SimulationProbe : EngineModule {
    const char* ModuleName() const override { return "Probe"; }
    void OnPhase(FramePhase p) override {
        // Marks the moment of the physics step in the same log, so that its place among the
        // callbacks can be compared.
        if (p == FramePhase::FixedSimulate) CallLog().push_back("Simulate");
    }
};

TEST_F(AnimatorEventsTest, InPhysicsModeMoveAndIKRunInsideEachFixedStepBeforeTheSimulation) {
    E().AddModule(std::make_unique<SimulationProbe>());
    rig->AddComponent<Timeline>();
    animator->SetController(Controller(R"({"layers": [{"name": "Base", "ikPass": true,
        "states": [{"name": "Walk", "motion": "Walk"}]}]})"));
    animator->SetUpdateMode(AnimatorUpdateMode::AnimatePhysics);
    // Gets the first evaluation out of the way before the log is cleared.
    Frame(0.02f);
    CallLog().clear();
    // 0.04 s holds two fixed steps of 0.02. Moving and IK therefore run twice, before each
    // simulation, and do not run again around Update.
    Frame(0.04f);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"FixedUpdate", "OnAnimatorMove", "OnAnimatorIK0", "Simulate",
                                                   "FixedUpdate", "OnAnimatorMove", "OnAnimatorIK0", "Simulate",
                                                   "Update", "LateUpdate"}));
    animator->SetUpdateMode(AnimatorUpdateMode::Normal);
    CallLog().clear();
    Frame(0.02f);
    // A zero step holds no fixed step, so FixedUpdate and Simulate are missing from the second
    // half of the expected list.
    Frame(0.f);  // normal mode evaluates at a zero step too
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"FixedUpdate", "Simulate", "Update", "OnAnimatorMove",
                                                   "OnAnimatorIK0", "LateUpdate", "Update", "OnAnimatorMove",
                                                   "OnAnimatorIK0", "LateUpdate"}));
}

TEST_F(AnimatorEventsTest, LateUpdateAlwaysStartsFromTheAnimatedPose) {
    struct Nudge : Behaviour {
        void LateUpdate() override {
            Transform* s = GetTransform()->Find("Hips/Spine");
            // Adds 10 degrees to whatever yaw it finds. If the pose were not written afresh, the
            // turns would pile up to 50, 60 and beyond.
            s->SetLocalRotation(s->LocalRotation() * Quaternion::Euler(0, 10, 0));
        }
    };
    rig->AddComponent<Nudge>();
    Register(PoseClip("Still", 30));
    animator->SetController(Controller(R"({"layers": [{"name": "Base", "states": [{"name": "S", "motion": "Still"}]}]})"));
    // Both modes must give 30 + 10 = 40 in each frame.
    for (AnimatorUpdateMode mode : {AnimatorUpdateMode::Normal, AnimatorUpdateMode::AnimatePhysics}) {
        animator->SetUpdateMode(mode);
        // Steps shorter than the fixed step: some frames have no physics step at all.
        for (int i = 0; i < 7; ++i) {
            // At half the fixed step, physics mode has frames without an evaluation. The animated
            // pose must be restored in those as well.
            Frame(0.01f);
            EXPECT_NEAR(SpineYaw(rig), 40.f, 0.5f) << "frame " << i;
        }
    }
}

}  // namespace
