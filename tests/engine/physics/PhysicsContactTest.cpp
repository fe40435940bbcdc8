/*
 * Pins down which contact and trigger callbacks arrive, who receives them, in what order and with
 * what data. Tests attach ContactLog listeners that write entries such as
 * "Box.OnCollisionEnter(Ground)" into one log owned by the fixture, then step the world and read
 * it. Because receivers share the log, it also shows the order between them. Most tests clear it
 * just before the step they care about, so leftovers from earlier steps don't count. The listeners
 * also keep the Collision objects, which the tests use to check normals, velocities and impulses.
 */
#include <algorithm>

#include "PhysicsFixture.h"

namespace physicstest {
namespace {

class PhysicsContactTest : public PhysicsTest {
protected:
    std::vector<std::string> log;
    // Listens on the component's game object, so it hears what that object receives, not just this
    // component's events.
    ContactLog* Listen(Component* c) { return c->GetGameObject()->AddComponent<ContactLog>(&log); }
    ContactLog* Listen(GameObject* go) { return go->AddComponent<ContactLog>(&log); }
    bool Logged(const std::string& entry) const { return std::find(log.begin(), log.end(), entry) != log.end(); }
    // Steps until the entry shows up; returns the step count or -1.
    int StepUntil(const std::string& entry, int limit = 200) {
        for (int i = 1; i <= limit; ++i) {
            // Cleared before each step, so on return the log holds just the step that produced the
            // entry. Callers rely on this to check the other side's entry right afterwards.
            log.clear();
            Step();
            if (Logged(entry)) return i;
        }
        return -1;
    }
};

TEST_F(PhysicsContactTest, CollisionEnterStayExitOnBothSides) {
    BoxCollider* ground = Ground();
    Rigidbody* box = BoxBody("Box", {0, 2, 0});
    Listen(ground);
    Listen(box);
    ASSERT_GT(StepUntil("Box.OnCollisionEnter(Ground)"), 0);
    EXPECT_TRUE(Logged("Ground.OnCollisionEnter(Box)"));
    log.clear();
    Step(3);
    // One stay per step and side, with no second enter while the contact lasts.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Box.OnCollisionStay(Ground)"), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Ground.OnCollisionStay(Box)"), 3);
    EXPECT_FALSE(Logged("Box.OnCollisionEnter(Ground)"));
    // Without this the box would keep its velocity after the jump. Moving it 5 m up breaks the
    // contact on the next step.
    box->SetVelocity(Vector3::Zero());
    box->SetPosition({0, 5, 0});
    log.clear();
    Step();
    // Compares the whole log: one exit per side, in this order, and no stay in the same step.
    EXPECT_EQ(log, (std::vector<std::string>{"Ground.OnCollisionExit(Box)", "Box.OnCollisionExit(Ground)"}));
    log.clear();
    Step();
    // The exit is not repeated.
    EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsContactTest, ChildCollidersReportToTheirObjectAndTheBodysObject) {
    BoxCollider* ground = Ground();
    Rigidbody* car = BoxBody("Car", {0, 2, 0}, {1, 0.2f, 1});
    GameObject* bumper = Make("Bumper", {0, 1.5f, 0});
    bumper->GetTransform()->SetParent(car->GetTransform());
    // The bumper's underside is at y = 1.25 and the car's at 1.9, so the bumper is what reaches
    // the ground.
    bumper->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    ContactLog* groundLog = Listen(ground);
    Listen(car);
    Listen(bumper);
    ASSERT_GT(StepUntil("Bumper.OnCollisionEnter(Ground)"), 0);
    EXPECT_TRUE(Logged("Car.OnCollisionEnter(Ground)"));
    EXPECT_TRUE(Logged("Ground.OnCollisionEnter(Bumper)"));
    // The ground sees the bumper's body on the other side.
    ASSERT_FALSE(groundLog->collisions.empty());
    EXPECT_EQ(groundLog->collisions.back().GetRigidbody(), car);
    // Transform and rigidbody refer to the body, while the game object is the one carrying the
    // collider that was hit.
    EXPECT_EQ(groundLog->collisions.back().GetTransform(), car->GetTransform());
    EXPECT_EQ(groundLog->collisions.back().GetGameObject(), bumper);
}

TEST_F(PhysicsContactTest, TriggerEnterStayExit) {
    BoxCollider* trigger = Box("Zone", {0, 0, 0}, {2, 2, 2});
    trigger->SetIsTrigger(true);
    Listen(trigger);
    Rigidbody* ball = SphereBody("Ball", {0, 3, 0}, 0.25f);
    Listen(ball);
    ASSERT_GT(StepUntil("Ball.OnTriggerEnter(Zone)"), 0);
    EXPECT_TRUE(Logged("Zone.OnTriggerEnter(Ball)"));
    // Falling through: a stay per step, then the exit on both sides.
    const int exitAfter = StepUntil("Ball.OnTriggerExit(Zone)");
    // The ball overlaps the zone from y = 1.25 down to -1.25. Falling from 3 it needs about 0.33 s
    // for that, some 17 steps, so an exit on the very next step would be wrong.
    ASSERT_GT(exitAfter, 1);
    EXPECT_TRUE(Logged("Zone.OnTriggerExit(Ball)"));
    log.clear();
    Step(5);
    EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsContactTest, WhoHearsOfAPair) {
    // The expected lists show the rule: with a dynamic body both objects hear of the pair, with a
    // kinematic one the static collider's object hears nothing, whichever side is the trigger.
    struct Case {
        const char* name;
        bool kinematic;
        bool triggerIsTheStatic;
        std::vector<std::string> heard;  // on the enter step
    } cases[] = {
        {"dynamic body through a static trigger", false, true,
         {"Static.OnTriggerEnter(Mover)", "Mover.OnTriggerEnter(Static)"}},
        {"kinematic body through a static trigger", true, true, {"Mover.OnTriggerEnter(Static)"}},
        {"kinematic trigger over a static collider", true, false, {"Mover.OnTriggerEnter(Static)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        log.clear();
        BoxCollider* still = Box("Static", {0, 0, 0}, {2, 2, 2});
        still->SetIsTrigger(c.triggerIsTheStatic);
        Listen(still);
        GameObject* mover = Make("Mover", {5, 0, 0});
        auto* box = mover->AddComponent<BoxCollider>();
        box->SetIsTrigger(!c.triggerIsTheStatic);
        auto* rb = mover->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetIsKinematic(c.kinematic);
        Listen(mover);
        // The mover starts 5 m away, so this step must be silent. The move below then creates the
        // overlap within one step.
        Step();
        EXPECT_TRUE(log.empty());
        rb->MovePosition({0.5f, 0, 0});
        log.clear();
        Step();
        std::vector<std::string> got = log;
        // Sorted on both sides, since this test is about who hears, not about the order.
        std::sort(got.begin(), got.end());
        std::vector<std::string> want = c.heard;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }
}

TEST_F(PhysicsContactTest, TriggersNeedARealOverlap) {
    // A box turned 45°: its bounds reach 1.41 along X and Z, its faces only 1 along the diagonal.
    BoxCollider* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, Quaternion::Euler(0, 45, 0));
    zone->SetIsTrigger(true);
    // The centre is 0.9 * 1.414 = 1.273 from the zone's centre along the diagonal, leaving 0.273
    // to the face, just over the radius of 0.25. The bounds overlap but the shapes don't.
    Rigidbody* ball = SphereBody("Ball", {0.9f, 0, 0.9f}, 0.25f);
    ball->SetUseGravity(false);
    Listen(ball);
    Step(5);
    EXPECT_TRUE(log.empty());
    // Now 0.85 * 1.414 = 1.202, which leaves 0.202 to the face and makes a real overlap.
    ball->SetPosition({0.85f, 0, 0.85f});
    Step();
    EXPECT_TRUE(Logged("Ball.OnTriggerEnter(Zone)"));
}

TEST_F(PhysicsContactTest, PairsWithoutABodyNeverReport) {
    BoxCollider* trigger = Box("Zone", {0, 0, 0}, {2, 2, 2});
    trigger->SetIsTrigger(true);
    // Spans x = -0.5 to 1.5 and so overlaps the zone from the start. Neither object has a
    // rigidbody, and moving the wall later doesn't change the silence.
    BoxCollider* wall = Box("Wall", {0.5f, 0, 0}, {2, 2, 2});
    Listen(trigger);
    Listen(wall);
    Step(5);
    wall->GetTransform()->SetPosition({0.2f, 0, 0});
    Step(5);
    EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsContactTest, EnablingOrCreatingATriggerAroundABodyRaisesEnter) {
    Ground();
    Rigidbody* ball = SphereBody("Ball", {0, 0.25f, 0}, 0.25f);
    Listen(ball);
    Step(150);  // settled and asleep
    // The point of the wait: a trigger appearing around a sleeping body must still be noticed.
    EXPECT_TRUE(ball->IsSleeping());

    BoxCollider* zone = Box("Zone", {0, 0.5f, 0}, {2, 2, 2});
    zone->SetIsTrigger(true);
    log.clear();
    Step();
    EXPECT_TRUE(Logged("Ball.OnTriggerEnter(Zone)"));

    zone->SetEnabled(false);
    log.clear();
    Step();
    // Disabling the trigger drops the pair silently. Enabling it again starts a new pair, which is
    // why a second enter is expected below.
    EXPECT_FALSE(Logged("Ball.OnTriggerExit(Zone)"));
    zone->SetEnabled(true);
    log.clear();
    Step();
    EXPECT_TRUE(Logged("Ball.OnTriggerEnter(Zone)"));

    // Out of play and back inside: enter again, never an exit in between.
    ball->GetGameObject()->SetActive(false);
    log.clear();
    Step(2);
    EXPECT_TRUE(log.empty());
    ball->GetGameObject()->SetActive(true);
    log.clear();
    Step();
    EXPECT_TRUE(Logged("Ball.OnTriggerEnter(Zone)"));
}

TEST_F(PhysicsContactTest, NormalPointsToTheReceiverAndApproachIsPositive) {
    // Leaves motion along X only, so normals and impulses have simple expected values.
    Physics::SetGravity(Vector3::Zero());
    Rigidbody* a = SphereBody("A", {-1, 0, 0}, 0.5f, 1.0f);
    Rigidbody* b = SphereBody("B", {1, 0, 0}, 0.5f, 1.0f);
    ContactLog* la = Listen(a);
    ContactLog* lb = Listen(b);
    a->SetVelocity({2, 0, 0});
    b->SetVelocity({-2, 0, 0});
    ASSERT_GT(StepUntil("A.OnCollisionEnter(B)"), 0);
    ASSERT_EQ(la->collisions.size(), 1u);
    ASSERT_EQ(lb->collisions.size(), 1u);
    const Collision& ca = la->collisions[0];
    const Collision& cb = lb->collisions[0];
    ASSERT_GT(ca.ContactCount(), 0);
    ASSERT_GT(cb.ContactCount(), 0);
    EXPECT_NEAR((ca.GetContact(0).normal - Vector3(-1, 0, 0)).Magnitude(), 0, 1e-3f);
    EXPECT_NEAR((cb.GetContact(0).normal - Vector3(1, 0, 0)).Magnitude(), 0, 1e-3f);
    EXPECT_EQ(ca.GetContact(0).thisCollider.Get(), a->GetComponent<Collider>());
    EXPECT_EQ(ca.GetContact(0).otherCollider.Get(), b->GetComponent<Collider>());
    // Velocities from before the solver: 4 m/s of approach for both receivers.
    EXPECT_NEAR((ca.RelativeVelocity() - Vector3(-4, 0, 0)).Magnitude(), 0, 1e-3f);
    EXPECT_NEAR((cb.RelativeVelocity() - Vector3(4, 0, 0)).Magnitude(), 0, 1e-3f);
    // RelativeVelocity is the other body's velocity minus the receiver's: for A, -2 - 2 = -4. The
    // normal toward A is also -X, so the dot product is +4.
    EXPECT_GT(Vector3::Dot(ca.RelativeVelocity(), ca.GetContact(0).normal), 3.9f);
    EXPECT_GT(Vector3::Dot(cb.RelativeVelocity(), cb.GetContact(0).normal), 3.9f);
    // The impulse each receiver got runs along its normal; together with the next step's it
    // stops each 1 kg sphere from 2 m/s.
    Vector3 ia = ca.Impulse();
    // Both impulses are copies, because the next Step may append to the collisions lists and move
    // the entries that ca and cb refer to.
    Vector3 ib = cb.Impulse();
    EXPECT_GT(Vector3::Dot(ia, ca.GetContact(0).normal), 0);
    EXPECT_NEAR(Vector3::Cross(ia, ca.GetContact(0).normal).Magnitude(), 0, 1e-3f);
    // Equal and opposite impulses on the two bodies.
    EXPECT_NEAR((ia + ib).Magnitude(), 0, 1e-3f);
    log.clear();
    Step();
    // The solver may need a second step to finish the stop; its share is added if that step
    // reported a contact.
    if (!la->collisions.empty() && la->collisions.size() > 1) ia = ia + la->collisions[1].Impulse();
    // 1 kg going from 2 m/s to 0 takes an impulse of -2 along X.
    EXPECT_NEAR(ia.x, -2.0f, 0.2f);
    EXPECT_NEAR(a->Velocity().x, 0, 0.2f);
}

TEST_F(PhysicsContactTest, GroundContactConventionFromBothSides) {
    BoxCollider* ground = Ground();
    Rigidbody* box = BoxBody("Box", {0, 1.5f, 0}, {1, 1, 1}, 2.0f);
    ContactLog* lg = Listen(ground);
    ContactLog* lbx = Listen(box);
    ASSERT_GT(StepUntil("Box.OnCollisionEnter(Ground)"), 0);
    const Collision& onBox = lbx->collisions.back();
    const Collision& onGround = lg->collisions.back();
    ASSERT_GT(onBox.ContactCount(), 0);
    // The normal points toward the receiver: up for the box, down for the ground in the next loop.
    for (const ContactPoint& p : onBox.Contacts()) EXPECT_NEAR(p.normal.y, 1, 1e-3f);
    for (const ContactPoint& p : onGround.Contacts()) EXPECT_NEAR(p.normal.y, -1, 1e-3f);
    EXPECT_GT(Vector3::Dot(onBox.RelativeVelocity(), onBox.GetContact(0).normal), 0);
    EXPECT_GT(Vector3::Dot(onGround.RelativeVelocity(), onGround.GetContact(0).normal), 0);
    EXPECT_GT(onBox.Impulse().y, 0);
    EXPECT_LT(onGround.Impulse().y, 0);
    EXPECT_EQ(onGround.GetRigidbody(), box);
    // The ground has no rigidbody, so the box sees null on the other side.
    EXPECT_EQ(onBox.GetRigidbody(), nullptr);
    // Resting: each step's impulse carries the weight, m·g·dt.
    log.clear();
    Step(60);
    // 2 * 9.81 * 0.02, about 0.392 per step.
    EXPECT_NEAR(lbx->collisions.back().Impulse().y, 2.0f * 9.81f * 0.02f, 0.02f);
    EXPECT_NEAR(lbx->collisions.back().RelativeVelocity().Magnitude(), 0, 0.05f);
}

// Logs the fixed steps next to the contacts, with the body's position at each.
class StepWatcher : public Behaviour {
public:
    std::vector<std::string>* out = nullptr;
    Rigidbody* body = nullptr;
    std::vector<float> heights;
    void FixedUpdate() override {
        out->push_back("fixed");
        heights.push_back(body->GetTransform()->Position().y);
    }
    void OnCollisionEnter(const Collision&) override {
        out->push_back(Time::InFixedTimeStep() ? "enter in fixed step" : "enter outside");
        heights.push_back(body->GetTransform()->Position().y);
    }
};

TEST_F(PhysicsContactTest, CallbacksRunRightAfterTheStepThatMadeTheContact) {
    Ground();
    Rigidbody* box = BoxBody("Box", {0, 1.0f, 0});
    auto* w = box->GetGameObject()->AddComponent<StepWatcher>();
    w->out = &log;
    w->body = box;
    // StepUntil is no use here: it clears the log, which would break the match between log and
    // heights. The box falls 0.5 m in about 16 steps, so 60 is ample.
    for (int i = 0; i < 60 && std::find(log.begin(), log.end(), "enter in fixed step") == log.end(); ++i) Step();
    auto it = std::find(log.begin(), log.end(), "enter in fixed step");
    ASSERT_NE(it, log.end());
    EXPECT_FALSE(Logged("enter outside"));
    // Enter follows that step's FixedUpdate, and the pose it sees is the one after the step.
    ASSERT_NE(it, log.begin());
    // No other entry may come between the step's FixedUpdate and the enter.
    EXPECT_EQ(*(it - 1), "fixed");
    const size_t at = size_t(it - log.begin());
    Step();
    ASSERT_GT(w->heights.size(), at + 1);
    // FixedUpdate ran before the simulation moved the box and the enter ran after, so their
    // heights differ. The next FixedUpdate sees the height that the enter saw.
    EXPECT_NE(w->heights[at], w->heights[at - 1]);
    EXPECT_FLOAT_EQ(w->heights[at], w->heights[at + 1]);
}

TEST_F(PhysicsContactTest, CallbackOrderWithinAStep) {
    Ground();
    BoxCollider* zoneA = Box("ZoneA", {10, 5, 0}, {2, 2, 2});
    BoxCollider* zoneB = Box("ZoneB", {20, 5, 0}, {2, 2, 2});
    BoxCollider* zoneC = Box("ZoneC", {30, 5, 0}, {2, 2, 2});
    for (BoxCollider* z : {zoneA, zoneB, zoneC}) z->SetIsTrigger(true);
    // Makes a ball without gravity, which stays where it is put and so keeps or leaves its zone
    // only when the test moves it.
    auto floating = [&](const char* name, Vector3 pos) {
        Rigidbody* rb = SphereBody(name, pos, 0.25f);
        rb->SetUseGravity(false);
        Listen(rb);
        return rb;
    };
    Rigidbody* leaver = floating("Leaver", {10, 5, 0});    // leaves ZoneA
    Rigidbody* stayer = floating("Stayer", {30, 5, 0});    // stays in ZoneC
    Rigidbody* lifted = BoxBody("Lifted", {-5, 0.5f, 0});  // leaves the ground
    Rigidbody* later = BoxBody("Later", {5, 0.5f, 0});     // lands after Early
    Rigidbody* early = BoxBody("Early", {-10, 0.5f, 0});
    for (Rigidbody* rb : {lifted, later, early}) Listen(rb);
    // Later was created before Early. Keeping it out for the first three steps makes its ground
    // contact begin second, so creation order and contact order differ.
    later->GetGameObject()->SetActive(false);
    Step(3);
    later->GetGameObject()->SetActive(true);
    Step(3);
    Rigidbody* entering = floating("Entering", {50, 5, 0});
    // Starts far above the ground, like Entering far from the zones, so that neither has touched
    // anything before the measured step.
    Rigidbody* dropped = BoxBody("Dropped", {0, 50, 0});
    Listen(dropped);
    Step();
    // In one step: a trigger exit, a trigger enter, trigger stays, a collision exit, a collision
    // enter and collision stays.
    leaver->SetPosition({0, 5, 40});
    entering->SetPosition({20, 5, 0});
    lifted->SetUseGravity(false);
    lifted->SetPosition({-5, 20, 0});
    // Removes the speed gained while falling in the previous step.
    dropped->SetVelocity(Vector3::Zero());
    dropped->SetPosition({0, 0.5f, 0});
    log.clear();
    Step();
    // Maps an entry to its place in the expected delivery order, 0 for trigger exits up to 5 for
    // collision stays, or -1 if it matches none.
    auto kind = [](const std::string& s) {
        const char* order[] = {"OnTriggerExit", "OnTriggerEnter", "OnTriggerStay",
                               "OnCollisionExit", "OnCollisionEnter", "OnCollisionStay"};
        for (int i = 0; i < 6; ++i)
            if (s.find(order[i]) != std::string::npos) return i;
        return -1;
    };
    std::vector<int> kinds;
    for (const std::string& s : log) kinds.push_back(kind(s));
    // Equal neighbours are fine, so several entries of one kind may follow each other.
    EXPECT_TRUE(std::is_sorted(kinds.begin(), kinds.end())) << ::testing::PrintToString(log);
    // Each kind must occur, or the sorted check could pass with some of them absent.
    for (int k = 0; k < 6; ++k) EXPECT_NE(std::find(kinds.begin(), kinds.end(), k), kinds.end()) << k;
    // Stays follow the order the pairs began: Early landed before Later, though made after it.
    std::vector<std::string> stays;
    for (const std::string& s : log)
        if (s.find(".OnCollisionStay(Ground)") != std::string::npos) stays.push_back(s);
    // Dropped is missing because its contact is an enter in this step, and Lifted because it has
    // just left the ground.
    EXPECT_EQ(stays, (std::vector<std::string>{"Early.OnCollisionStay(Ground)", "Later.OnCollisionStay(Ground)"}));
    (void)stayer;
}

// Deactivates its object on the first trigger enter.
class Deactivator : public Behaviour {
public:
    void OnTriggerEnter(Collider&) override { GetGameObject()->SetActive(false); }
};

TEST_F(PhysicsContactTest, ACallbackThatDeactivatesItsObjectStopsDelivery) {
    BoxCollider* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone->SetIsTrigger(true);
    Rigidbody* ball = SphereBody("Ball", {0, 3, 0}, 0.25f);
    // Added before the ContactLog on the same object, so it runs first and the object is inactive
    // when the log's turn comes.
    ball->GetGameObject()->AddComponent<Deactivator>();
    ContactLog* after = Listen(ball);  // runs after the deactivator
    Listen(zone);
    // Stops at the step in which the ball enters the zone and switches itself off.
    for (int i = 0; i < 100 && ball->GetGameObject()->ActiveSelf(); ++i) Step();
    ASSERT_FALSE(ball->GetGameObject()->ActiveSelf());
    EXPECT_EQ(after->Count("OnTriggerEnter"), 0);
    log.clear();
    Step(5);
    // Deactivation ends the pair silently: the zone's listener gets neither stays nor an exit.
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(Logged("Zone.OnTriggerExit(Ball)"));
}

// Behaves exactly like ContactLog. What silences it is the SetEnabled(false) call in the test.
class Disabled : public ContactLog {
public:
    using ContactLog::ContactLog;
};

TEST_F(PhysicsContactTest, DisabledBehavioursGetNothing) {
    Ground();
    Rigidbody* box = BoxBody("Box", {0, 1, 0});
    auto* off = box->GetGameObject()->AddComponent<Disabled>(&log);
    off->SetEnabled(false);
    // Long enough for the box to fall 0.5 m and land, so the enter happens while the listener is
    // off.
    Step(60);
    EXPECT_TRUE(log.empty());
    off->SetEnabled(true);
    Step();
    // Re-enabled in mid-contact, the listener picks up with a stay.
    EXPECT_TRUE(Logged("Box.OnCollisionStay(Ground)"));
}

TEST_F(PhysicsContactTest, KinematicBodyPushesAndHearsOfStaticColliders) {
    BoxCollider* wall = Box("Wall", {0, 0, 0}, {1, 4, 4});
    Listen(wall);
    GameObject* pusher = Make("Pusher", {-3, 0, 0});
    pusher->AddComponent<BoxCollider>();
    auto* rb = pusher->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    ContactLog* pusherLog = Listen(pusher);
    Rigidbody* crate = BoxBody("Crate", {3, 0, 0});
    crate->SetUseGravity(false);
    Listen(crate);
    for (int i = 1; i <= 40; ++i) {
        // A move of 0.1 per 0.02 s step is 5 m/s. At i = 40 the pusher's centre is at x = 1, past
        // the wall's centre at 0.
        rb->MovePosition({-3 + 0.1f * float(i), 0, 0});
        Step();
    }
    EXPECT_TRUE(Logged("Pusher.OnCollisionStay(Wall)"));
    // Counts entries that begin with "Wall.", meaning ones the wall received. It has no body, so a
    // kinematic visitor leaves it unnotified.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](auto& s) { return s.rfind("Wall.", 0) == 0; }), 0);
    // Nothing the solver could push: the impulse is zero, the contacts are there.
    ASSERT_FALSE(pusherLog->collisions.empty());
    EXPECT_GT(pusherLog->collisions.back().ContactCount(), 0);
    EXPECT_EQ(pusherLog->collisions.back().Impulse(), Vector3::Zero());
    // The pusher arrived exactly where it was sent, not held back by the wall.
    EXPECT_NEAR(pusher->GetTransform()->Position().x, 1, 1e-4f);
    // The kinematic body goes through the wall and shoves the crate.
    for (int i = 41; i <= 60; ++i) {
        // Runs on to x = 3, where the crate started, so the two must meet on the way.
        rb->MovePosition({-3 + 0.1f * float(i), 0, 0});
        Step();
    }
    EXPECT_TRUE(Logged("Crate.OnCollisionEnter(Pusher)"));
    // The crate has no gravity and was never given a velocity, so this speed comes from the
    // pusher.
    EXPECT_GT(crate->Velocity().x, 1.0f);
}

}  // namespace
}  // namespace physicstest
