/*
 * Tests how two surface materials combine and whether the result shows up in simulated motion. A
 * table checks the combine modes as plain arithmetic, then bodies are dropped and slid over
 * grounds with different materials. The last test covers ownership: a shared material serves
 * several colliders until one of them asks for its own copy.
 */
#include "PhysicsFixture.h"

namespace physicstest {
namespace {

using C = PhysicMaterialCombine;

TEST(PhysicMaterialCombineTest, TheHigherPriorityModeWins) {
    struct Case {
        C a, b;
        float expected;  // of 0.2 and 0.6
    } cases[] = {
        {C::Average, C::Average, 0.4f},   {C::Average, C::Minimum, 0.2f}, {C::Minimum, C::Multiply, 0.12f},
        {C::Multiply, C::Maximum, 0.6f},  {C::Maximum, C::Average, 0.6f}, {C::Multiply, C::Average, 0.12f},
        {C::Minimum, C::Minimum, 0.2f},
    };
    // The table implies the priority Average < Minimum < Multiply < Maximum. Minimum with
    // Multiply, for example, multiplies: 0.2 * 0.6 = 0.12.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(PhysicMaterialCombineName(c.a)) + "/" + PhysicMaterialCombineName(c.b));
        EXPECT_NEAR(PhysicMaterial::Combine(0.2f, c.a, 0.6f, c.b), c.expected, 1e-6f);
        // Swapping the two surfaces must not change the result.
        EXPECT_NEAR(PhysicMaterial::Combine(0.6f, c.b, 0.2f, c.a), c.expected, 1e-6f);
    }
}

class PhysicMaterialTest : public PhysicsTest {
protected:
    static std::shared_ptr<PhysicMaterial> Make(float friction, float bounce, C combine = C::Average) {
        auto m = std::make_shared<PhysicMaterial>("m");
        m->SetDynamicFriction(friction);
        m->SetStaticFriction(friction);
        m->SetBounciness(bounce);
        m->SetFrictionCombine(combine);
        m->SetBounceCombine(combine);
        return m;
    }
};

TEST_F(PhysicMaterialTest, BouncinessAndFrictionReachTheContacts) {
    struct Case {
        const char* name;
        float bounce;
        bool bounces;
    } cases[] = {{"dead", 0, false}, {"rubber", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        BoxCollider* ground = Ground();
        ground->SetSharedMaterial(Make(0.5f, c.bounce, C::Maximum));
        Rigidbody* ball = SphereBody("Ball", {0, 3, 0}, 0.25f);
        float peakAfterBounce = 0;
        bool landed = false;
        for (int i = 0; i < 150; ++i) {
            Step();
            const float y = ball->GetTransform()->Position().y;
            // A falling ball has no upward speed, so this marks the rebound. Without it the drop
            // height of 3 would count as the peak.
            if (ball->Velocity().y > 0.5f) landed = true;
            if (landed) peakAfterBounce = std::max(peakAfterBounce, y);
        }
        EXPECT_EQ(peakAfterBounce > 1.5f, c.bounces);
    }
    // Sliding boxes: the slippery one goes further.
    Start();
    BoxCollider* ground = Ground();
    ground->SetSharedMaterial(Make(0.0f, 0, C::Minimum));
    Rigidbody* ice = BoxBody("Ice", {0, 0.5f, 0});
    Rigidbody* rough = BoxBody("Rough", {0, 0.5f, 5});
    // Maximum outranks the ground's Minimum, so this pair gets friction max(0, 1) = 1 on the same
    // ground.
    rough->GetComponent<Collider>()->SetMaterial(Make(1.0f, 0, C::Maximum));
    Step(10);
    ice->SetVelocity({5, 0, 0});
    rough->SetVelocity({5, 0, 0});
    // 50 steps of 0.02 s: 5 m/s without friction covers about 5 m, while friction 1 stops a box
    // after 25 / (2 * 9.81), about 1.3 m.
    Step(50);
    EXPECT_GT(ice->GetTransform()->Position().x, 4.5f);
    EXPECT_LT(rough->GetTransform()->Position().x, 2.0f);
}

TEST_F(PhysicMaterialTest, SharedAndOwnMaterials) {
    auto shared = Make(0.3f, 0.1f);
    BoxCollider* a = Box("A", {0, 0, 0});
    BoxCollider* b = Box("B", {5, 0, 0});
    // A collider without a material falls back to a default with friction 0.6.
    EXPECT_EQ(a->EffectiveMaterial().DynamicFriction(), 0.6f);
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    // Asking for its own material copies the shared one for this collider only.
    b->Material()->SetDynamicFriction(0.9f);
    EXPECT_EQ(a->EffectiveMaterial().DynamicFriction(), 0.3f);
    EXPECT_EQ(b->EffectiveMaterial().DynamicFriction(), 0.9f);
    EXPECT_EQ(shared->DynamicFriction(), 0.3f);
    EXPECT_EQ(b->Material()->Name(), "m (Instance)");
    LogCapture log;
    shared->SetBounciness(std::nanf(""));
    EXPECT_EQ(log.Count(LogType::Error), 1);
    // The NaN was refused, so the earlier value stays.
    EXPECT_EQ(shared->Bounciness(), 0.1f);
}

}  // namespace
}  // namespace physicstest
