/*
 * Checks a Rigidbody's motion, mass properties, collisions and sleep against numbers worked out by
 * hand. A test builds bodies through the fixture, calls them, advances the world with Step() and
 * reads back velocities, poses or ray hits. Some reads come before the step on purpose, to tell
 * what takes effect at once from what waits: velocity and transform writes show immediately, while
 * forces and MovePosition are held until the next step. Loops over cases call Start() before
 * building again, so bodies and collision settings from one case do not carry into the next.
 */
#include <cmath>

#include "PhysicsFixture.h"

namespace physicstest {
namespace {

// Adds a body whose response to a force or torque can be computed on paper, so tests can compare
// with tight tolerances.
class RigidbodyTest : public PhysicsTest {
protected:
    // A free box: no gravity, no drag, known inertia.
    Rigidbody* FreeBox(float mass = 2.0f) {
        Rigidbody* rb = BoxBody("Free", {0, 0, 0}, {1, 1, 1}, mass);
        rb->SetUseGravity(false);
        rb->SetDrag(0);
        rb->SetAngularDrag(0);
        // Three different moments make a mixed-up axis visible: the same torque gives a different
        // spin about X, Y and Z.
        rb->SetInertiaTensor({1, 2, 4});
        // The default limit of 7 would cut the spin of 8 that the VelocityChange case below
        // expects.
        rb->SetMaxAngularVelocity(100);
        return rb;
    }
};

// Must equal the time one Step() advances, since expected values are derived from it: 25 steps are
// 0.5 s.
constexpr float kDt = 0.02f;

TEST_F(RigidbodyTest, ForceModesChangeVelocityExactlyAfterOneStep) {
    // Force and Impulse divide by mass or inertia, Force and Acceleration multiply by the step.
    // The linear results are 0.04, 0.08, 2 and 4, the angular ones 0.04, 0.16, 2 and 8, so
    // swapping two modes fails at least one check.
    struct Case {
        ForceMode mode;
        float linear;   // Δv from a force of 4 along X on 2 kg
        float angular;  // Δω from a torque of 8 about Z with I_z = 4
    } cases[] = {
        {ForceMode::Force, 4.0f / 2 * kDt, 8.0f / 4 * kDt},
        {ForceMode::Acceleration, 4.0f * kDt, 8.0f * kDt},
        {ForceMode::Impulse, 4.0f / 2, 8.0f / 4},
        {ForceMode::VelocityChange, 4.0f, 8.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ForceModeName(c.mode));
        Start();
        Rigidbody* rb = FreeBox();
        Step();
        rb->AddForce({4, 0, 0}, c.mode);
        rb->AddTorque({0, 0, 8}, c.mode);
        // Nothing applies before the step.
        EXPECT_EQ(rb->Velocity(), Vector3::Zero());
        EXPECT_EQ(rb->AngularVelocity(), Vector3::Zero());
        Step();
        EXPECT_NEAR(rb->Velocity().x, c.linear, 1e-5f);
        EXPECT_NEAR(rb->Velocity().y, 0, 1e-6f);
        EXPECT_NEAR(rb->AngularVelocity().z, c.angular, 1e-4f);
        // Applied once, then cleared.
        Step();
        EXPECT_NEAR(rb->Velocity().x, c.linear, 1e-5f);
    }
}

TEST_F(RigidbodyTest, SettingVelocityKeepsAccumulatedForces) {
    Rigidbody* rb = FreeBox();
    rb->AddForce({2, 0, 0}, ForceMode::Impulse);
    rb->AddForce({0, 0, 1}, ForceMode::VelocityChange);
    // Replaces the current velocity but leaves the two pending pushes alone. The step then adds 2
    // / 2 kg = 1 along X, giving 2, and the mass-independent 1 along Z.
    rb->SetVelocity({1, 0, 0});
    EXPECT_EQ(rb->Velocity(), Vector3(1, 0, 0));
    Step();
    EXPECT_NEAR(rb->Velocity().x, 2, 1e-5f);
    EXPECT_NEAR(rb->Velocity().z, 1, 1e-5f);
}

TEST_F(RigidbodyTest, RelativeForcesAndForcesAtAPosition) {
    Rigidbody* rb = FreeBox();
    rb->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));
    rb->AddRelativeForce({0, 0, 2}, ForceMode::VelocityChange);  // local forward is world +X
    // An impulse of 2 on 2 kg gives 1 m/s upward, which joins the 2 m/s along world X from the
    // relative push. Acting 1 m off the centre of mass, it also adds spin.
    rb->AddForceAtPosition({0, 2, 0}, {1, 0, 0}, ForceMode::Impulse);
    Step();
    EXPECT_NEAR((rb->Velocity() - Vector3(2, 1, 0)).Magnitude(), 0, 1e-4f);
    // r × J = (1,0,0) × (0,2,0) = (0,0,2) about world Z, which is the body's X axis (I = 1).
    EXPECT_NEAR(rb->AngularVelocity().z, 2.0f, 1e-3f);
    // A point's velocity is the body's plus ω × r. With ω = (0,0,2) and r = (1,0,0) the spin adds
    // (0,2,0), so this point moves at about (2,3,0).
    EXPECT_NEAR((rb->GetPointVelocity(rb->WorldCenterOfMass() + Vector3(1, 0, 0)) -
                 (rb->Velocity() + Vector3::Cross(rb->AngularVelocity(), Vector3(1, 0, 0))))
                    .Magnitude(),
                0, 1e-5f);
}

TEST_F(RigidbodyTest, ExplosionFallsOffWithDistance) {
    // The push scales by 1 - gap / radius, held at 0 beyond the radius: a gap of 5 in a radius of
    // 10 leaves half of 100. A radius of 0 means full strength at any distance.
    struct Case {
        const char* name;
        float gap;  // from the explosion to the body's surface
        float radius;
        float expected;
    } cases[] = {
        {"at the surface", 0, 10, 100},   {"half way", 5, 10, 50},       {"at the radius", 10, 10, 0},
        {"beyond the radius", 12, 10, 0}, {"radius 0: no fall-off", 30, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        Rigidbody* rb = SphereBody("Ball", {0, 0, 0}, 0.5f, 1.0f);
        rb->SetUseGravity(false);
        Step();
        // The sphere's surface is 0.5 from its centre, so the offset puts the explosion exactly
        // gap away from the surface. Measuring to the centre instead would give 45 rather than 50
        // in the half-way case. The mass of 1 makes the impulse equal to the speed.
        rb->AddExplosionForce(100, {-0.5f - c.gap, 0, 0}, c.radius, 0, ForceMode::Impulse);
        Step();
        EXPECT_NEAR(rb->Velocity().x, c.expected, 1e-3f);
        EXPECT_NEAR(rb->Velocity().y, 0, 1e-4f);
    }
    // Lifting the explosion point below the body adds an upward part.
    Start();
    Rigidbody* rb = SphereBody("Ball", {0, 0, 0}, 0.5f, 1.0f);
    rb->SetUseGravity(false);
    // The source drops by 3, from (-3,0,0) to (-3,-3,0), so the push points along (1,1,0). X and Y
    // each get about 70.7 while the total stays 100: the lift changes the direction, not the
    // strength.
    rb->AddExplosionForce(100, {-3, 0, 0}, 0, 3, ForceMode::VelocityChange);
    Step();
    EXPECT_NEAR(rb->Velocity().x, rb->Velocity().y, 1e-3f);
    EXPECT_NEAR(rb->Velocity().Magnitude(), 100, 1e-2f);
}

TEST_F(RigidbodyTest, PositionFreezesHoldWorldAxes) {
    // Far enough below that the box is still in free fall when it is released at the end.
    Ground(-10);
    Rigidbody* rb = BoxBody("Box", {0, 5, 0});
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY);
    // The frozen Y part is dropped as the velocity is written, so the read below gives 0 without a
    // step.
    rb->SetVelocity({1, 3, 0});
    EXPECT_NEAR(rb->Velocity().y, 0, 1e-6f);
    // Half a second at 1 m/s moves the box 0.5 along X, while gravity, still on, must not lower
    // it.
    Step(25);
    EXPECT_NEAR(rb->GetTransform()->Position().y, 5, 1e-5f);
    EXPECT_NEAR(rb->GetTransform()->Position().x, 0.5f, 1e-3f);
    rb->AddForce({0, 10, 10}, ForceMode::VelocityChange);
    Step();
    EXPECT_NEAR(rb->Velocity().y, 0, 1e-6f);
    EXPECT_NEAR(rb->Velocity().z, 10, 1e-4f);
    rb->SetConstraints(RigidbodyConstraints::None);
    // Released for 0.2 s, the box falls about 0.2 m, which shows that the freeze is not permanent.
    Step(10);
    EXPECT_LT(rb->GetTransform()->Position().y, 5);
}

TEST_F(RigidbodyTest, RotationFreezesHoldTheBodysOwnAxes) {
    // Turned a quarter about Y: the body's Z axis lies along world X, its X along world -Z.
    struct Case {
        const char* name;
        Vector3 spin;  // world angular velocity given
        bool turns;
    } cases[] = {
        {"about the frozen body Z (world X)", {3, 0, 0}, false},
        {"about the free body X (world Z)", {0, 0, 3}, true},
        {"about the free body Y", {0, 3, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        Rigidbody* rb = FreeBox();
        rb->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));
        rb->SetConstraints(RigidbodyConstraints::FreezeRotationZ);
        const Quaternion start = rb->GetTransform()->Rotation();
        // VelocityChange ignores the inertia, so the spin given is the spin received, apart from
        // what the frozen axis removes.
        rb->AddTorque(c.spin, ForceMode::VelocityChange);
        Step(5);
        const float turned = Quaternion::Angle(start, rb->GetTransform()->Rotation());
        if (c.turns) {
            // 3 rad/s for 5 steps is 0.3 rad, about 17 degrees, well clear of the limit of 10.
            EXPECT_GT(turned, 10.0f);
        } else {
            EXPECT_LT(turned, 0.01f);
        }
        const Vector3 bodyZ = rb->GetTransform()->Forward();
        EXPECT_NEAR(Vector3::Dot(rb->AngularVelocity(), bodyZ), 0, 1e-4f);
    }
    // A mixed spin keeps only the free part, whatever the heading.
    Start();
    Rigidbody* rb = FreeBox();
    rb->GetTransform()->SetRotation(Quaternion::Euler(0, 37, 0));
    rb->SetConstraints(RigidbodyConstraints::FreezeRotationZ | RigidbodyConstraints::FreezeRotationX);
    // Body X and Z span the horizontal plane at any heading about Y, so freezing both leaves the 2
    // rad/s about Y. The body turns without tipping, and its up axis stays vertical.
    rb->SetAngularVelocity({2, 2, 2});
    Step(20);
    EXPECT_NEAR(Vector3::Dot(rb->AngularVelocity(), rb->GetTransform()->Forward()), 0, 1e-4f);
    EXPECT_NEAR(Vector3::Dot(rb->AngularVelocity(), rb->GetTransform()->Right()), 0, 1e-4f);
    EXPECT_NEAR(rb->GetTransform()->Up().y, 1, 1e-4f);
    // Everything frozen: torques do nothing.
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    rb->AddTorque({5, 5, 5}, ForceMode::VelocityChange);
    Step();
    // The spin of 2 about Y left from the steps above must go too, not just the new torque.
    EXPECT_EQ(rb->AngularVelocity(), Vector3::Zero());
}

TEST_F(RigidbodyTest, AngularVelocityIsClampedAfterEachStep) {
    Rigidbody* rb = FreeBox();
    rb->SetMaxAngularVelocity(7);
    rb->SetAngularVelocity({100, 0, 0});
    // The setter stores the full value; the limit is applied during the step, so reading back at
    // once still gives 100.
    EXPECT_NEAR(rb->AngularVelocity().x, 100, 1e-4f);
    Step();
    EXPECT_NEAR(rb->AngularVelocity().Magnitude(), 7, 1e-3f);
    rb->SetMaxAngularVelocity(50);
    rb->SetAngularVelocity({0, 100, 0});
    Step();
    EXPECT_NEAR(rb->AngularVelocity().Magnitude(), 50, 1e-2f);
    Rigidbody* fresh = BoxBody("Fresh", {10, 0, 0});
    // A body that was not configured starts with a limit of 7, which is why FreeBox raises it.
    EXPECT_EQ(fresh->MaxAngularVelocity(), 7.0f);
}

TEST_F(RigidbodyTest, DragSlowsByOnePlusDragTimesStep) {
    Rigidbody* rb = FreeBox();
    rb->SetDrag(5);
    rb->SetVelocity({10, 0, 0});
    Step();
    // 10 / 1.1 is about 9.091. The tolerance is tight enough to reject the similar forms 10 × (1 -
    // 0.1) = 9 and 10 × e^-0.1 ≈ 9.048.
    EXPECT_NEAR(rb->Velocity().x, 10.0f / (1.0f + 5 * kDt), 1e-3f);
}

TEST_F(RigidbodyTest, KinematicBodiesMoveOnlyWhereTheyAreTold) {
    Rigidbody* rb = BoxBody("Platform", {0, 5, 0});
    rb->SetIsKinematic(true);
    // Has no effect on a kinematic body and is not stored either: once the body turns dynamic
    // below, it falls instead of shooting upward.
    rb->AddForce({0, 100, 0}, ForceMode::VelocityChange);
    Step(10);
    EXPECT_EQ(rb->GetTransform()->Position(), Vector3(0, 5, 0));
    EXPECT_EQ(rb->Velocity(), Vector3::Zero());
    EXPECT_FALSE(rb->IsSleeping());
    // Both moves are targets for the next step, so the transform still reads the old pose until
    // then. Covering 1 m in one step of 0.02 s then reports a velocity of 50 m/s.
    rb->MovePosition({1, 5, 0});
    rb->MoveRotation(Quaternion::Euler(0, 30, 0));
    EXPECT_EQ(rb->GetTransform()->Position(), Vector3(0, 5, 0));
    Step();
    EXPECT_NEAR((rb->GetTransform()->Position() - Vector3(1, 5, 0)).Magnitude(), 0, 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(rb->GetTransform()->Rotation(), Quaternion::Euler(0, 30, 0)), 0, 0.01f);
    // Its speed for contacts comes from the move.
    EXPECT_NEAR(rb->Velocity().x, 1 / kDt, 1e-2f);
    // A transform write moves it too.
    rb->GetTransform()->SetPosition({0, 2, 0});
    RaycastHit hit;
    // No step lies between the transform write and this query, so the query must already see the
    // new pose: the top face is at 2.5, which is 7.5 below the ray's start at 10.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
    rb->SetIsKinematic(false);
    // Ten steps of gravity lower the body from 2 to about 1.8.
    Step(10);
    EXPECT_LT(rb->GetTransform()->Position().y, 1.9f);
}

TEST_F(RigidbodyTest, TransformWritesTeleportKeepingVelocity) {
    Rigidbody* rb = FreeBox();
    rb->SetVelocity({1, 0, 0});
    Step();
    rb->GetTransform()->SetPosition({10, 0, 0});
    // The step continues from the new place at the old 1 m/s, ending at 10.02. The jump itself
    // must not be turned into speed.
    Step();
    EXPECT_NEAR(rb->GetTransform()->Position().x, 10 + kDt, 1e-4f);
    EXPECT_NEAR(rb->Velocity().x, 1, 1e-5f);
    rb->SetPosition({-10, 0, 0});
    rb->SetRotation(Quaternion::Euler(0, 0, 90));
    Step();
    EXPECT_NEAR(rb->Position().x, -10 + kDt, 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(rb->Rotation(), Quaternion::Euler(0, 0, 90)), 0, 0.01f);
    // A dynamic MovePosition places the body at the next step, keeping the velocity too.
    rb->MovePosition({0, 3, 0});
    // The body is placed first and then moved by its velocity, so X ends at 0.02 rather than 0.
    // Unlike the kinematic case, the distance jumped does not become velocity.
    Step();
    EXPECT_NEAR((rb->Position() - Vector3(kDt, 3, 0)).Magnitude(), 0, 1e-4f);
}

TEST_F(RigidbodyTest, CentreOfMassAndInertiaFromColliders) {
    // A 2 x 1 x 1 box of 6 kg: m/12 · (h²+d², w²+d², w²+h²).
    Rigidbody* rb = BoxBody("Long", {0, 0, 0}, {2, 1, 1}, 6.0f);
    // 6/12 × (1+1) = 1 about the long axis and 6/12 × (4+1) = 2.5 about the other two.
    EXPECT_NEAR((rb->InertiaTensor() - Vector3(1, 2.5f, 2.5f)).Magnitude(), 0, 1e-4f);
    EXPECT_EQ(rb->CenterOfMass(), Vector3::Zero());

    Start();
    GameObject* go = Make("Offset", {5, 0, 0}, Quaternion::Euler(0, 90, 0));
    go->AddComponent<BoxCollider>()->SetCenter({1, 0, 0});
    Rigidbody* off = go->AddComponent<Rigidbody>();
    EXPECT_NEAR((off->CenterOfMass() - Vector3(1, 0, 0)).Magnitude(), 0, 1e-5f);
    // The quarter turn about Y carries local +X to world -Z, so the local offset (1,0,0) lands at
    // (5,0,-1).
    EXPECT_NEAR((off->WorldCenterOfMass() - Vector3(5, 0, -1)).Magnitude(), 0, 1e-5f);

    // Two unit boxes 2 m apart, 1 kg in all: the parallel-axis term dominates.
    Start();
    Rigidbody* pair = BoxBody("Pair", {0, 0, 0}, {1, 1, 1}, 1.0f);
    GameObject* child = Make("Child", {2, 0, 0});
    child->GetTransform()->SetParent(pair->GetTransform());
    child->AddComponent<BoxCollider>();
    // The child was added after the body, and no step has run: mass properties must be up to date
    // when read. The body's 1 kg is shared between the colliders, which puts the centre midway.
    EXPECT_NEAR((pair->CenterOfMass() - Vector3(1, 0, 0)).Magnitude(), 0, 1e-5f);
    // Each half weighs 0.5 kg and has a moment of 1/12 about its own centre. Lying 1 m from the
    // shared centre adds 0.5 × 1² about the side axes, so the sums are about 0.167 and 1.167.
    const float iAxis = 2.0f / 12.0f, iSide = 2.0f * (1.0f / 12.0f + 0.5f);
    EXPECT_NEAR((pair->InertiaTensor() - Vector3(iAxis, iSide, iSide)).Magnitude(), 0, 1e-4f);

    // An explicit centre overrides the one from the colliders until it is reset, and setting it
    // must not shift the transform.
    pair->SetCenterOfMass({0.5f, 0, 0});
    EXPECT_EQ(pair->CenterOfMass(), Vector3(0.5f, 0, 0));
    EXPECT_EQ(pair->GetTransform()->Position(), Vector3::Zero());
    pair->ResetCenterOfMass();
    EXPECT_NEAR(pair->CenterOfMass().x, 1, 1e-5f);
    pair->SetInertiaTensor({3, 4, 5});
    pair->SetInertiaTensorRotation(Quaternion::Euler(0, 0, 30));
    EXPECT_EQ(pair->InertiaTensor(), Vector3(3, 4, 5));
    EXPECT_NEAR(Quaternion::Angle(pair->InertiaTensorRotation(), Quaternion::Euler(0, 0, 30)), 0, 0.01f);

    // A force at the transform's origin turns a body whose centre of mass is elsewhere.
    pair->ResetInertiaTensor();
    pair->SetUseGravity(false);
    // The origin lies 1 m to the left of the centre of mass, so r × J = (-1,0,0) × (0,1,0) =
    // (0,0,-1). Divided by 1.167, that is a spin of about -0.86 about Z.
    pair->AddForceAtPosition({0, 1, 0}, pair->GetTransform()->Position(), ForceMode::Impulse);
    Step();
    EXPECT_LT(pair->AngularVelocity().z, -0.1f);
}

TEST_F(RigidbodyTest, LayerMatrixAndIgnoredPairs) {
    struct Case {
        const char* name;
        bool ignoreLayers;
        bool ignorePair;
        bool fallsThrough;
    } cases[] = {
        {"collides", false, false, false},
        {"layers 8 and 9 ignored", true, false, true},
        {"pair ignored", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also has to clear the ignore settings: the third case expects layers 8 and 9 to collide
        // again after the second turned them off.
        Start();
        BoxCollider* ground = Ground();
        ground->GetGameObject()->SetLayer(9);
        Rigidbody* box = BoxBody("Box", {0, 1, 0});
        box->GetGameObject()->SetLayer(8);
        // A control body on neither ignored layer nor in the ignored pair; it must land in every
        // case, or the ground itself has stopped working.
        Rigidbody* other = BoxBody("Other", {5, 1, 0});
        if (c.ignoreLayers) Physics::IgnoreLayerCollision(8, 9);
        if (c.ignorePair) Physics::IgnoreCollision(box->GetComponent<Collider>(), ground);
        // The arguments are in the opposite order to the call that set them, here and for the pair
        // below, because both relations are symmetric.
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(9, 8), c.ignoreLayers);
        EXPECT_EQ(Physics::GetIgnoreCollision(ground, box->GetComponent<Collider>()), c.ignorePair);
        // Free fall for 1.2 s covers about 7 m, so a body that passes the ground is far below -1.
        Step(60);
        EXPECT_EQ(box->GetTransform()->Position().y < -1, c.fallsThrough);
        EXPECT_GT(other->GetTransform()->Position().y, 0.4f);
    }
    // Changing the matrix while resting drops the body and ends the contact.
    Start();
    // The ContactLog component writes through a pointer to this vector, so it has to stay alive
    // while the steps run.
    std::vector<std::string> log;
    BoxCollider* ground = Ground();
    Rigidbody* box = BoxBody("Box", {0, 0.5f, 0});
    box->GetGameObject()->SetLayer(8);
    box->GetGameObject()->AddComponent<ContactLog>(&log);
    Step(30);
    EXPECT_GT(box->GetTransform()->Position().y, 0.4f);
    Physics::IgnoreLayerCollision(8, 0);
    // Cleared after the matrix changes, so the exit counted below has to come from the following
    // steps, and exactly once.
    log.clear();
    Step(30);
    EXPECT_LT(box->GetTransform()->Position().y, -1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Box.OnCollisionExit(Ground)"), 1);
    Physics::IgnoreLayerCollision(8, 0, false);
    (void)ground;
}

TEST_F(RigidbodyTest, IgnoredPairActsPerChildCollider) {
    BoxCollider* ground = Ground();
    Rigidbody* body = BoxBody("Body", {0, 1, 0}, {1, 0.2f, 1});
    // This unit box starts with its underside on the ground, while the thin body box hangs with
    // its underside at 0.9.
    GameObject* leg = Make("Leg", {2, 0.5f, 0});
    leg->GetTransform()->SetParent(body->GetTransform());
    auto* legBox = leg->AddComponent<BoxCollider>();
    // Names the body's own collider alone. The leg shares the Rigidbody but keeps its contact, so
    // the ignore must be tested per collider and not per body.
    Physics::IgnoreCollision(body->GetComponent<Collider>(), ground);
    Step(60);
    // The leg still stands on the ground; the body's own box would have sunk through.
    EXPECT_NEAR(leg->GetTransform()->Position().y, 0.5f, 0.05f);
    Physics::IgnoreCollision(legBox, ground);
    Step(60);
    EXPECT_LT(body->GetTransform()->Position().y, -1);
}

TEST_F(RigidbodyTest, SleepAndWake) {
    Ground();
    Rigidbody* rb = BoxBody("Box", {0, 0.5f, 0});
    Step(200);
    EXPECT_TRUE(rb->IsSleeping());
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    // Has to wake the sleeping body without a WakeUp() call. One step at 5 m/s raises it by almost
    // 0.1, to about 0.596.
    rb->AddForce({0, 5, 0}, ForceMode::VelocityChange);
    Step();
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_GT(rb->GetTransform()->Position().y, 0.55f);
}

TEST_F(RigidbodyTest, ReactivationStartsFreshAtTheTransformPose) {
    Rigidbody* rb = BoxBody("Box", {0, 10, 0});
    rb->SetVelocity({3, 0, 0});
    rb->SetAngularVelocity({0, 2, 0});
    // Left pending when the object is deactivated. Had it survived, the first step after
    // reactivation would move the body 1 m along Z, which the check on Z would catch.
    rb->AddForce({0, 0, 50}, ForceMode::VelocityChange);
    rb->GetGameObject()->SetActive(false);
    rb->GetTransform()->SetPosition({20, 30, 0});
    Step(3);
    EXPECT_EQ(rb->GetTransform()->Position(), Vector3(20, 30, 0));
    // The body restarts from the pose written while it was inactive, at rest and awake, so gravity
    // pulls it down from 30 on the next step.
    rb->GetGameObject()->SetActive(true);
    EXPECT_EQ(rb->Velocity(), Vector3::Zero());
    EXPECT_EQ(rb->AngularVelocity(), Vector3::Zero());
    EXPECT_FALSE(rb->IsSleeping());
    Step();
    EXPECT_NEAR(rb->GetTransform()->Position().x, 20, 1e-5f);
    EXPECT_NEAR(rb->GetTransform()->Position().z, 0, 1e-5f);
    EXPECT_LT(rb->GetTransform()->Position().y, 30);
}

TEST_F(RigidbodyTest, BodiesComeAndGoUnderTheirColliders) {
    Ground();
    GameObject* crate = Make("Crate", {0, 3, 0});
    GameObject* lid = Make("Lid", {0, 3.6f, 0});
    lid->GetTransform()->SetParent(crate->GetTransform());
    lid->AddComponent<BoxCollider>()->SetSize({1, 0.2f, 1});
    crate->AddComponent<BoxCollider>();
    Step(5);
    // Colliders without a Rigidbody are static, so gravity leaves the crate at exactly 3.
    EXPECT_EQ(crate->GetTransform()->Position().y, 3);
    // A body added later gathers the colliders below it and falls with them.
    Rigidbody* rb = crate->AddComponent<Rigidbody>();
    Step(100);
    EXPECT_NEAR(crate->GetTransform()->Position().y, 0.5f, 0.05f);
    // The lid keeps its offset of 0.6 above the crate: 0.5 + 0.6 = 1.1.
    EXPECT_NEAR(lid->GetTransform()->Position().y, 1.1f, 0.05f);
    // The lid's share of the mass draws the centre above the crate's own middle.
    EXPECT_GT(rb->CenterOfMass().y, 0.05f);
    // Without the body the colliders stay where they are and still block rays.
    Destroy(rb);
    Step(5);
    // Read after a few steps so that the removal has taken effect; from here on the height must
    // not change at all.
    const float y = crate->GetTransform()->Position().y;
    Step(20);
    EXPECT_EQ(crate->GetTransform()->Position().y, y);
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}));
}

TEST_F(RigidbodyTest, ChildCollidersFollowTheirLocalPoseWithinTheBody) {
    Rigidbody* rb = BoxBody("Body", {0, 0, 0});
    // Kinematic, so gravity does not move the body and the arm's local positions equal its world
    // positions.
    rb->SetIsKinematic(true);
    GameObject* arm = Make("Arm", {2, 0, 0});
    arm->GetTransform()->SetParent(rb->GetTransform());
    arm->AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->GetGameObject(), arm);
    // A hit on a child reports the child's collider but the parent's body.
    EXPECT_EQ(hit.rigidbody.Get(), rb);
    // Moved by code (or an animation): the compound entry follows before the next query or step.
    arm->GetTransform()->SetLocalPosition({0, 0, 3});
    // The old place must be empty already, with no step in between; otherwise the ray would hit a
    // stale shape.
    EXPECT_FALSE(Physics::Raycast({2, 5, 0}, {0, -1, 0}));
    ASSERT_TRUE(Physics::Raycast({0, 5, 3}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->GetGameObject(), arm);
    Step();
    EXPECT_EQ(rb->GetTransform()->Position(), Vector3::Zero());
    ASSERT_TRUE(Physics::Raycast({0, 5, 3}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    // Taken out from under the body, it becomes a collider of its own.
    arm->GetTransform()->SetParent(nullptr);
    ASSERT_TRUE(Physics::Raycast({0, 5, 3}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody.Get(), nullptr);
}

TEST_F(RigidbodyTest, GravityIsSettableAndOptional) {
    EXPECT_EQ(Physics::Gravity(), Vector3(0, -9.81f, 0));
    Rigidbody* falls = FreeBox();
    // FreeBox turned gravity off but also removed drag, so the speed after one step is exactly
    // gravity × step, about -0.196.
    falls->SetUseGravity(true);
    Rigidbody* floats = BoxBody("Floats", {5, 0, 0});
    floats->SetUseGravity(false);
    Step();
    EXPECT_NEAR(falls->Velocity().y, -9.81f * kDt, 1e-5f);
    EXPECT_EQ(floats->Velocity(), Vector3::Zero());
    // Takes effect from the next step for existing bodies: one step at 5 m/s² adds 0.1 along Z.
    Physics::SetGravity({0, 0, 5});
    Step();
    EXPECT_NEAR(falls->Velocity().z, 5 * kDt, 1e-5f);
    EXPECT_EQ(floats->Velocity(), Vector3::Zero());
}

TEST_F(RigidbodyTest, BadValuesAreRefusedWithAnError) {
    Rigidbody* rb = FreeBox();
    // Created after the body, so the count covers just the five bad calls, one error for each.
    LogCapture log;
    rb->SetMass(-1);
    rb->SetMass(std::nanf(""));
    rb->SetDrag(-2);
    rb->AddForce({std::nanf(""), 0, 0});
    rb->SetVelocity({0, INFINITY, 0});
    EXPECT_EQ(log.Count(LogType::Error), 5);
    EXPECT_EQ(rb->Mass(), 2.0f);
    // A NaN or infinity that had slipped into the stored state would surface in the velocity here.
    // With gravity off, the result must be exactly zero.
    Step();
    EXPECT_EQ(rb->Velocity(), Vector3::Zero());
}

}  // namespace
}  // namespace physicstest
