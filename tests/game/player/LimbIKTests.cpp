// Two-bone limbs: a small arm rig solved by MyCustomIK and RealFixedJoint late in the frame,
// and the left hand on a gun's grip through the body's animator while it aims.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/Mathf.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "game/player/AnimationController.h"
#include "game/player/MyCustomIK.h"
#include "game/player/RealFixedJoint.h"
#include "game/player/ShootinIKHandler.h"
#include "content/animation/HumanoidSkeleton.h"
#include "tests/game/player/HumanBodyFixture.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ProcessReset.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using Game::Character::MyCustomIK;
using Game::Character::RealFixedJoint;

constexpr float kUpper = 0.3f, kFore = 0.25f;
const Vector3 kShoulder(0, 1.5f, 0);

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A shoulder, an elbow and a hand hanging down from a root, with a target and an elbow
// target standing apart.
class ArmRig : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetProcessState();
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{true});
        root = Make("Root", nullptr, Vector3::Zero());
        upper = Make("UpperArm", root, kShoulder);
        fore = Make("Forearm", upper, kShoulder + Vector3(0, -kUpper, 0));
        hand = Make("Hand", fore, kShoulder + Vector3(0, -kUpper - kFore, 0));
        target = Make("Target", nullptr, kShoulder + Vector3(0.2f, -0.2f, 0.2f));
        elbowTarget = Make("ElbowTarget", nullptr, kShoulder + Vector3(0, -0.3f, -0.5f));
    }
    void TearDown() override {
        engine_.reset();
        testsupport::ResetProcessState();
    }
    static Transform* Make(const char* name, Transform* parent, const Vector3& at) {
        Transform* t = GameObject::Create(name)->GetTransform();
        if (parent) t->SetParent(parent, false);
        t->SetPosition(at);
        return t;
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine_->Step(1.0 / 60.0);
    }
    MyCustomIK* AddCustomIK() {
        auto* ik = root->GetGameObject()->AddComponent<MyCustomIK>();
        MyCustomIK::Limb limb;
        limb.LimbName = "LeftArm";
        limb.upperArm = upper;
        limb.forearm = fore;
        limb.hand = hand;
        limb.target = target;
        limb.elbowTarget = elbowTarget;
        ik->Limbs.push_back(limb);
        return ik;
    }
    // Offsets off and no blending, so that the solved pose shows as it is.
    RealFixedJoint* AddFixedJoint() {
        auto* joint = upper->GetGameObject()->AddComponent<RealFixedJoint>();
        joint->Forearm = fore;
        joint->Hand = hand;
        joint->Target = target;
        joint->RooTransform = root;
        joint->OfsetRotation = joint->ForearmOfsetRotation = joint->HandOfsetRotation = Vector3::Zero();
        joint->Transition = 1;
        return joint;
    }
    // The bones keep their lengths whatever the solve does.
    void ExpectLengthsKept() const {
        EXPECT_NEAR(Vector3::Distance(upper->Position(), fore->Position()), kUpper, 1e-4f);
        EXPECT_NEAR(Vector3::Distance(fore->Position(), hand->Position()), kFore, 1e-4f);
    }

    std::unique_ptr<engine::Engine> engine_;
    Transform* root = nullptr;
    Transform* upper = nullptr;
    Transform* fore = nullptr;
    Transform* hand = nullptr;
    Transform* target = nullptr;
    Transform* elbowTarget = nullptr;
};

TEST_F(ArmRig, CustomIKMakesItsAxisChainAndPutsTheHandOnReachableTargets) {
    AddCustomIK();
    target->SetRotation(Quaternion::Euler(10, 40, -20));
    Frame();
    // "IK_" + name under the owner, then the three axis objects each under the one before.
    Transform* chain = root->Find("IK_LeftArm/upperArmAxisCorrection_LeftArm/forearmAxisCorrection_LeftArm/"
                                  "handAxisCorrection_LeftArm");
    EXPECT_NE(chain, nullptr);

    const Vector3 offsets[] = {{0.2f, -0.2f, 0.2f}, {0.35f, 0.1f, 0.1f}, {-0.1f, -0.15f, 0.3f}, {0, -0.45f, 0.1f}};
    for (const Vector3& o : offsets) {
        SCOPED_TRACE(::testing::Message() << "target offset " << o.x << ", " << o.y << ", " << o.z);
        target->SetPosition(kShoulder + o);
        // Solved every frame from the animated pose, so a repeat does not drift.
        Frame(3);
        EXPECT_LT(Vector3::Distance(hand->Position(), target->Position()), 2e-3f);
        EXPECT_GT(Quaternion::Dot(hand->Rotation(), target->Rotation()) * Quaternion::Dot(hand->Rotation(), target->Rotation()),
                  0.9999f);
        ExpectLengthsKept();
        // The elbow bends toward the elbow target's side of the shoulder-target line.
        const Vector3 line = (target->Position() - upper->Position()).Normalized();
        const Vector3 elbowOff = Vector3::ProjectOnPlane(fore->Position() - upper->Position(), line);
        const Vector3 hintOff = Vector3::ProjectOnPlane(elbowTarget->Position() - upper->Position(), line);
        EXPECT_GT(Vector3::Dot(elbowOff, hintOff), 0);
    }
}

TEST_F(ArmRig, CustomIKStraightensTheLimbTowardATargetOutOfReach) {
    AddCustomIK();
    target->SetPosition(kShoulder + Vector3(1.2f, 0.4f, 0.6f));
    Frame(2);
    const Vector3 toTarget = (target->Position() - upper->Position()).Normalized();
    EXPECT_NEAR(Vector3::Distance(upper->Position(), hand->Position()), kUpper + kFore, 1e-3f);
    EXPECT_GT(Vector3::Dot((hand->Position() - upper->Position()).Normalized(), toTarget), 0.9995f);
    EXPECT_LT(Vector3::Angle(fore->Position() - upper->Position(), hand->Position() - fore->Position()), 2.5f);
    ExpectLengthsKept();
}

// A target at the upper bone gave 0 / 0, one nearer than the bones' difference an acos
// argument above 1: either put NaN into the bones and the last-frame record.
TEST_F(ArmRig, CustomIKGivesNoNaNForATargetAtOrNearTheShoulder) {
    MyCustomIK* ik = AddCustomIK();
    Frame();
    struct Case {
        const char* name;
        Vector3 offset;
        bool leavesArm;
    };
    const Case cases[] = {{"at the shoulder", Vector3::Zero(), true},
                          {"nearer than the bones' difference", Vector3(0.02f, 0, 0.01f), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        upper->SetLocalRotation(Quaternion::Identity());
        fore->SetLocalRotation(Quaternion::Identity());
        hand->SetLocalRotation(Quaternion::Identity());
        const Vector3 handBefore = hand->Position();
        target->SetPosition(kShoulder + c.offset);
        Frame(2);
        for (const Transform* t : {upper, fore, hand}) {
            EXPECT_TRUE(Finite(t->Position()));
            EXPECT_TRUE(Finite(t->Rotation()));
        }
        const MyCustomIK::Limb& limb = ik->Limbs.front();
        EXPECT_TRUE(Finite(limb.LastFrameTargetPosition));
        EXPECT_TRUE(Finite(limb.LastFrameElbowTargetPosition));
        EXPECT_TRUE(Finite(limb.LastFrameTargetRotation));
        ExpectLengthsKept();
        if (c.leavesArm) {
            EXPECT_LT(Vector3::Distance(hand->Position(), handBefore), 1e-5f);
        }
    }
}

TEST_F(ArmRig, FixedJointReachesTheTargetAndCapsItsReachBeyond) {
    AddFixedJoint();
    Frame();
    target->SetPosition(kShoulder + Vector3(0.25f, -0.2f, 0.15f));
    Frame();
    EXPECT_LT(Vector3::Distance(hand->Position(), target->Position()), 2e-3f);
    ExpectLengthsKept();

    // The reach is capped 0.1 under the bones' sum: the shoulder bends as for a target that
    // near, and the forearm points on at the target.
    target->SetPosition(kShoulder + Vector3(1.5f, 0.3f, 0));
    Frame();
    const float d = kUpper + kFore - 0.1f;
    const float bend = std::acos((d * d + kUpper * kUpper - kFore * kFore) / (2 * d * kUpper)) * engine::Mathf::Rad2Deg;
    EXPECT_NEAR(Vector3::Angle(fore->Position() - upper->Position(), target->Position() - upper->Position()), bend, 0.1f);
    EXPECT_LT(Vector3::Angle(hand->Position() - fore->Position(), target->Position() - fore->Position()), 0.1f);
    ExpectLengthsKept();
}

TEST_F(ArmRig, FixedJointBlendsByTransitionAndAddsItsOffsets) {
    RealFixedJoint* joint = AddFixedJoint();
    Frame();
    target->SetPosition(kShoulder + Vector3(0.25f, -0.2f, 0.15f));
    joint->Transition = 0;
    const Quaternion animated = upper->LocalRotation();
    Frame();
    EXPECT_GT(std::fabs(Quaternion::Dot(upper->LocalRotation(), animated)), 0.99999f);
    // The upper bone's offset goes onto its Euler angles after the blend.
    joint->HandOfsetRotation = Vector3(0, 30, 0);
    upper->SetLocalRotation(Quaternion::Identity());
    Frame();
    EXPECT_NEAR(Quaternion::Angle(upper->LocalRotation(), Quaternion::Euler(0, 30, 0)), 0, 0.05f);
}

// The early exit at the shoulder left the root at OfsetRotation and the upper bone aimed:
// it must leave the arm, and the root, as they were.
TEST_F(ArmRig, FixedJointAtTheShoulderLeavesTheArmAndTheRootAsAnimated) {
    RealFixedJoint* joint = AddFixedJoint();
    // A turn of the root about the vertical through the shoulder leaves the shoulder where
    // it is, so the target stays on it.
    joint->OfsetRotation = Vector3(0, 90, 0);
    Frame();
    root->SetLocalRotation(Quaternion::Euler(0, 30, 0));
    upper->SetLocalRotation(Quaternion::Euler(0, 0, 20));
    fore->SetLocalRotation(Quaternion::Euler(-15, 0, 0));
    const Vector3 handBefore = hand->Position();
    target->SetPosition(upper->Position());
    Frame();
    EXPECT_NEAR(Quaternion::Angle(root->LocalRotation(), Quaternion::Euler(0, 30, 0)), 0, 0.01f);
    EXPECT_NEAR(Quaternion::Angle(upper->LocalRotation(), Quaternion::Euler(0, 0, 20)), 0, 0.01f);
    EXPECT_NEAR(Quaternion::Angle(fore->LocalRotation(), Quaternion::Euler(-15, 0, 0)), 0, 0.01f);
    EXPECT_LT(Vector3::Distance(hand->Position(), handBefore), 1e-5f);
    EXPECT_TRUE(Finite(hand->Position()));
}

TEST_F(ArmRig, SolvingEveryFrameAllocatesNothing) {
    AddCustomIK();
    // A second arm beside it for the fixed joint.
    Transform* upper2 = Make("UpperArm2", root, kShoulder + Vector3(1, 0, 0));
    Transform* fore2 = Make("Forearm2", upper2, kShoulder + Vector3(1, -kUpper, 0));
    Transform* hand2 = Make("Hand2", fore2, kShoulder + Vector3(1, -kUpper - kFore, 0));
    auto* joint = upper2->GetGameObject()->AddComponent<RealFixedJoint>();
    joint->Forearm = fore2;
    joint->Hand = hand2;
    joint->Target = target;
    Frame(5);
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 30; ++i) {
        target->SetPosition(kShoulder + Vector3(0.3f * std::cos(float(i)), -0.2f, 0.3f * std::sin(float(i))));
        Frame();
    }
    EXPECT_EQ(counter.Count(), 0);
}

// The gun grip on the body's own animator: the left hand goes to the grip only while the
// controller aims and the grip asks for it.
using ShootingGrip = bodytest::HumanBodyTest;

TEST_F(ShootingGrip, TheLeftHandTakesTheGripOnlyWhileAiming) {
    Game::Character::Human* human = Place(Vector3::Zero());
    GameObject* body = human->GetGameObject();
    auto* controller = body->GetComponent<Game::Character::AnimationController>();
    ASSERT_NE(controller, nullptr);
    auto* grip = body->AddComponent<Game::Character::ShootinIKHandler>();
    Transform* leftHand = body->GetTransform()->Find(Content::HumanoidSkeleton::Path(Content::BipedBone::LHand));
    Transform* leftArm = body->GetTransform()->Find(Content::HumanoidSkeleton::Path(Content::BipedBone::LUpperArm));
    ASSERT_NE(leftHand, nullptr);
    ASSERT_TRUE(body->GetComponent<engine::Animator>()->HasController());
    Frames(10);
    Transform* handTarget = GameObject::Create("HandTarget")->GetTransform();
    Transform* hint = GameObject::Create("ElbowHint")->GetTransform();
    handTarget->SetParent(body->GetTransform(), false);
    hint->SetParent(body->GetTransform(), false);
    const Vector3 shoulder = body->GetTransform()->InverseTransformPoint(leftArm->Position());
    handTarget->SetLocalPosition(shoulder + Vector3(0.15f, -0.15f, 0.35f));
    hint->SetLocalPosition(shoulder + Vector3(-0.3f, -0.3f, 0));
    grip->leftIKHandTarget = handTarget;
    grip->leftIKHandHint = hint;

    struct Case {
        const char* name;
        bool doIK;
        bool aiming;
        bool onGrip;
    };
    const Case cases[] = {{"aiming", true, true, true},
                          {"not aiming (a reload)", true, false, false},
                          {"aiming, grip switched off", false, true, false},
                          {"aiming again", true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grip->DoIKAnimation = c.doIK;
        // Aiming the way the player asks for it: through the controller's input record.
        Game::Character::AnimationController::Input in;
        in.AttackState.Aim = c.aiming;
        in.lookPos = body->GetTransform()->Position() + body->GetTransform()->Forward() * 10.0f;
        for (int32_t i = 0; i < 3; ++i) {
            controller->Move(in);
            Frames(1);
        }
        ASSERT_EQ(controller->IsAming(), c.aiming);
        const float gap = Vector3::Distance(leftHand->Position(), handTarget->Position());
        if (c.onGrip) {
            EXPECT_LT(gap, 0.02f);
        } else {
            EXPECT_GT(gap, 0.1f);
        }
    }
}

}  // namespace
