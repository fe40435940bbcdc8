/*
 * Checks two-bone inverse kinematics on bare points first, then through an Animator on a humanoid
 * rig. The solver tests rebuild the limb from the two rotations Solve returns and measure where
 * its end lands. The Animator tests put their wishes into the fields of Reacher and run frames;
 * OnAnimatorIK hands those fields to the Animator, and the bones are read back afterwards. Reacher
 * keeps its fields between frames, so later steps of a test build on the settings of earlier ones.
 */
#include <fmt/format.h>

#include "AnimationTestSupport.h"
#include "engine/animation/TwoBoneIK.h"

using namespace engine;
using namespace animtest;

namespace {

TEST(TwoBoneIKSolve, TheEndReachesTargetsInReachAndStretchesTowardTheOthers) {
    // Both bones are 1 long in each case, so the reach is 2: {1, 0, 0.5} is 1.12 away, {3, 3, 3}
    // is 5.2.
    struct Case {
        Vector3 b, c;  // the upper joint sits at the origin
        Vector3 target;
        bool reachable;
    } cases[] = {{{0, -1, 0}, {0, -1, 1}, {0, -1.2f, 0.6f}, true},  // bent at a right angle
                 {{0, -1, 0}, {0, -1, 1}, {1, 0, 0.5f}, true},
                 {{0, -1, 0}, {0, -1, 1}, {0.3f, 0.3f, -0.9f}, true},
                 {{0, -1, 0}, {0, -1, 1}, {0, -0.2f, 0.1f}, true},
                 {{0, -1, 0}, {0, -1, 1}, {0, -5, 0}, false},
                 {{0, -1, 0}, {0, -1, 1}, {3, 3, 3}, false},
                 {{0, -1, 0}, {0, -2, 0}, {0.5f, -1, 0.7f}, true},  // straight: any bend plane will do
                 {{1, 0, 0}, {2, 0, 0}, {0.2f, 0.5f, 0}, true}};
    const Vector3 a = Vector3::Zero();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.target.ToString());
        const Vector3 b = k.b, c = k.c;
        Quaternion du, dm;
        TwoBoneIK::Solve(a, b, c, k.target, nullptr, du, dm);
        // Each rotation acts on the bone's original direction: dm already holds the whole turn of
        // the lower bone, so du must not be applied to c - b as well.
        const Vector3 b1 = a + du * (b - a);
        const Vector3 c1 = b1 + dm * (c - b);
        EXPECT_NEAR(Vector3::Distance(a, b1), 1.f, 1e-4f);  // bones keep their lengths
        EXPECT_NEAR(Vector3::Distance(b1, c1), 1.f, 1e-4f);
        if (k.reachable) {
            EXPECT_LT(Vector3::Distance(c1, k.target), 1e-3f);
        } else {
            EXPECT_NEAR(Vector3::Distance(a, c1), 2.f, 1e-3f);
            EXPECT_GT(Vector3::Dot((c1 - a).Normalized(), k.target.Normalized()), 0.9999f);
        }
    }
}

TEST(TwoBoneIKSolve, AHintChoosesTheSideTheMiddleJointBendsTo) {
    // The bend starts slightly toward +z, so side -1 has to overrule it. With the end 1.2 away the
    // middle joint sits 0.6 along the line and sqrt(1 - 0.36) = 0.8 off it, well over the 0.5
    // asked for below.
    const Vector3 a{0, 0, 0}, b{0, -1, 0.01f}, c{0, -2, 0};  // nearly straight
    for (float side : {1.f, -1.f}) {
        const Vector3 hint{0, -1, side};
        Quaternion du, dm;
        TwoBoneIK::Solve(a, b, c, {0, -1.2f, 0}, &hint, du, dm);
        const Vector3 b1 = a + du * (b - a);
        EXPECT_GT(b1.z * side, 0.5f);
    }
}

struct Reacher : Behaviour {
    Vector3 target;
    float weight = 1;
    bool hint = false;
    Vector3 hintPosition;
    bool rotate = false;
    bool look = false;
    Vector3 lookAt;
    // A cleared flag skips its setters instead of writing a zero weight, so a test can see that a
    // setting which is not renewed lapses.
    void OnAnimatorIK(int32_t) override {
        auto* a = GetComponent<Animator>();
        a->SetIKPosition(AvatarIKGoal::LeftHand, target);
        a->SetIKPositionWeight(AvatarIKGoal::LeftHand, weight);
        if (hint) {
            a->SetIKHintPosition(AvatarIKHint::LeftElbow, hintPosition);
            a->SetIKHintPositionWeight(AvatarIKHint::LeftElbow, 1);
        }
        if (rotate) {
            a->SetIKRotation(AvatarIKGoal::LeftHand, Quaternion::Euler(0, 0, 90));
            a->SetIKRotationWeight(AvatarIKGoal::LeftHand, 1);
        }
        if (look) {
            a->SetLookAtPosition(lookAt);
            a->SetLookAtWeight(1, 0, 1, 0, 0);
        }
    }
};

class AnimatorIKTest : public AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        Register(PoseClip("Stand", 0));
        rig = MakeRig();
        reacher = rig->AddComponent<Reacher>();
        animator = rig->AddComponent<Animator>();
        animator->SetAvatar(RigAvatar());
        animator->SetController(Controller(R"({"layers": [{"name": "Base", "ikPass": true,
            "states": [{"name": "Stand", "motion": "Stand"}]}]})"));
        // Read once in the starting pose; the tests place their goals relative to it. Arm IK turns
        // the upper arm about this point without moving it.
        shoulder = rig->GetTransform()->Find("Hips/Spine/Chest/LUpperArm")->Position();
    }
    Vector3 Hand() const { return animator->GetBoneTransform(HumanBodyBones::LeftHand)->Position(); }
    Vector3 Elbow() const { return animator->GetBoneTransform(HumanBodyBones::LeftLowerArm)->Position(); }

    GameObject* rig = nullptr;
    Reacher* reacher = nullptr;
    Animator* animator = nullptr;
    Vector3 shoulder;
};

TEST_F(AnimatorIKTest, AHandGoalIsReachedWithinTolerance) {
    ASSERT_TRUE(animator->IsHuman());
    // About 0.40 from the shoulder, within the 0.3 + 0.25 = 0.55 the arm can stretch.
    reacher->target = shoulder + Vector3(0.1f, -0.25f, 0.3f);
    Frames(2);
    EXPECT_LT(Vector3::Distance(Hand(), reacher->target), 1e-3f);
    EXPECT_NEAR(Vector3::Distance(shoulder, Elbow()), 0.3f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(Elbow(), Hand()), 0.25f, 1e-4f);
    // Still there a few frames on: goals are set afresh each IK pass, not piled up.
    Frames(5);
    EXPECT_LT(Vector3::Distance(Hand(), reacher->target), 1e-3f);
}

TEST_F(AnimatorIKTest, WeightsHintsAndRotationsShapeTheLimb) {
    // Has to be read before IK moves the hand: at weight 0.5 the hand belongs midway between here
    // and the target.
    const Vector3 rest = Hand();
    reacher->target = shoulder + Vector3(0, 0, 0.5f);
    reacher->weight = 0.5f;
    Frames(2);
    EXPECT_LT(Vector3::Distance(Hand(), Vector3::Lerp(rest, reacher->target, 0.5f)), 1e-3f);

    reacher->weight = 1;
    reacher->target = shoulder + Vector3(0, -0.35f, 0);
    for (float side : {1.f, -1.f}) {
        reacher->hint = true;
        reacher->hintPosition = shoulder + Vector3(0, -0.2f, side);
        Frames(2);
        EXPECT_LT(Vector3::Distance(Hand(), reacher->target), 1e-3f);
        // Bones of 0.3 and 0.25 with the hand 0.35 away put the elbow 0.21 off the line from
        // shoulder to hand.
        EXPECT_GT((Elbow().z - shoulder.z) * side, 0.1f);
    }
    reacher->rotate = true;
    Frames(2);
    EXPECT_TRUE(animator->GetBoneTransform(HumanBodyBones::LeftHand)->Rotation() == Quaternion::Euler(0, 0, 90));

    reacher->target = shoulder + Vector3(-3, 0, 0);  // out of reach: straight toward it
    Frames(2);
    // 0.55 is both bones end to end; the target is level with the shoulder, so the hand must be
    // too.
    EXPECT_NEAR(Vector3::Distance(shoulder, Hand()), 0.55f, 1e-3f);
    EXPECT_NEAR(Hand().y, shoulder.y, 1e-3f);
}

TEST_F(AnimatorIKTest, LookAtTurnsTheHeadTowardThePoint) {
    reacher->weight = 0;
    reacher->look = true;
    Transform* head = animator->GetBoneTransform(HumanBodyBones::Head);
    reacher->lookAt = head->Position() + Vector3(5, 0, 0);
    Frames(2);
    EXPECT_GT(Vector3::Dot(head->Forward(), Vector3::Right()), 0.999f);
    // From here no pass sets a look-at, and the head has to return to the clip's pose.
    reacher->look = false;
    Frames(2);
    EXPECT_GT(Vector3::Dot(head->Forward(), Vector3::Forward()), 0.999f);
}

}  // namespace
