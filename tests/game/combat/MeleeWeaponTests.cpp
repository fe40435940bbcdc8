// Strike windows scaled by attack speed, and the trigger's once-per-window hits and filters.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/backend/DefaultModules.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/combat/MeleeDamageTrigger.h"
#include "game/combat/MeleeWeapon.h"
#include "game/core/GameManager.h"
#include "game/economy/StatsManager.h"
#include "game/npc/BodyPartDamageReciever.h"
#include "game/npc/FactionsManager.h"
#include "game/npc/RagdollDamageReciever.h"
#include "game/npc/RagdollStatus.h"
#include "game/player/HitEntity.h"
#include "tests/support/ProcessReset.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Game::Character::HitEntity;
using Game::GlobalComponent::Faction;
using Game::Weapons::MeleeAttackState;
using Game::Weapons::MeleeDamageTrigger;
using Game::Weapons::MeleeWeapon;
using Game::Weapons::Weapon;

class Body : public HitEntity {};

// Lets a test choose the melee attack speed; the other stats read as 1.
class FixedStats : public Game::Shop::StatsManager {
public:
    float speed = 1;
    float GetPlayerStat(Game::Shop::StatsList stat) const override {
        return stat == Game::Shop::StatsList::MeleeWeaponAttackSpeed ? speed : 1;
    }
};

// Sets up an attacker whose weapon has one strike entry tied to one hand trigger. Hits are
// collected through the weapon's event, and the tests bring bodies to the hand, which stays at the
// origin.
class MeleeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The managers are reached through process-wide instances, so leftovers of an earlier test
        // must go before the engine starts.
        testsupport::ResetProcessState();
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{true});
        engine::InstallDefaultModules(*engine_);
        attacker = GameObject::Create("Attacker")->AddComponent<Body>();
        attacker->Faction = Faction::Gang;
        GameObject* w = GameObject::Create("Fists");
        // The hierarchy is attacker, weapon, hand. Nothing else in this setup names the attacker,
        // yet the event must report it.
        w->GetTransform()->SetParent(attacker->GetTransform(), false);
        weapon = w->AddComponent<MeleeWeapon>();
        weapon->AttackDelay = 1;
        // The hand: a kinematic trigger far from everything until a test brings a body to it.
        GameObject* hand = GameObject::Create("Hand");
        hand->GetTransform()->SetParent(w->GetTransform(), false);
        auto* sphere = hand->AddComponent<engine::SphereCollider>();
        sphere->SetRadius(0.3f);
        sphere->SetIsTrigger(true);
        auto* rb = hand->AddComponent<engine::Rigidbody>();
        // Kinematic and without gravity, the hand stays where it is.
        rb->SetIsKinematic(true);
        rb->SetUseGravity(false);
        trigger = hand->AddComponent<MeleeDamageTrigger>();
        MeleeWeapon::MeleeAnim strike;
        // PunchRight1 is the only strike with an entry, which the last test relies on.
        strike.AnimationState = MeleeAttackState::PunchRight1;
        strike.AnimationLength = 1;
        strike.DamageTrigger = trigger;
        // The list holds a copy, so the strike must be complete before it is added.
        weapon->MeleeAnimations.push_back(strike);
        // The handler captures the fixture, which outlives the weapon because TearDown destroys
        // the engine first.
        weapon->InflictDamageEvent = [this](Weapon*, HitEntity* by, HitEntity* victim, const Vector3&, const Vector3&,
                                            float) {
            EXPECT_EQ(by, attacker);
            hits.push_back(victim);
        };
        Frames(1);
        weapon->Init();
    }
    void TearDown() override {
        // The engine goes before the process state is reset, so its objects are destroyed while
        // that state still exists.
        engine_.reset();
        testsupport::ResetProcessState();
    }
    void Frames(int n) {
        // A frame lasts 0.02 s, so 50 frames make one second.
        for (int i = 0; i < n; ++i) engine_->Step(1.0 / 50.0);
    }
    // Steps until that long after the start, then whether the trigger is armed.
    bool ArmedAt(float start, float t) {
        while (engine::Time::GetTime() < start + t) Frames(1);
        // Time only moves forward, so calls for one strike must come with rising t. The answer
        // belongs to the first frame at or after the wanted moment, up to about 0.02 s late, which
        // is why the tests keep 0.03 s away from the window's edges.
        return trigger->IsArmed();
    }
    // A body of two parts (chest and head receivers) at the point.
    Body* Victim(const std::string& name, const Vector3& at, Faction faction = Faction::Civilian,
                 GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->GetTransform()->SetParent(parent->GetTransform(), false);
        // Set after the parent, as a world position, so the body lands at the given point whatever
        // it hangs under.
        go->GetTransform()->SetPosition(at);
        auto* body = go->AddComponent<Body>();
        body->Faction = faction;
        // Spheres of 0.3 m at heights 0 and 0.4 both overlap a hand of 0.3 m at the same point, as
        // 0.4 is less than 0.6. One strike therefore touches both parts.
        for (float y : {0.f, 0.4f}) {
            GameObject* part = GameObject::Create(name + "Part");
            part->GetTransform()->SetParent(go->GetTransform(), false);
            part->GetTransform()->SetLocalPosition(Vector3(0, y, 0));
            part->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
            auto* rb = part->AddComponent<engine::Rigidbody>();
            rb->SetIsKinematic(true);
            rb->SetUseGravity(false);
            part->AddComponent<Game::NPC::BodyPartDamageReciever>()->RerouteEntity = body;
        }
        return body;
    }
    // One full strike; the hits it made.
    size_t Strike() {
        const size_t before = hits.size();
        // A last attack far in the past keeps the attack delay from refusing this strike.
        weapon->lastAttackTime = -100;
        weapon->MeleeAttack(int32_t(MeleeAttackState::PunchRight1));
        // 60 frames are 1.2 s, longer than the 1 s strike, so the window has closed again on
        // return.
        Frames(60);
        return hits.size() - before;
    }

    // Owns everything below: the raw pointers are valid only until TearDown resets it.
    std::unique_ptr<engine::Engine> engine_;
    Body* attacker = nullptr;
    MeleeWeapon* weapon = nullptr;
    MeleeDamageTrigger* trigger = nullptr;
    std::vector<HitEntity*> hits;
};

// The speed divides both delay and strike length, and the trigger is armed from a fifth of the
// length to its end. At speed 2 the length is 0.5 s, so the window runs from 0.1 s to 0.5 s.
TEST_F(MeleeTest, AttackSpeedScalesDelayAndWindow) {
    struct Case {
        float speed, delay, opensAfter, closesAfter;
    } cases[] = {{1, 1, 0.2f, 1.0f}, {2, 0.5f, 0.1f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        weapon->UpdateDelay(c.speed);
        EXPECT_FLOAT_EQ(weapon->AttackDelay, c.delay);
        const float start = engine::Time::GetTime();
        // The second case starts right after the first swing, which would otherwise still count
        // against the delay.
        weapon->lastAttackTime = -100;
        weapon->MeleeAttack(int32_t(MeleeAttackState::PunchRight1));
        EXPECT_FALSE(ArmedAt(start, c.opensAfter - 0.03f));
        EXPECT_TRUE(ArmedAt(start, c.opensAfter + 0.03f));
        EXPECT_TRUE(ArmedAt(start, c.closesAfter - 0.03f));
        EXPECT_FALSE(ArmedAt(start, c.closesAfter + 0.03f));
    }
}

// UpdateStats takes over a speed only when it is higher than the one in use, while UpdateDelay
// takes any positive value.
TEST_F(MeleeTest, OnlyAHigherStatScalesAndNoneDividesByZero) {
    auto* stats = GameObject::Create("Stats")->AddComponent<FixedStats>();
    // The weapon must read this stub and no other manager, or the steps below would test nothing.
    ASSERT_EQ(Game::Shop::StatsManager::Instance(), stats);
    // The steps build on each other: 2 halves the values, 1.5 is lower and changes nothing, 0 is
    // ignored, and 4 gives 1 / 4 = 0.25.
    struct Step {
        float stat, delay, length;
    } steps[] = {{2, 0.5f, 0.5f}, {1.5f, 0.5f, 0.5f}, {0, 0.5f, 0.5f}, {4, 0.25f, 0.25f}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.stat);
        stats->speed = s.stat;
        weapon->UpdateStats(nullptr);
        EXPECT_FLOAT_EQ(weapon->AttackDelay, s.delay);
        EXPECT_FLOAT_EQ(weapon->MeleeAnimations[0].AnimationLength, s.length);
    }
    // Scaling always starts from the values the scene set.
    weapon->UpdateDelay(0);
    // Neither zero nor a negative speed may touch the values, so the 0.25 of the last step stays.
    weapon->UpdateDelay(-1);
    EXPECT_FLOAT_EQ(weapon->AttackDelay, 0.25f);
    weapon->UpdateDelay(1);
    // 1 / 1 = 1: the division uses the original delay and not the current 0.25, so repeated calls
    // do not pile up.
    EXPECT_FLOAT_EQ(weapon->AttackDelay, 1);
    EXPECT_FLOAT_EQ(weapon->MeleeAnimations[0].AnimationLength, 1);
}

// One swing hits a victim once, whether it is touched by two parts or leaves and returns. The next
// swing starts with a clean record.
TEST_F(MeleeTest, EachVictimOncePerWindowAcrossPartsAndReentry) {
    Body* victim = Victim("Pedestrian", Vector3(0, 0, 0));
    // The overlap begins before the strike, so arming must also reach bodies already inside the
    // trigger.
    Frames(2);
    EXPECT_TRUE(hits.empty());  // a disarmed trigger hurts nobody standing in it
    const float start = engine::Time::GetTime();
    weapon->MeleeAttack(int32_t(MeleeAttackState::PunchRight1));
    // 0.3 s lies inside the window of 0.2 s to 1 s.
    ASSERT_TRUE(ArmedAt(start, 0.3f));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], victim);
    // Out and back within the same window.
    victim->GetTransform()->SetPosition(Vector3(10, 0, 0));
    Frames(3);
    victim->GetTransform()->SetPosition(Vector3(0, 0, 0));
    Frames(3);
    // Only about 0.12 s have passed since the hit. Were the trigger disarmed by now, the unchanged
    // count would say nothing about re-entry.
    ASSERT_TRUE(trigger->IsArmed());
    EXPECT_EQ(hits.size(), 1u);
    // The next swing may hit it again.
    Frames(50);
    EXPECT_EQ(Strike(), 1u);
}

// Here the victim is the RagdollStatus itself, which both pieces name through RdStatus, so they
// must count as one.
TEST_F(MeleeTest, RagdollPiecesHitTheirRagdollOnce) {
    GameObject* go = GameObject::Create("Ragdoll");
    auto* status = go->AddComponent<Game::NPC::RagdollStatus>();
    for (float y : {0.f, 0.3f}) {
        GameObject* piece = GameObject::Create("Piece");
        piece->GetTransform()->SetParent(go->GetTransform(), false);
        piece->GetTransform()->SetLocalPosition(Vector3(0, y, 0));
        piece->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
        auto* rb = piece->AddComponent<engine::Rigidbody>();
        rb->SetIsKinematic(true);
        rb->SetUseGravity(false);
        piece->AddComponent<Game::NPC::RagdollDamageReciever>()->RdStatus = status;
    }
    Frames(1);
    EXPECT_EQ(Strike(), 1u);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.back(), status);
}

// A member of the attacker's own faction is never hit. With ToExamineVersion set, strangers are
// spared too, unless they hang under a quest object.
TEST_F(MeleeTest, FriendsAndUnquestedBodiesInReviewModeAreSpared) {
    auto* factions = GameObject::Create("Factions")->AddComponent<Game::GlobalComponent::FactionsManager>();
    ASSERT_EQ(Game::GlobalComponent::FactionsManager::Existing(), factions);
    auto* game = GameObject::Create("GameManager")->AddComponent<Game::GlobalComponent::GameManager>();
    struct Case {
        const char* name;
        Faction faction;
        bool review;
        const char* parent;
        size_t hits;
    } cases[] = {
        {"a stranger", Faction::Civilian, false, nullptr, 1},
        {"a fellow gang member", Faction::Gang, false, nullptr, 0},
        {"a pedestrian in review mode", Faction::Civilian, true, nullptr, 0},
        {"a pedestrian under an unquested object", Faction::Civilian, true, "Street", 0},
        {"an NPC placed by a quest in review mode", Faction::Civilian, true, "QuestGiver", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->ToExamineVersion = c.review;
        // The last two cases differ only in the parent's name, so the name alone decides whether
        // the victim may be hit.
        GameObject* parent = c.parent ? GameObject::Create(c.parent) : nullptr;
        Body* victim = Victim("Victim", Vector3(0, 0, 0), c.faction, parent);
        Frames(1);
        EXPECT_EQ(Strike(), c.hits);
        // Destroying the parent takes the victim with it. The frame after it clears the hand's
        // place for the next case.
        engine::Destroy(parent ? parent : victim->GetGameObject());
        Frames(1);
    }
}

// LowKickRight1 has no entry in MeleeAnimations, so there is no trigger to arm. The victim stands
// in the hand's sphere, and 60 frames would cover a whole strike.
TEST_F(MeleeTest, AStrikeWithoutAMatchingEntryArmsNothing) {
    Victim("Pedestrian", Vector3(0, 0, 0));
    weapon->MeleeAttack(int32_t(MeleeAttackState::LowKickRight1));
    Frames(60);
    EXPECT_TRUE(hits.empty());
    EXPECT_FALSE(trigger->IsArmed());
}

}  // namespace
