// The blast: linear fall-off to the closest bounds point, one hit per entity, shields and
// protected names, what it throws with and without bodies turning to ragdolls, the mass floor,
// and values that serve one blast only.
#include <gtest/gtest.h>

#include "engine/object/Time.h"
#include "game/npc/BodyPartDamageReciever.h"
#include "game/npc/HumanoidStatusNPC.h"
#include "game/npc/RagdollMark.h"
#include "game/vehicles/DrivableCar.h"
#include "game/vehicles/DrivableTank.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/world/PseudoDynamicObject.h"
#include "tests/game/combat/BlastFixture.h"

namespace blasttest {
namespace {

// Stands in for an NPC and only records: damage adds up over all hits, and each throw keeps its
// force.
struct ThrownNpc : Game::NPC::HumanoidStatusNPC {
    std::vector<Vector3> throws;
    float damage = 0;
    // The base handling is not called, so the hit changes nothing but the sum.
    void OnHit(DamageType, HitEntity*, float amount, const Vector3&, const Vector3&, float) override { damage += amount; }
    void ReplaceOnRagdoll(bool canWakeUp, const Vector3& force) override {
        EXPECT_TRUE(canWakeUp);
        throws.push_back(force);
    }
};

class Blasts : public BlastTest {
protected:
    // A ragdoll part: a loose body the blast pushes by the ragdoll factor.
    engine::Rigidbody* RagdollPart(const std::string& name, const Vector3& at, float mass) {
        engine::Rigidbody* body = Loose(name, at, mass);
        body->GetGameObject()->AddComponent<Game::NPC::RagdollMark>();
        return body;
    }
    // The root carries the rigidbody but no collider. The blast finds the small box on the child,
    // whose VehicleStatus leads back to the vehicle, and the push is read from the returned root
    // body.
    engine::Rigidbody* Vehicle(const std::string& name, const Vector3& at, bool tank) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(at);
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->SetMass(1000);
        // Without gravity, any velocity a test reads comes from the blast.
        body->SetUseGravity(false);
        // The cast gives both branches one common type, since pointers to two sibling classes have
        // none of their own.
        Game::Vehicle::DrivableVehicle* vehicle = tank ? static_cast<Game::Vehicle::DrivableVehicle*>(
                                                             go->AddComponent<Game::Vehicle::DrivableTank>())
                                                       : go->AddComponent<Game::Vehicle::DrivableCar>();
        GameObject* status = GameObject::Create("Status");
        status->GetTransform()->SetParent(go->GetTransform(), false);
        // The box reaches 0.01 m from its centre, so a vehicle placed at 5.01 m has its nearest
        // face at exactly 5 m.
        status->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.02f, 0.02f, 0.02f));
        status->AddComponent<Game::Vehicle::VehicleStatus>()->rootDrivableVehicle = vehicle;
        return body;
    }
};

// Damage and force share one factor, 1 - distance / range, measured to the nearest point of the
// bounds and not to the centre.
TEST_F(Blasts, DamageAndPushFallOffLinearlyToTheClosestBoundsPoint) {
    Explosion* templ = BlastTemplate(10, 100, 1000);
    struct Case {
        float distance, damage, speed;  // speed of a 10 kg ragdoll part: force x 5 / mass
    };
    // At 7.5 m of 10 the factor is 0.25: damage 100 x 0.25 = 25, and speed 1000 x 0.25 x 5 / 10 =
    // 125.
    const Case cases[] = {{0, 100, 500}, {5, 50, 250}, {7.5f, 25, 125}};
    float z = 0;
    for (const Case& c : cases) {
        // Each case gets its own place 100 m on, far outside the 10 m range of the other blasts.
        z += 100;
        Target* t = Body("Body", Vector3(c.distance + 0.01f, 0, z));
        engine::Rigidbody* part = RagdollPart("Part", Vector3(0, c.distance + 0.02f, z), 10);
        FixedSteps(1);
        Blast(templ, Vector3(0, 0, z));
        FixedSteps(1);
        ASSERT_EQ(t->hits.size(), 1u) << c.distance;
        // An error of 0.01 m in distance shifts the damage by 0.1 and the part's speed by 0.5,
        // both within the tolerances.
        EXPECT_NEAR(t->hits[0].damage, c.damage, 0.2f) << c.distance;
        EXPECT_EQ(t->hits[0].type, DamageType::Explosion);
        EXPECT_NEAR(part->Velocity().y, c.speed, 1.5f) << c.distance;
    }
    // A big wall beside the blast: its nearest face counts, not its centre 6.7 m away. A body's
    // wide sensor volume is no part of it.
    Target* wall = Body("Wall", Vector3(6, 0, 3), Vector3(20, 2, 2));
    // This volume encloses the centre of the blast, so as a solid collider it would take full
    // damage.
    Target* sensor = Body("Sensor", Vector3(0, 1, 0), Vector3(4, 4, 4));
    sensor->GetComponent<engine::Collider>()->SetIsTrigger(true);
    FixedSteps(1);
    Blast(templ, Vector3::Zero());
    EXPECT_TRUE(sensor->hits.empty());
    ASSERT_EQ(wall->hits.size(), 1u);
    EXPECT_NEAR(wall->hits[0].damage, 80, 0.1f);
    EXPECT_LT(Vector3::Distance(wall->hits[0].at, Vector3(0, 0, 2)), 1e-3f);
    EXPECT_LT(Vector3::Distance(wall->hits[0].direction, Vector3::Forward()), 1e-4f);
}

// The three extra parts all lead to the same entity, so the blast must remember whom it has hit.
// That memory must not outlast one blast, or the second would miss.
TEST_F(Blasts, ABodyWithManyCollidersIsHitOncePerBlast) {
    Target* npc = Body("Npc", Vector3(2, 0, 0));
    for (int i = 0; i < 3; ++i) {
        GameObject* part = GameObject::Create("Part");
        part->GetTransform()->SetParent(npc->GetTransform(), false);
        part->GetTransform()->SetLocalPosition(Vector3(0, 0.3f * float(i + 1), 0));
        part->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.2f, 0.2f, 0.2f));
        part->AddComponent<Game::NPC::BodyPartDamageReciever>()->RerouteEntity = npc;
    }
    FixedSteps(1);
    Explosion* templ = BlastTemplate();
    Blast(templ, Vector3::Zero());
    EXPECT_EQ(npc->hits.size(), 1u);
    // The next blast hits it again.
    Blast(templ, Vector3::Zero());
    EXPECT_EQ(npc->hits.size(), 2u);
}

TEST_F(Blasts, WallsShieldAndProtectedNamesAreUntouched) {
    Explosion* templ = BlastTemplate();
    // Only colliders on the Walls layer give cover, so the bodies do not shield one another.
    templ->ExplosionBlockerLayerMask = 1 << Game::GameLayers::Walls;
    GameObject* wall = GameObject::Create("Wall");
    wall->SetLayer(Game::GameLayers::Walls);
    wall->GetTransform()->SetPosition(Vector3(0, 0, 2));
    wall->AddComponent<engine::BoxCollider>()->SetSize(Vector3(4, 4, 0.3f));
    Target* behind = Body("Behind", Vector3(0, 0, 4));
    GameObject* prop = GameObject::Create("Bench");
    prop->GetTransform()->SetPosition(Vector3(0.5f, 0, 4));
    // The bench stands behind the wall too: a blast that reached it would turn it dynamic.
    prop->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.2f, 0.2f, 0.2f));
    auto* pdo = prop->AddComponent<Game::World::PseudoDynamicObject>();

    struct Case {
        const char* name;
        bool hit;
    };
    // The match ignores case and may lie anywhere in the name, so BIG_BOSS and miniboss are
    // protected, while Bos lacks the full tag.
    const Case names[] = {{"Boss", false}, {"BIG_BOSS", false}, {"miniboss", false}, {"Bos", true}, {"Soldier", true}};
    std::vector<Target*> open;
    float x = -3;
    // The bodies stand in a row from x = -2 to 2 on the side away from the wall, so a missing hit
    // can only come from the name.
    for (const Case& c : names) open.push_back(Body(c.name, Vector3(x += 1, 0, -3)));
    FixedSteps(1);
    Blast(templ, Vector3::Zero());
    EXPECT_TRUE(behind->hits.empty());
    EXPECT_FALSE(pdo->IsDynamic());
    for (size_t i = 0; i < open.size(); ++i) EXPECT_EQ(!open[i]->hits.empty(), names[i].hit) << names[i].name;

    // An empty tag protects nobody.
    Explosion* open2 = Take(templ, Vector3::Zero());
    // An empty string is found in every name, so without a special case it would protect
    // everybody.
    open2->GodNameTag.clear();
    open2->Init(nullptr, std::span<GameObject* const>{});
    // The first blast spared this one, so its single hit comes from the blast without a tag.
    EXPECT_EQ(open[0]->hits.size(), 1u);
}

// Damage, the waking of props and the push on ragdoll parts happen in both modes.
// ChangeHumanOnRagdoll adds the throwing of NPCs and the push on vehicles.
TEST_F(Blasts, WithoutRagdollsTheBlastDamagesAndPushesPropsAndRagdollsOnly) {
    for (bool ragdolls : {false, true}) {
        const float z = ragdolls ? 100.0f : 0.0f;
        // Each mode has its own template name, which keeps their pooled copies apart.
        Explosion* templ = BlastTemplate(10, 100, 1000, ragdolls ? "Throwing" : "Blast");
        templ->ChangeHumanOnRagdoll = ragdolls;
        GameObject* npcGo = GameObject::Create("Npc");
        // Every object stands in its own direction with its near face about 5 m away, so the
        // factor is 0.5 for each.
        npcGo->GetTransform()->SetPosition(Vector3(5.01f, 0, z));
        npcGo->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.02f, 0.02f, 0.02f));
        auto* npc = npcGo->AddComponent<ThrownNpc>();
        engine::Rigidbody* car = Vehicle("Car", Vector3(-5.01f, 0, z), false);
        engine::Rigidbody* tank = Vehicle("Tank", Vector3(0, 0, z + 5.01f), true);
        GameObject* prop = GameObject::Create("Bench");
        prop->GetTransform()->SetPosition(Vector3(0, 0, z - 5.01f));
        prop->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.02f, 0.02f, 0.02f));
        auto* pdo = prop->AddComponent<Game::World::PseudoDynamicObject>();
        engine::Rigidbody* part = RagdollPart("Part", Vector3(0, 5.01f, z), 10);
        FixedSteps(1);
        Blast(templ, Vector3(0, 0, z));
        FixedSteps(1);
        EXPECT_NEAR(npc->damage, 50, 0.2f);
        EXPECT_TRUE(pdo->IsDynamic());
        // The expected speed is 1000 x 0.5 x 5 / 10 = 250; the loose bound only shows that the
        // part was pushed.
        EXPECT_GT(part->Velocity().y, 200);
        if (!ragdolls) {
            EXPECT_TRUE(npc->throws.empty());
            EXPECT_EQ(car->Velocity(), Vector3::Zero());
            EXPECT_EQ(tank->Velocity(), Vector3::Zero());
            continue;
        }
        ASSERT_EQ(npc->throws.size(), 1u);
        // Half the force by the human factor, and a lift.
        EXPECT_LT(Vector3::Distance(npc->throws[0], Vector3(500 * 5, 1, 0)), 2.0f);
        // Both vehicles go away from the blast and up; the tank by the heavy factor.
        EXPECT_NEAR(car->Velocity().x, -500 * 2 / 1000.0f, 0.01f);
        // The tank gets 500 x 0.3 / 1000 = 0.15, the car 500 x 2 / 1000 = 1.
        EXPECT_NEAR(tank->Velocity().z, 500 * 0.3f / 1000.0f, 0.01f);
        EXPECT_GT(car->Velocity().y, 0);
        EXPECT_GT(tank->Velocity().y, 0);
    }
}

// At the same distance, mass 4 stays at rest and mass 5 flies, so a body of exactly 5 is still
// pushed.
TEST_F(Blasts, BodiesLighterThanTheFloorAreNotPushed) {
    engine::Rigidbody* light = nullptr;
    engine::Rigidbody* heavy = nullptr;
    {
        auto* a = Loose("Light", Vector3(2, 0, 0), 4);
        a->GetGameObject()->AddComponent<Game::NPC::RagdollMark>();
        auto* b = Loose("Heavy", Vector3(-2, 0, 0), 5);
        b->GetGameObject()->AddComponent<Game::NPC::RagdollMark>();
        light = a;
        heavy = b;
    }
    FixedSteps(1);
    Blast(BlastTemplate(), Vector3::Zero());
    FixedSteps(1);
    EXPECT_EQ(light->Velocity(), Vector3::Zero());
    EXPECT_LT(heavy->Velocity().x, -100);
}

// The first blast overrides damage, range and force for itself. The next user of the same copy
// must get the template's values.
TEST_F(Blasts, ValuesGivenToOneBlastDoNotStayOnThePooledExplosion) {
    Explosion* templ = BlastTemplate(10, 100, 1000);
    Target* t = Body("Body", Vector3(2.01f, 0, 0));
    engine::Rigidbody* part = Loose("Part", Vector3(0, 2.01f, 0), 10);
    part->GetGameObject()->AddComponent<Game::NPC::RagdollMark>();
    FixedSteps(1);
    Explosion* first = Take(templ, Vector3::Zero());
    // Damage 40, range 4, force 200. At 2 m the factor is 0.5, so the body takes 20 and the part
    // gets 200 x 0.5 x 5 / 10 = 50.
    first->Init(nullptr, 40, 4, 200, {});
    EXPECT_EQ(pool->VacantCount("Blast"), 2);  // back in the pool when Init returns
    FixedSteps(1);
    EXPECT_NEAR(part->Velocity().y, 200 * 0.5f * 5 / 10, 0.5f);
    // The first blast set the part moving, so it is stopped and put back to meet the second at the
    // same distance.
    part->SetVelocity(Vector3::Zero());
    part->GetTransform()->SetPosition(Vector3(0, 2.01f, 0));

    // The same copy for the next user: its own values again.
    Explosion* second = Take(templ, Vector3::Zero());
    // With a different copy the checks below would prove nothing, so the test ends here if the
    // pool hands one out.
    ASSERT_EQ(second, first);
    // Read before Init, so the values must already be restored when the copy is taken.
    EXPECT_EQ(second->MaxDamage, 100);
    EXPECT_EQ(second->ExplosionRange, 10);
    EXPECT_EQ(second->MaxForce, 1000);
    second->Init(nullptr, std::span<GameObject* const>{});
    FixedSteps(1);
    ASSERT_EQ(t->hits.size(), 2u);
    // The same distance of 2 m gives 40 x 0.5 = 20 in the first blast and 100 x 0.8 = 80 in the
    // second, whose range is 10.
    EXPECT_NEAR(t->hits[0].damage, 20, 0.1f);
    EXPECT_NEAR(t->hits[1].damage, 80, 0.1f);
    EXPECT_NEAR(part->Velocity().y, 1000 * 0.8f * 5 / 10, 2.0f);
}

}  // namespace
}  // namespace blasttest
