// The humanoid body in a small street: it stands, a crate thrown at its back knocks it into
// its ragdoll, which comes to rest, gets up and hands the body back where it lay.
#include "engine/physics/Physics.h"
#include "tests/game/player/HumanBodyFixture.h"

namespace bodytest {
namespace {

TEST_F(HumanBodyTest, StandsOnTheStreet) {
    Human* human = Place(Vector3(0, 0.05f, 0));
    Frames(60);
    const Vector3 p = human->GetTransform()->Position();
    EXPECT_NEAR(p.y, 0.0f, 0.1f);
    EXPECT_TRUE(human->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(human->CurrentRagdoll());
}

TEST_F(HumanBodyTest, ACrateFromBehindKnocksItDownAndItGetsUpWhereItLay) {
    Human* human = Place(Vector3(0, 0.05f, 0));
    Frames(30);
    const float healthBefore = human->Health.Current;
    // From behind: the crate moves along the body's forward.
    ThrowBox(Vector3(0, 1.2f, -3), Vector3(0, 0, 12));
    ASSERT_TRUE(Until([&] { return human->CurrentRagdoll() != nullptr; }, 100));
    EXPECT_FALSE(human->GetGameObject()->ActiveSelf());
    EXPECT_LT(human->Health.Current, healthBefore);
    EXPECT_EQ(human->LastDamageType, Game::Character::DamageType::Collision);
    EXPECT_LE(human->LastDamage, Human::VelocityTreshold);
    GameObject* ragdoll = human->CurrentRagdoll();
    auto* wake = ragdoll->GetComponentInChildren<Game::NPC::RagdollWakeUper>();
    ASSERT_NE(wake, nullptr);
    EXPECT_EQ(wake->CurrentState, Game::NPC::RagdollState::Ragdolled);
    engine::Transform* hips = human->GetRagdollHips();
    ASSERT_TRUE(Until([&] { return wake->CurrentState != Game::NPC::RagdollState::Ragdolled; }, 50 * 30));
    const Vector3 lay = hips->Position();
    // At rest it stands up; the body comes back where the ragdoll lay.
    ASSERT_TRUE(Until([&] { return human->GetGameObject()->ActiveSelf(); }, 50 * 10));
    EXPECT_FALSE(human->CurrentRagdoll());
    EXPECT_FALSE(ragdoll->ActiveSelf());
    const Vector3 p = human->GetTransform()->Position();
    EXPECT_NEAR(p.y, 0.0f, 0.15f);
    EXPECT_GT(lay.z, 1.0f) << "pushed forward by the crate";
    EXPECT_NEAR(p.x, lay.x, 0.5f);
    EXPECT_NEAR(p.z, lay.z, 0.5f);
    Frames(30);
    EXPECT_NEAR(human->GetTransform()->Position().y, 0.0f, 0.15f);
}

TEST_F(HumanBodyTest, DroppedFromTenMetresItIsKnockedDown) {
    Human* human = Place(Vector3(0, 10, 0));
    ASSERT_TRUE(Until([&] { return human->CurrentRagdoll() != nullptr; }, 150));
    EXPECT_EQ(human->LastDamageType, Game::Character::DamageType::Collision);
}

}  // namespace
}  // namespace bodytest
