#include "PhysicsFixture.h"
#include "engine/physics/PhysicsWorld.h"

namespace physicstest {
namespace {

class PhysicsLifecycleTest : public PhysicsTest {};

TEST_F(PhysicsLifecycleTest, CopiesEnterTheWorldOnTheirOwn) {
    Ground();
    Rigidbody* original = BoxBody("Crate", {0, 3, 0});
    GameObject* lid = Make("Lid", {0, 3.6f, 0});
    lid->GetTransform()->SetParent(original->GetTransform());
    lid->AddComponent<BoxCollider>()->SetSize({1, 0.2f, 1});
    original->SetVelocity({0, 0, 2});
    Step();
    GameObject* copy = Instantiate(original->GetGameObject(), Vector3(10, 3, 0), Quaternion::Identity());
    auto* rb = copy->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_TRUE(rb->InWorld());
    EXPECT_NE(rb->PhysicsRecord(), original->PhysicsRecord());
    EXPECT_EQ(rb->Velocity(), Vector3::Zero());
    Step(100);
    EXPECT_NEAR(copy->GetTransform()->Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(copy->GetTransform()->Position().x, 10, 0.05f);
    EXPECT_GT(original->GetTransform()->Position().z, 0.5f);
    // Both are hit where they stand.
    EXPECT_TRUE(Physics::Raycast({10, 10, 0}, {0, -1, 0}));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(original->Position() + Vector3(0, 10, 0), {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->GetGameObject(), lid);
}

TEST_F(PhysicsLifecycleTest, DestroyingRemovesEverything) {
    Ground();
    Rigidbody* rb = BoxBody("Crate", {0, 0.5f, 0});
    BoxCollider* zone = Box("Zone", {0, 0.5f, 0}, {3, 3, 3});
    zone->SetIsTrigger(true);
    std::vector<std::string> log;
    zone->GetGameObject()->AddComponent<ContactLog>(&log);
    Step(5);
    EXPECT_FALSE(log.empty());
    Destroy(rb->GetGameObject());
    log.clear();
    Step(3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Physics::OverlapSphere({0, 0.5f, 0}, 0.1f, Physics::kAllLayers, QueryTriggerInteraction::Ignore).size(),
              0u);
    GameObject* immediate = BoxBody("Gone", {3, 0.5f, 0})->GetGameObject();
    Step();
    DestroyImmediate(immediate);
    Step();
    EXPECT_FALSE(Physics::Raycast({3, 5, 0}, {0, -1, 0}, 4.2f));
}

TEST_F(PhysicsLifecycleTest, TriggersRideOnTheirBody) {
    Rigidbody* rb = BoxBody("Carrier", {0, 0, 0});
    rb->SetUseGravity(false);
    GameObject* sensor = Make("Sensor", {0, 0, 2});
    sensor->GetTransform()->SetParent(rb->GetTransform());
    auto* trig = sensor->AddComponent<SphereCollider>();
    trig->SetIsTrigger(true);
    EXPECT_EQ(trig->AttachedRigidbody(), rb);
    // The trigger is no part of the body's mass.
    EXPECT_EQ(rb->CenterOfMass(), Vector3::Zero());
    rb->SetVelocity({0, 0, 10});
    Step(10);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 0, 4}, {-1, 0, 0}, hit));
    EXPECT_EQ(hit.collider.Get(), trig);
    EXPECT_EQ(hit.rigidbody.Get(), rb);
    EXPECT_TRUE(hit.isTrigger);
}

TEST_F(PhysicsLifecycleTest, WorkQueuedForARemovedBodyDoesNotReachTheNextOne) {
    // A body leaves with a force, a move and a teleport waiting; the next body to enter takes
    // over its place in the world's records and must start clean.
    Rigidbody* gone = BoxBody("Gone", {0, 5, 0});
    gone->SetUseGravity(false);
    Step();
    gone->AddForce({0, 0, 500}, ForceMode::Impulse);
    gone->MovePosition({40, 5, 0});
    gone->GetTransform()->SetPosition({-40, 5, 0});
    gone->GetGameObject()->SetActive(false);
    Rigidbody* next = BoxBody("Next", {10, 5, 0});
    next->SetUseGravity(false);
    Step(3);
    EXPECT_EQ(next->GetTransform()->Position(), Vector3(10, 5, 0));
    EXPECT_EQ(next->Velocity(), Vector3::Zero());
    // The one that left comes back where its Transform says, at rest.
    gone->GetGameObject()->SetActive(true);
    Step(3);
    EXPECT_EQ(gone->GetTransform()->Position(), Vector3(-40, 5, 0));
    EXPECT_EQ(gone->Velocity(), Vector3::Zero());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 20, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody.Get(), next);
}

TEST_F(PhysicsLifecycleTest, StaticCollidersAreNotSteppedButStillCollideAndMove) {
    // A city of colliders without bodies costs nothing per step: Bullet steps only the bodies.
    Ground();
    BoxCollider* wall = Box("Wall", {0, 1, 5}, {4, 2, 1});
    for (int i = 0; i < 50; ++i) Box("Block", {float(i) * 3 - 75, 0.5f, 30});
    Rigidbody* ball = SphereBody("Ball", {0, 3, 0}, 0.5f);
    Step(100);
    btDiscreteDynamicsWorld& bullet = detail::PhysicsWorld::Current()->Dynamics();
    EXPECT_EQ(bullet.getNumCollisionObjects(), 1);
    EXPECT_NEAR(ball->GetTransform()->Position().y, 0.5f, 0.02f);  // on the ground
    // Moved, a static collider is found and collided with at its new place at once.
    wall->GetTransform()->SetPosition({0, 1, -5});
    EXPECT_TRUE(Physics::Raycast({0, 1, -10}, {0, 0, 1}, 4.6f));
    EXPECT_FALSE(Physics::Raycast({0, 1, 10}, {0, 0, -1}, 5.4f));
    ball->SetVelocity({0, 0, -10});
    Step(50);
    EXPECT_GT(ball->GetTransform()->Position().z, -4.6f);
}

TEST_F(PhysicsLifecycleTest, ABodyOfOneColliderCollidesAsThatShapeUntilItGainsAnother) {
    auto shapeType = [](const Rigidbody* rb) {
        return rb->PhysicsRecord()->object->getCollisionShape()->getShapeType();
    };
    auto hitBelow = [](float x) {
        RaycastHit hit;
        return Physics::Raycast({x, 10, 0}, {0, -1, 0}, hit) ? hit.collider.Get() : nullptr;
    };
    BoxCollider* ground = Ground();
    // The collider sits turned and off-centre under the body's object: its frame becomes the
    // body's centre-of-mass frame.
    GameObject* root = Make("Crate", {0, 3, 0});
    GameObject* part = Make("Part", {0.5f, 3.25f, 0}, Quaternion::Euler(0, 30, 0));
    part->GetTransform()->SetParent(root->GetTransform());
    auto* box = part->AddComponent<BoxCollider>();
    box->SetSize({1, 0.5f, 1});
    auto* rb = root->AddComponent<Rigidbody>();
    std::vector<std::string> log;
    root->AddComponent<ContactLog>(&log);
    Step(100);
    EXPECT_EQ(shapeType(rb), BOX_SHAPE_PROXYTYPE);
    EXPECT_NEAR(part->GetTransform()->Position().y, 0.25f, 0.02f);
    EXPECT_NEAR(Vector3::Angle(part->GetTransform()->Up(), Vector3::Up()), 0, 0.5f);
    EXPECT_NEAR(Vector3::Distance(rb->WorldCenterOfMass(), part->GetTransform()->Position()), 0, 1e-4f);
    EXPECT_EQ(hitBelow(part->GetTransform()->Position().x), box);
    EXPECT_TRUE(std::count(log.begin(), log.end(), "Crate.OnCollisionStay(Ground)"));

    // A second collider makes it a compound; contacts and hits name each collider.
    GameObject* leg = Make("Leg", part->GetTransform()->Position() + Vector3(3, 0, 0));
    leg->GetTransform()->SetParent(root->GetTransform());
    auto* legBox = leg->AddComponent<BoxCollider>();
    legBox->SetSize({0.5f, 0.5f, 0.5f});
    ContactLog* legLog = leg->AddComponent<ContactLog>();
    Step(30);
    EXPECT_EQ(shapeType(rb), COMPOUND_SHAPE_PROXYTYPE);
    EXPECT_EQ(hitBelow(leg->GetTransform()->Position().x), legBox);
    EXPECT_EQ(hitBelow(part->GetTransform()->Position().x), box);
    ASSERT_FALSE(legLog->collisions.empty());
    EXPECT_EQ(legLog->collisions.back().GetContact(0).thisCollider.Get(), legBox);
    EXPECT_EQ(legLog->collisions.back().GetCollider(), ground);

    // Back to one collider, back to its shape; a changed shape is rebuilt in place.
    legBox->SetEnabled(false);
    Step();
    EXPECT_EQ(shapeType(rb), BOX_SHAPE_PROXYTYPE);
    EXPECT_EQ(hitBelow(leg->GetTransform()->Position().x), ground);
    box->SetSize({1, 1, 1});
    Step(50);
    EXPECT_EQ(shapeType(rb), BOX_SHAPE_PROXYTYPE);
    EXPECT_NEAR(part->GetTransform()->Position().y, 0.5f, 0.02f);
    EXPECT_EQ(hitBelow(part->GetTransform()->Position().x), box);
    // An explicit centre of mass away from the collider keeps the compound.
    rb->SetCenterOfMass({0, -1, 0});
    Step();
    EXPECT_EQ(shapeType(rb), COMPOUND_SHAPE_PROXYTYPE);
    EXPECT_EQ(hitBelow(part->GetTransform()->Position().x), box);
}

}  // namespace
}  // namespace physicstest
