// A solid collider on a body's child kept out of the body's compound: it follows its
// Transform, is hit by queries and by other bodies, never meets its own body, adds no mass,
// and its contacts reach the body's object.
#include "engine/physics/RaycastHit.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physicstest {
namespace {

class StandApartTest : public PhysicsTest {
protected:
    // A capsule body standing on the ground, with a box on a child at chest height that
    // overlaps the capsule.
    Rigidbody* Character(bool apart) {
        GameObject* go = Make("Character", Vector3(0, 1, 0));
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(2.0f);
        capsule->SetDirection(1);
        body = go->AddComponent<Rigidbody>();
        body->SetMass(70);
        body->SetConstraints(RigidbodyConstraints::FreezeRotation);
        log = go->AddComponent<ContactLog>(&events);
        GameObject* part = GameObject::Create("Chest");
        part->GetTransform()->SetParent(go->GetTransform(), false);
        part->GetTransform()->SetLocalPosition(Vector3(0, 0.4f, 0));
        chest = part->AddComponent<BoxCollider>();
        chest->SetSize(Vector3(0.5f, 0.4f, 0.8f));  // sticks out in front of the capsule
        chest->SetStandsApart(apart);
        return body;
    }
    Rigidbody* body = nullptr;
    BoxCollider* chest = nullptr;
    ContactLog* log = nullptr;
    std::vector<std::string> events;
};

TEST_F(StandApartTest, FollowsItsTransformAndIsHitAsTheBodysPart) {
    Ground();
    Character(true);
    Step(10);
    // It overlaps its own body without pushing it: the body rests upright on the ground.
    EXPECT_NEAR(body->GetTransform()->Position().y, 1.0f, 0.05f);
    EXPECT_LT(body->Velocity().Magnitude(), 0.05f);
    for (const std::string& e : events) EXPECT_EQ(e.find("Chest"), std::string::npos) << e;

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1.4f, -5), Vector3::Forward(), hit, 10));
    EXPECT_EQ(hit.collider.Get(), chest);
    EXPECT_EQ(hit.rigidbody.Get(), body);
    EXPECT_EQ(chest->AttachedRigidbody(), body);

    // Moved with its parent, it is met where it now is.
    body->GetTransform()->SetPosition(Vector3(3, 1, 0));
    Step();
    ASSERT_TRUE(Physics::Raycast(Vector3(3, 1.4f, -5), Vector3::Forward(), hit, 10));
    EXPECT_EQ(hit.collider.Get(), chest);
    // A bone that moves on its own is followed too.
    chest->GetTransform()->SetLocalPosition(Vector3(0, -0.9f, 0));
    Step();
    EXPECT_FALSE(Physics::Raycast(Vector3(3, 1.4f, -5), Vector3::Forward(), hit, 10) && hit.collider.Get() == chest);
}

TEST_F(StandApartTest, AddsNoMassOrShapeToTheBody) {
    // Joined, the box below the capsule's feet would hold the body up; apart it does not.
    for (bool apart : {false, true}) {
        Start();
        Ground();
        Character(apart);
        chest->GetTransform()->SetLocalPosition(Vector3(0, -1.2f, 0));
        Step(60);
        EXPECT_NEAR(body->GetTransform()->Position().y, apart ? 1.0f : 1.4f, 0.06f) << "apart " << apart;
    }
}

TEST_F(StandApartTest, ABodyThrownAtItReportsToTheCharacter) {
    Ground();
    Character(true);
    Step(5);
    // Above the capsule's top, so that only the part is there to meet.
    chest->GetTransform()->SetLocalPosition(Vector3(0, 1.5f, 0));
    Rigidbody* ball = SphereBody("Ball", Vector3(0, 2.5f, -3), 0.15f, 5);
    ball->SetUseGravity(false);
    ball->SetVelocity(Vector3(0, 0, 10));
    Step(30);
    EXPECT_GE(log->Count("OnCollisionEnter(Ball)"), 1);
    // It bounced off the part.
    EXPECT_LT(ball->Velocity().z, 5.0f);

    // Switched back, it joins the compound and still reports.
    chest->SetStandsApart(false);
    Step();
    EXPECT_EQ(chest->AttachedRigidbody(), body);
}

}  // namespace
}  // namespace physicstest
