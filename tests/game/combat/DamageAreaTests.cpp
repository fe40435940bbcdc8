// Damage areas: a damage-over-time area hurts each entity inside once per period, however
// many of its colliders are inside, until its last collider leaves or it dies; timed areas
// end by themselves, growing ones widen while active.
#include <gtest/gtest.h>

#include "engine/object/Time.h"
#include "content/weapons/Launchers.h"
#include "engine/object/Objects.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/BaseParticlesVFX.h"
#include "game/combat/DamageOverTimeArea.h"
#include "game/npc/BodyPartDamageReciever.h"
#include "tests/game/combat/BlastFixture.h"

namespace blasttest {
namespace {

using Game::Effects::DamageOverTimeArea;

// Hurt for real: health drops and the entity dies.
struct Mortal : Target {
    // Passes the hit on to Target first, so the blow that kills is still recorded in hits, and
    // only then lowers the health. Dead is set once health reaches zero or less and is not cleared
    // again here.
    void OnHit(DamageType type, HitEntity* owner, float damage, const Vector3& at, const Vector3& direction,
               float reduction) override {
        Target::OnHit(type, owner, damage, at, direction, reduction);
        // The whole damage is taken off; reduction is passed on to Target but plays no part in the
        // health.
        Health.Current -= damage;
        if (Health.Current <= 0) Dead = true;
    }
};

class DamageAreas : public BlastTest {
protected:
    // Builds the area on an inactive object, so that the component wakes only after its fields are
    // set. The area comes back awake but not yet working: the test must call Activate.
    DamageOverTimeArea* Area(float radius, float duration) {
        GameObject* go = GameObject::Create("Gas");
        go->SetActive(false);
        go->AddComponent<engine::SphereCollider>()->SetRadius(radius);
        auto* area = go->AddComponent<DamageOverTimeArea>();
        area->EffectDuration = duration;
        // Equal bounds leave no room to grow, so the radius stays where the test put it.
        area->MinRadius = area->MaxRadius = radius;
        area->AffectedLayers = engine::Physics::kAllLayers;
        go->SetActive(true);
        return area;
    }
    // A body part with its own body, standing for the entity.
    GameObject* Part(HitEntity* entity, const Vector3& at) {
        // The part is not a child of the entity, so a test can move it in and out of the area
        // without moving the victim or the other part.
        GameObject* go = GameObject::Create("Part");
        go->GetTransform()->SetPosition(at);
        go->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.3f, 0.3f, 0.3f));
        go->AddComponent<engine::Rigidbody>();
        // This link makes several parts count as one victim: a hit on the part reaches the entity.
        go->AddComponent<Game::NPC::BodyPartDamageReciever>()->RerouteEntity = entity;
        return go;
    }
    // Adding a half rounds to the nearest step of 0.02 s: 1.1 s gives 55 steps. Plain truncation
    // could lose a step to float error.
    void Seconds(float s) { FixedSteps(int(s / 0.02f + 0.5f)); }
};

// Two parts stand for one victim, so colliders are counted one by one while damage is dealt per
// entity.
TEST_F(DamageAreas, EachEntityIsHurtOncePerTickUntilItsLastColliderLeaves) {
    auto* victim = GameObject::Create("Victim")->AddComponent<Target>();
    GameObject* arm = Part(victim, Vector3(1, 0, 0));
    GameObject* leg = Part(victim, Vector3(-1, 0, 0));
    // The duration far exceeds the test, so when the hits stop it is because the parts left and
    // not because the area ended.
    DamageOverTimeArea* area = Area(3, 100);
    FixedSteps(1);
    area->Activate(victim);
    // Starting the period now puts the first tick one full second ahead, so 3.01 s holds exactly
    // three ticks.
    area->lastTicTime = engine::Time::GetTime();
    EXPECT_EQ(area->CollidersInside(victim), 2);
    Seconds(3.01f);
    // Three ticks with two colliders inside give three hits, not six. The check is fatal because
    // the count after it builds on this one.
    ASSERT_EQ(victim->hits.size(), 3u);
    for (const auto& h : victim->hits) {
        EXPECT_EQ(h.damage, 100);
        // The entity given to Activate arrives as the owner of each hit, and being the owner does
        // not spare it.
        EXPECT_EQ(h.owner, victim);
    }
    // One part out: still inside.
    arm->GetTransform()->SetPosition(Vector3(50, 0, 0));
    Seconds(1);
    EXPECT_EQ(area->CollidersInside(victim), 1);
    EXPECT_EQ(victim->hits.size(), 4u);
    // Back in and out again: counted once each way.
    arm->GetTransform()->SetPosition(Vector3(1, 0, 0));
    FixedSteps(2);
    EXPECT_EQ(area->CollidersInside(victim), 2);
    arm->GetTransform()->SetPosition(Vector3(50, 0, 0));
    leg->GetTransform()->SetPosition(Vector3(-50, 0, 0));
    FixedSteps(2);
    EXPECT_EQ(area->CollidersInside(victim), 0);
    // The count is taken after both parts have left, so the two seconds that follow must add
    // nothing.
    const size_t before = victim->hits.size();
    Seconds(2);
    EXPECT_EQ(victim->hits.size(), before);
}

// Health of 250 falls to 150, 50 and -50, so the third hit kills. The fourth tick within 4.01 s
// must find nobody to hurt.
TEST_F(DamageAreas, ADeadVictimIsDroppedAndATimedAreaEnds) {
    GameObject* go = GameObject::Create("Victim");
    go->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.5f, 0.5f, 0.5f));
    go->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto* victim = go->AddComponent<Mortal>();
    victim->Health.Current = 250;
    auto* ignored = Body("Ignored", Vector3(0, 1, 0));
    DamageOverTimeArea* area = Area(3, 5);
    // The ignored body stands 1 m from the centre of a 3 m area, so only this list keeps it from
    // being hurt.
    area->SetIgnorable(std::vector<HitEntity*>{ignored});
    FixedSteps(1);
    area->Activate();
    area->lastTicTime = engine::Time::GetTime();
    Seconds(4.01f);
    EXPECT_EQ(victim->hits.size(), 3u);
    EXPECT_TRUE(victim->IsDead());
    // The victim's collider never left the sphere, so it was its death that took it off the list.
    EXPECT_TRUE(area->affectedHitEntities.empty());
    EXPECT_TRUE(ignored->hits.empty());
    // Having nobody left to hurt does not end the area; only its 5 s do, and 1.1 s more takes it
    // past them.
    EXPECT_TRUE(area->IsActive());
    Seconds(1.1f);
    EXPECT_FALSE(area->IsActive());
    EXPECT_FALSE(area->TriggerCollider.Get()->Enabled());
}

// Built by hand because the Area helper sets both bounds to the same radius.
TEST_F(DamageAreas, AGrowingAreaWidensWhileActiveAndStartsSmallAgain) {
    GameObject* go = GameObject::Create("Gas");
    go->SetActive(false);
    auto* sphere = go->AddComponent<engine::SphereCollider>();
    auto* area = go->AddComponent<DamageOverTimeArea>();
    area->EffectDuration = 10;
    area->MinRadius = 1;
    area->MaxRadius = 3;
    area->GrowPerSecond = 1;
    go->SetActive(true);
    // The test never sets the collider's radius: the area gives it MinRadius on waking, makes it a
    // trigger and keeps it disabled until activation.
    EXPECT_FLOAT_EQ(sphere->Radius(), 1);
    EXPECT_TRUE(sphere->IsTrigger());
    EXPECT_FALSE(sphere->Enabled());
    FixedSteps(50);
    EXPECT_FLOAT_EQ(sphere->Radius(), 1);  // not yet active
    area->Activate();
    Seconds(1);
    // 1 m plus 1 m per second for one second is 2. The tolerance covers one step of growth, 0.02
    // m.
    EXPECT_NEAR(sphere->Radius(), 2, 0.03f);
    Seconds(3);
    // Growth stops on the first step past the range.
    EXPECT_NEAR(sphere->Radius(), 3, 0.03f);
    // No step runs between these calls and the check, so Activate itself must put the radius back.
    area->Deactivate();
    area->Activate();
    EXPECT_FLOAT_EQ(sphere->Radius(), 1);
}

}  // namespace
}  // namespace blasttest

namespace blasttest {
namespace {

// The area-grenade's gas: the cloud burns while the area works and stops when it ends,
// by time or stopped early, and burns again on the pooled copy's next use.
TEST_F(DamageAreas, TheGasCloudShowsWhileItsAreaWorks) {
    Content::Launchers::RegisterTemplates();
    GameObject* original = engine::Templates::Get(Content::Launchers::kGasAreaTemplate).Get();
    ASSERT_NE(original, nullptr);
    // The test works on a copy, so the registered template keeps its state.
    GameObject* go = engine::Instantiate(original, Vector3::Zero(), engine::Quaternion::Identity());
    auto* area = go->GetComponent<DamageOverTimeArea>();
    ASSERT_NE(area, nullptr);
    auto* fx = dynamic_cast<Game::Effects::BaseParticlesVFX*>(area->VisualEffects.Get());
    ASSERT_NE(fx, nullptr) << "the gas has its cloud";
    ASSERT_FALSE(fx->ParticleEffects.empty());
    engine::ParticleSystem* cloud = fx->ParticleEffects.front().Get();
    ASSERT_NE(cloud, nullptr);
    // Equal durations let the cloud and the area end together.
    EXPECT_FLOAT_EQ(fx->EffectDuration, area->EffectDuration);

    // Both rounds use the same copy. The second also proves that a cloud which ran to its end
    // burns again.
    for (bool early : {false, true}) {
        SCOPED_TRACE(early ? "stopped early" : "to its end");
        area->Activate();
        Seconds(0.5f);
        EXPECT_TRUE(cloud->IsEmitting());
        EXPECT_TRUE(fx->IsActive());
        if (early) area->Deactivate();
        else Seconds(Content::Launchers::kGasDuration);
        FixedSteps(1);
        EXPECT_FALSE(area->IsActive());
        EXPECT_FALSE(cloud->IsEmitting());
        EXPECT_FALSE(fx->IsActive());
    }
}

}  // namespace
}  // namespace blasttest
