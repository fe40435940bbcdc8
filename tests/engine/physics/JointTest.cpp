/*
 * Checks hinge, fixed and character joints by stepping a physics world and measuring where the
 * bodies end up. Each test makes box bodies, adds a joint component to one and either connects it
 * to a second body or leaves it held by the world. Joints take shape during a step and not when
 * they are added, so a Step comes before any check that one is formed. The bounds leave some room
 * because the solver only comes close to the ideal pose.
 */
#include <cmath>

#include "engine/object/Message.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "PhysicsFixture.h"

namespace physicstest {
namespace {

class JointTest : public PhysicsTest {
protected:
    // A 1 x 2 x 0.1 door hinged at its left edge to the world, about +Y.
    HingeJoint* Door(Rigidbody** body = nullptr) {
        Rigidbody* rb = BoxBody("Door", {0.5f, 1, 0}, {1, 2, 0.1f}, 10);
        // Without gravity and angular drag, the door's motion comes only from the joint and the
        // spin a test gives it.
        rb->SetUseGravity(false);
        rb->SetAngularDrag(0);
        auto* hinge = rb->GetGameObject()->AddComponent<HingeJoint>();
        // The anchor is in the body's own space: half a metre left of the centre at (0.5, 1, 0) is
        // the world point (0, 1, 0).
        hinge->SetAnchor({-0.5f, 0, 0});
        hinge->SetAxis({0, 1, 0});
        if (body) *body = rb;
        return hinge;
    }
};

TEST_F(JointTest, HingeTurnsAboutItsAxisWithinSwitchableLimits) {
    Rigidbody* door;
    HingeJoint* hinge = Door(&door);
    hinge->SetLimits({-30, 45});
    hinge->SetUseLimits(true);
    Step();
    EXPECT_TRUE(hinge->IsFormed());
    // Swings each way with the limits on, then past them with the limits off.
    struct Phase {
        float spin;
        bool limits;
        // The bounds are the limits of -30 and 45 with one degree to spare. With the limits off,
        // the door may swing on well past 45.
        float lowest, highest;
    } phases[] = {{2, true, -31, 46}, {-4, true, -31, 46}, {5, false, -31, 180}};
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.spin);
        hinge->SetUseLimits(p.limits);
        door->SetAngularVelocity({0, p.spin, 0});
        // Start outside any possible angle, so that the first step sets both.
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 100; ++i) {
            Step();
            lo = std::min(lo, hinge->Angle());
            hi = std::max(hi, hinge->Angle());
            // The anchor stays put while the door turns.
            ASSERT_NEAR((door->GetTransform()->TransformPoint({-0.5f, 0, 0}) - Vector3(0, 1, 0)).Magnitude(), 0, 0.02f);
        }
        EXPECT_GE(lo, p.lowest);
        EXPECT_LE(hi, p.highest);
        // A positive turn about the axis reads as a positive angle, and reaches the limit.
        if (p.spin > 0) {
            // With limits on, 42 shows that the door came close to its stop at 45; with them off,
            // 60 shows that it went past.
            EXPECT_GT(hi, p.limits ? 42.0f : 60.0f);
        } else {
            EXPECT_LT(lo, -27.0f);
        }
        if (!p.limits) door->SetAngularVelocity(Vector3::Zero());
    }
}

TEST_F(JointTest, HingeSpringAndMotor) {
    Rigidbody* door;
    HingeJoint* hinge = Door(&door);
    // The last value is the target angle, which the door has to settle at.
    hinge->SetSpring({200, 40, 30});
    hinge->SetUseSpring(true);
    Step(300);
    EXPECT_NEAR(hinge->Angle(), 30, 1.5f);
    EXPECT_NEAR(hinge->Velocity(), 0, 1);

    // The spring is switched off first, as it would pull against the motor.
    hinge->SetUseSpring(false);
    hinge->SetMotor({90, 500, false});
    hinge->SetUseMotor(true);
    Step(50);
    EXPECT_NEAR(hinge->Velocity(), 90, 3);
}

TEST_F(JointTest, FixedJointHoldsTheRelativePose) {
    Rigidbody* base = BoxBody("Base", {0, 5, 0});
    // A kinematic base moves only as it is told, so the load cannot drag it along.
    base->SetIsKinematic(true);
    Rigidbody* load = BoxBody("Load", {2, 5, 0}, {1, 1, 1}, 5);
    load->GetGameObject()->AddComponent<FixedJoint>()->SetConnectedBody(base);
    Step(10);
    for (int i = 1; i <= 50; ++i) {
        // The base travels 0.05 per step, 2.5 in all. The load began 2 ahead of it and so has to
        // end at 4.5.
        base->MovePosition({0.05f * float(i), 5, 0});
        Step();
    }
    Step(25);
    EXPECT_NEAR((load->GetTransform()->Position() - Vector3(4.5f, 5, 0)).Magnitude(), 0, 0.05f);
    EXPECT_NEAR(Quaternion::Angle(load->GetTransform()->Rotation(), Quaternion::Identity()), 0, 2);
}

TEST_F(JointTest, CharacterJointLimitsTheSwing) {
    struct Case {
        float swing;
        // Five degrees above the swing limit.
        float maxDroop;
    } cases[] = {{20, 25}, {60, 65}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.swing);
        Start();
        // An arm along +X from a fixed shoulder at the origin, hanging under gravity.
        Rigidbody* arm = BoxBody("Arm", {0.5f, 0, 0}, {1, 0.1f, 0.1f}, 2);
        auto* joint = arm->GetGameObject()->AddComponent<CharacterJoint>();
        joint->SetAnchor({-0.5f, 0, 0});
        joint->SetAxis({1, 0, 0});
        joint->SetSwingAxis({0, 1, 0});
        joint->SetSwing1Limit({c.swing});
        joint->SetSwing2Limit({c.swing});
        Step(150);
        const Vector3 along = arm->GetTransform()->Right();
        const float droop = Vector3::Angle(Vector3::Right(), along);
        EXPECT_LT(droop, c.maxDroop);
        // The arm must really have dropped, at least 12 degrees for a limit of 20 and 36 for 60. A
        // joint locked stiff would pass the upper bound alone.
        EXPECT_GT(droop, c.swing * 0.6f);
        EXPECT_LT(along.y, 0);
    }
}

class BreakListener : public Behaviour {
public:
    // Starts at a value no break would report, so a message that never came is noticed.
    float force = -1;
    void OnJointBreak(float f) { force = f; }
    // OnJointBreak is not an override; it is registered under its name so that the engine can call
    // it by message.
    static void RegisterMessages(MessageTable& t) { t.Add("OnJointBreak", &BreakListener::OnJointBreak); }
};

TEST_F(JointTest, AJointPulledTooHardBreaks) {
    Rigidbody* weight = BoxBody("Weight", {0, 5, 0}, {1, 1, 1}, 10);
    auto* joint = weight->GetGameObject()->AddComponent<FixedJoint>();
    auto* listener = weight->GetGameObject()->AddComponent<BreakListener>();
    joint->SetBreakForce(50);  // the weight pulls with 98 N
    Step(3);
    // The message carries the joint's break force and not the 98 N that broke it.
    EXPECT_EQ(listener->force, 50);
    // The broken joint has been removed from the object, so the pointer joint must not be used any
    // more.
    EXPECT_EQ(weight->GetGameObject()->GetComponent<FixedJoint>(), nullptr);
    Step(20);
    EXPECT_LT(weight->GetTransform()->Position().y, 4.5f);

    // A strong one holds.
    Rigidbody* held = BoxBody("Held", {5, 5, 0}, {1, 1, 1}, 10);
    held->GetGameObject()->AddComponent<FixedJoint>()->SetBreakForce(500);
    Step(30);
    EXPECT_NEAR(held->GetTransform()->Position().y, 5, 0.02f);
}

TEST_F(JointTest, JointsWaitForBothBodies) {
    Rigidbody* base = BoxBody("Base", {0, 5, 0});
    base->SetIsKinematic(true);
    Rigidbody* load = BoxBody("Load", {0, 3, 0});
    auto* joint = load->GetGameObject()->AddComponent<FixedJoint>();
    joint->SetConnectedBody(base);
    Step();
    EXPECT_TRUE(joint->IsFormed());
    // Switching off the connected body takes the joint apart but leaves the component in place, so
    // the load falls until the base comes back.
    base->GetGameObject()->SetActive(false);
    Step(20);
    EXPECT_FALSE(joint->IsFormed());
    EXPECT_LT(load->GetTransform()->Position().y, 2.9f);
    // Puts the load back at rest at its starting height before the joint forms again, as the last
    // check expects it to be held at 3.
    load->SetVelocity(Vector3::Zero());
    load->SetPosition({0, 3, 0});
    base->GetGameObject()->SetActive(true);
    Step(20);
    EXPECT_TRUE(joint->IsFormed());
    EXPECT_NEAR(load->GetTransform()->Position().y, 3, 0.02f);
}

}  // namespace
}  // namespace physicstest
