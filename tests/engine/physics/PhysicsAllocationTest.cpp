/*
 * Proves that physics steps stop using the heap once a scene has warmed up. One test runs a busy
 * scene with contacts, triggers, wheels and queries; the other takes a body and a trigger zone out
 * of play and back repeatedly. Both run a warm-up first, then place an AllocationCounter around
 * the measured steps and expect zero. Extra checks on callbacks, query hits and the body's state
 * keep the zero from coming out of an idle scene.
 */
#include "PhysicsFixture.h"
#include "engine/physics/WheelCollider.h"
#include "support/AllocationCounter.h"

namespace physicstest {
namespace {

// Counts callbacks without touching the heap.
class ContactCounter : public Behaviour {
public:
    int triggers = 0;
    int collisions = 0;
    float impulse = 0;
    void OnTriggerEnter(Collider&) override { ++triggers; }
    void OnTriggerStay(Collider&) override { ++triggers; }
    void OnTriggerExit(Collider&) override { ++triggers; }
    void OnCollisionEnter(const Collision& c) override { Count(c); }
    void OnCollisionStay(const Collision& c) override { Count(c); }
    void OnCollisionExit(const Collision& c) override { Count(c); }
    void Count(const Collision& c) {
        ++collisions;
        // Reads the impulse and contact count, so that using a Collision inside a callback is
        // measured too.
        impulse += c.Impulse().Magnitude() + float(c.ContactCount());
    }
};

// Moves a kinematic platform back and forth and runs non-allocating queries every step.
class Driver : public Behaviour {
public:
    Rigidbody* platform = nullptr;
    Rigidbody* spinner = nullptr;
    int steps = 0;
    int hits = 0;
    // Fixed storage for the NonAlloc queries, reused by each call. Results beyond 8 hits or 16
    // colliders have no room here.
    RaycastHit hitBuffer[8];
    Collider* colliderBuffer[16] = {};
    void FixedUpdate() override {
        ++steps;
        // A triangle wave with a period of 100 steps: step 25 gives 2.5, step 50 gives 5, step 75
        // gives 2.5 and step 100 gives 0. With the offset below, the platform travels between x =
        // -2.5 and 2.5.
        const float x = float((steps / 50) % 2 == 0 ? steps % 50 : 50 - steps % 50) * 0.1f;
        platform->MovePosition({x - 2.5f, 3, 8});
        spinner->AddTorque({0, 5, 0});
        // Cancels gravity for this step, so the spinner hovers while the torque turns it.
        spinner->AddForce({0, 9.81f * spinner->Mass(), 0});
        RaycastHit hit;
        hits += Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit) ? 1 : 0;
        hits += Physics::RaycastNonAlloc({-10, 0.5f, 0}, {1, 0, 0}, hitBuffer);
        hits += Physics::SphereCastNonAlloc({-10, 1, 2}, 0.3f, {1, 0, 0}, hitBuffer);
        hits += Physics::OverlapSphereNonAlloc({0, 0.5f, 0}, 3, colliderBuffer);
        hits += Physics::OverlapBoxNonAlloc({0, 0.5f, 0}, {2, 1, 2}, colliderBuffer);
        hits += Physics::CheckSphere({3, 0.5f, 3}, 1) ? 1 : 0;
        hits += Physics::Linecast({-5, 0.3f, -5}, {5, 0.3f, 5}) ? 1 : 0;
    }
};

TEST_F(PhysicsTest, SteadyStateStepsAllocateNothing) {
    Ground();
    std::vector<ContactCounter*> counters;
    // A pile of boxes and balls, a few in trigger zones.
    for (int i = 0; i < 40; ++i) {
        // Eight columns and five rows, 1.5 apart: i = 0 lands at (-6, -3) and i = 39 at (4.5, 3).
        // Odd indices start higher than even ones.
        const float x = float(i % 8) * 1.5f - 6, z = float(i / 8) * 1.5f - 3;
        Rigidbody* rb = (i % 3 == 0) ? SphereBody("Ball", {x, 0.5f + float(i % 2), z}, 0.5f)
                                     : BoxBody("Box", {x, 0.5f + float(i % 2) * 1.2f, z});
        counters.push_back(rb->GetGameObject()->AddComponent<ContactCounter>());
    }
    for (int i = 0; i < 4; ++i) {
        BoxCollider* zone = Box("Zone", {float(i) * 3 - 4.5f, 1, 0}, {2, 2, 2});
        zone->SetIsTrigger(true);
        counters.push_back(zone->GetGameObject()->AddComponent<ContactCounter>());
    }
    // A stack that keeps its contacts, a kinematic platform pushing a crate, a body with a
    // child collider held up against gravity and spinning.
    Rigidbody* platform = BoxBody("Platform", {-2.5f, 3, 8}, {2, 0.2f, 2});
    platform->SetIsKinematic(true);
    BoxBody("Crate", {-2.5f, 3.6f, 8});
    Rigidbody* spinner = BoxBody("Spinner", {8, 4, 8});
    GameObject* arm = Make("Arm", {9, 4, 8});
    arm->GetTransform()->SetParent(spinner->GetTransform());
    arm->AddComponent<SphereCollider>()->SetIsTrigger(true);
    arm->AddComponent<BoxCollider>()->SetCenter({0.5f, 0, 0});
    // A car standing on its wheels.
    Rigidbody* car = BoxBody("Car", {0, 1, -10}, {1.8f, 0.6f, 4}, 1200);
    for (int i = 0; i < 4; ++i) {
        // Wheels 0 and 1 sit at the +Z end of the car, 2 and 3 at the other end; the latter two
        // get the motor torque.
        GameObject* w = Make("Wheel", {i % 2 ? 0.9f : -0.9f, 0.7f, i < 2 ? -8.6f : -11.4f});
        w->GetTransform()->SetParent(car->GetTransform());
        auto* wc = w->AddComponent<WheelCollider>();
        wc->SetRadius(0.35f);
        wc->SetMotorTorque(i >= 2 ? 50.0f : 0.0f);
    }
    auto* driver = Make("Driver", {0, 0, 0})->AddComponent<Driver>();
    driver->platform = platform;
    driver->spinner = spinner;

    Step(400);  // warm-up: pairs formed, pools grown to their peak, most bodies asleep
    int calls = 0;
    for (auto* c : counters) calls += c->triggers + c->collisions;
    // Without callbacks the zero below would say nothing about contact delivery.
    ASSERT_GT(calls, 0);

    // Must be created after the warm-up and after the scene and the counters vector are built,
    // since those allocate.
    testsupport::AllocationCounter counter;
    for (int frame = 0; frame < 200; ++frame) Step();
    EXPECT_EQ(counter.Count(), 0);
    // Counts hits since the first step, warm-up included.
    EXPECT_GT(driver->hits, 0);
}

}  // namespace
}  // namespace physicstest

namespace physicstest {
namespace {

TEST_F(PhysicsTest, ReactivatingAWarmBodyAllocatesNothing) {
    // Pools take bodies out of play and bring them back all through a game.
    Ground();
    Rigidbody* rb = BoxBody("Pooled", {0, 2, 0});
    GameObject* go = rb->GetGameObject();
    GameObject* part = Make("Part", {0.8f, 2, 0});
    part->GetTransform()->SetParent(go->GetTransform());
    part->AddComponent<SphereCollider>()->SetRadius(0.3f);
    part->AddComponent<BoxCollider>()->SetIsTrigger(true);
    BoxCollider* zone = Box("Zone", {3, 1, 0}, {2, 2, 2});
    zone->SetIsTrigger(true);
    Step(20);
    // One trip out of play and back. The step in between lets the world run without the objects,
    // and resetting the position gives each round the same start.
    auto round = [&] {
        go->SetActive(false);
        zone->GetGameObject()->SetActive(false);
        Step();
        go->SetActive(true);
        zone->GetGameObject()->SetActive(true);
        go->GetTransform()->SetPosition({0, 2, 0});
        Step(2);
    };
    // The first rounds may still grow pools, so they run before counting starts.
    for (int i = 0; i < 3; ++i) round();
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 20; ++i) round();
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_TRUE(rb->InWorld());
    EXPECT_GT(rb->GetTransform()->Position().y, 0.0f);
}

}  // namespace
}  // namespace physicstest
