// The one hit rule: defence and its reduction, the last-hit record, immortality, god mode,
// death before the damage listeners, and the life cycle of death, resurrection and reuse with
// its kill report (a vehicle seat's proxy credits the player it seats).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/player/DamageFixture.h"

using namespace damagetest;
using Game::Character::Defence;
using Game::Character::DefencePrimitive;

namespace {

// Drives entities through OnHit, Die, Resurrect and Initialization and reads back what each call
// leaves behind: health, the Last fields, the events raised and the registry's answers. Die runs
// through the same rule as OnHit, so defence, immortality and god mode stop a kill just as they
// stop a hit. A hit that lands changes health first, then raises OnHitEvent, then DiedEvent if it
// was fatal, and DamageEvent last. The tests that watch blood, god mode or the kill report fetch
// those scene objects before the first hit, and the expected numbers start from a fresh entity at
// 100 health.
class HitEntityTest : public DamageTest {};

// The reduction is taken off the defence, the result is held at zero or above, and the rest of the
// damage lands. With defence 0.6 and reduction 0.2, 0.4 is blocked, so 100 becomes 60 and 40
// health is left. A reduction of 0.9 against 0.6 gives the plain 100, not 130.
TEST_F(HitEntityTest, DefenceAndItsReductionSetTheDamageThatLands) {
    struct Case {
        const char* what;
        std::vector<DefencePrimitive> pairs;
        DamageType type;
        float damage, reduction;
        float expectedHealth;
    };
    const std::vector<Case> cases{
        {"no defence", {}, DamageType::MeleeHit, 30, 0, 70},
        {"reduced defence", {{DamageType::Bullet, 0.6f}}, DamageType::Bullet, 100, 0.2f, 40},
        {"reduction at the defence", {{DamageType::Bullet, 0.6f}}, DamageType::Bullet, 100, 0.6f, 0},
        {"reduction beyond it", {{DamageType::Bullet, 0.6f}}, DamageType::Bullet, 100, 0.9f, 0},
        {"defence of another type", {{DamageType::Bullet, 0.9f}}, DamageType::Explosion, 25, 0, 75},
        {"full defence", {{DamageType::Energy, 1.0f}}, DamageType::Energy, 80, 0, 100},
        {"the last pair of a type counts", {{DamageType::Water, 1.0f}, {DamageType::Water, 0.5f}}, DamageType::Water,
         40, 0, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HitEntity* e = Make("Target");
        e->Defence.defencePrimitives = c.pairs;
        // Starts at -1 so that a listener which was not called differs from one called with 0, as
        // in the full defence case, where the event is still raised.
        float reported = -1;
        e->DamageEvent += [&reported](float d, HitEntity*) { reported = d; };
        e->OnHit(c.type, nullptr, c.damage, Vector3::Zero(), Vector3(0, 0, 1), c.reduction);
        EXPECT_FLOAT_EQ(e->Health.Current, c.expectedHealth);
        EXPECT_FLOAT_EQ(e->LastDamage, 100 - c.expectedHealth);
        EXPECT_FLOAT_EQ(reported, 100 - c.expectedHealth);
        EXPECT_EQ(e->LastDamageType, c.type);
        // Zero health already counts as dead, so the two cases that take the whole 100 must kill.
        EXPECT_EQ(e->IsDead(), c.expectedHealth <= 0);
    }
}

// Adding two defences does not cap the sum, so the cap has to come when the hit is worked out.
// Uncapped, 1.3 would give a factor of -0.3 and turn 100 damage into 30 healing.
TEST_F(HitEntityTest, ASummedDefenceAboveOneBlocksTheHitAndNeverHeals) {
    Defence a, b;
    a.SetValue(DamageType::Bullet, 0.7f);
    b.SetValue(DamageType::Bullet, 0.6f);
    HitEntity* e = Make("Armoured");
    e->Defence = a + b;
    ASSERT_FLOAT_EQ(e->Defence.GetValue(DamageType::Bullet), 1.3f);
    // Half health leaves room upward, so a negative damage would show as a rise instead of being
    // hidden by the maximum.
    e->Health.Setup(50, 100);
    float reported = -1;
    e->DamageEvent += [&reported](float d, HitEntity*) { reported = d; };
    e->OnHit(DamageType::Bullet, nullptr, 100, Vector3::Zero(), Vector3::Zero(), 0);
    EXPECT_FLOAT_EQ(e->Health.Current, 50);
    EXPECT_FLOAT_EQ(reported, 0);
    EXPECT_FLOAT_EQ(e->LastDamage, 0);
    // The reduction works from the summed value: 1.3 - 0.5 leaves a factor of 0.8.
    e->OnHit(DamageType::Bullet, nullptr, 100, Vector3::Zero(), Vector3::Zero(), 0.5f);
    // A factor of 0.8 lets 20 of the 100 through, taking 50 down to 30. The tolerance absorbs
    // float rounding in the subtraction.
    EXPECT_NEAR(e->Health.Current, 30, 1e-4);
}

// Owner, vector, type and damage are overwritten together by the second hit, while health adds up:
// 100 - 10 - 5 = 85. LastDamage is the amount of one hit, not a total.
TEST_F(HitEntityTest, TheHitRecordNamesTheLastHit) {
    HitEntity* e = Make("Target");
    HitEntity* first = Make("First");
    HitEntity* second = Make("Second");
    e->OnHit(DamageType::Bullet, first, 10, Vector3::Zero(), Vector3(1, 0, 0));
    e->OnHit(DamageType::Explosion, second, 5, Vector3::Zero(), Vector3(0, 1, 0));
    EXPECT_EQ(e->LastHitOwner.Get(), second);
    EXPECT_EQ(e->LastHitVector, Vector3(0, 1, 0));
    EXPECT_EQ(e->LastDamageType, DamageType::Explosion);
    EXPECT_FLOAT_EQ(e->LastDamage, 5);
    EXPECT_FLOAT_EQ(e->Health.Current, 85);
}

// Immortality cuts in after the defence sum and the record but before the health change and the
// events. LastDamage is therefore 50, the 100 halved by the defence, although no health was lost.
TEST_F(HitEntityTest, AnImmortalKeepsItsHealthButTheHitIsRecordedAndShown) {
    auto* blood = Blood();
    HitEntity* e = Make("Statue");
    HitEntity* owner = Make("Owner");
    e->Immortal = true;
    e->Defence.SetValue(DamageType::Bullet, 0.5f);
    int heard = 0;
    e->OnHitEvent += [&heard](HitEntity*) { ++heard; };
    e->DamageEvent += [&heard](float, HitEntity*) { ++heard; };
    e->OnHit(DamageType::Bullet, owner, 100, Vector3(3, 2, 1), Vector3(0, 0, 1));
    EXPECT_FLOAT_EQ(e->Health.Current, 100);
    EXPECT_EQ(heard, 0);
    EXPECT_FLOAT_EQ(e->LastDamage, 50);
    EXPECT_EQ(e->LastHitOwner.Get(), owner);
    // The blood object is moved to the hit point, which is how the test sees that the hit was
    // shown.
    EXPECT_EQ(blood->GetTransform()->Position(), Vector3(3, 2, 1));
    // Even a kill does not take it.
    e->Die(owner);
    EXPECT_FALSE(e->IsDead());
}

// Unlike immortality, god mode turns the hit away before anything is written. The first hit, made
// while it is off, leaves known values in the record and the blood position, so any later write
// would show up as a change.
TEST_F(HitEntityTest, GodModeGuardsOnlyThePlayerClassAndKeepsItsRecord) {
    auto* protect = Protect();
    auto* blood = Blood();
    auto* player = Make<PlayerClass>("Player", Faction::Player);
    HitEntity* other = Make("Bystander");
    HitEntity* before = Make("Before");
    HitEntity* during = Make("During");
    player->OnHit(DamageType::MeleeHit, before, 10, Vector3(1, 0, 0), Vector3(1, 0, 0));
    protect->GodMode = true;
    int heard = 0;
    player->OnHitEvent += [&heard](HitEntity*) { ++heard; };
    player->OnHit(DamageType::Bullet, during, 50, Vector3(9, 9, 9), Vector3(0, 1, 0));
    player->Die(during);
    EXPECT_FLOAT_EQ(player->Health.Current, 90);
    EXPECT_FALSE(player->IsDead());
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(player->LastHitOwner.Get(), before);
    EXPECT_FLOAT_EQ(player->LastDamage, 10);
    EXPECT_EQ(player->LastDamageType, DamageType::MeleeHit);
    EXPECT_EQ(player->LastHitVector, Vector3(1, 0, 0));
    EXPECT_EQ(blood->GetTransform()->Position(), Vector3(1, 0, 0));
    // Anyone else is hurt as usual.
    other->OnHit(DamageType::Bullet, during, 50, Vector3::Zero(), Vector3::Zero());
    EXPECT_FLOAT_EQ(other->Health.Current, 50);
    // Over, the player is hurt again.
    protect->GodMode = false;
    player->OnHit(DamageType::Bullet, during, 50, Vector3::Zero(), Vector3::Zero());
    // Health goes on from the 90 left by the first hit, so 50 more damage gives 40.
    EXPECT_FLOAT_EQ(player->Health.Current, 40);
}

TEST_F(HitEntityTest, DeathComesBeforeTheDamageListeners) {
    HitEntity* e = Make("Victim", Faction::Gang);
    std::vector<std::string> order;
    // Each listener logs the state it sees, so the strings prove order and content at once: "hit
    // 0" means that health had already dropped when OnHitEvent ran.
    e->OnHitEvent += [&](HitEntity*) { order.push_back("hit " + std::to_string(int(e->Health.Current))); };
    e->DiedEvent += [&] { order.push_back("died"); };
    e->DamageEvent += [&](float d, HitEntity*) {
        // The suffix appears only if the registry already lists the kill, so a damage listener may
        // rely on EntityWasKilled.
        order.push_back("damage " + std::to_string(int(d)) + (Registry().EntityWasKilled(e) ? " killed" : ""));
    };
    // Damage equal to the health kills: 0 counts as dead.
    e->OnHit(DamageType::Bullet, nullptr, 100, Vector3::Zero(), Vector3::Zero());
    EXPECT_EQ(order, (std::vector<std::string>{"hit 0", "died", "damage 100 killed"}));
    EXPECT_TRUE(e->IsDead());
    EXPECT_FALSE(Registry().IsRegistered(e));
    // A dead entity ignores hits without a trace.
    order.clear();
    e->OnHit(DamageType::Bullet, Make("Late"), 10, Vector3::Zero(), Vector3::Zero());
    EXPECT_TRUE(order.empty());
    // The fatal hit had no owner, so a null here shows that the late hit did not overwrite the
    // record.
    EXPECT_EQ(e->LastHitOwner.Get(), nullptr);
}

TEST_F(HitEntityTest, AnInstantKillGoesThroughDefenceLikeAnyHit) {
    HitEntity* shielded = Make("Shielded");
    // A defence of 1 against Instant blocks the whole kill, so a caller of Die cannot assume that
    // the entity is dead afterwards.
    shielded->Defence.SetValue(DamageType::Instant, 1);
    shielded->Die();
    EXPECT_FALSE(shielded->IsDead());
    EXPECT_FLOAT_EQ(shielded->Health.Current, 100);

    HitEntity* e = Make("Plain");
    HitEntity* owner = Make("Owner");
    e->Health.Setup(30, 100);
    e->Die(owner);
    EXPECT_TRUE(e->IsDead());
    EXPECT_EQ(e->LastHitOwner.Get(), owner);
    EXPECT_EQ(e->LastDamageType, DamageType::Instant);
    // The kill is sized from the health left, not from the maximum: with 30 of 100 left it records
    // 60, twice the remainder.
    EXPECT_FLOAT_EQ(e->LastDamage, 60);
}

// Sets Dead itself before it hands over to the common death rule, as bodies with their own
// death steps do.
struct SetsDeadFirst : HitEntity {
    // The base rule finds Dead already set here, so it cannot use that flag to decide whether the
    // death was reported. Doing so would lose DiedEvent for such bodies.
    void OnDie() override {
        Dead = true;
        HitEntity::OnDie();
    }
};

TEST_F(HitEntityTest, EachDeathRaisesDiedEventOnce) {
    HitEntity* plain = Make("Plain");
    auto* sub = Make<SetsDeadFirst>("Subclass");
    // The cast gives both list elements the same type, which the braced list needs for its type to
    // be deduced.
    for (HitEntity* e : {plain, static_cast<HitEntity*>(sub)}) {
        SCOPED_TRACE(e->GetGameObject()->Name());
        int died = 0;
        e->DiedEvent += [&died] { ++died; };
        e->OnHit(DamageType::Bullet, nullptr, 500, Vector3::Zero(), Vector3::Zero());
        // The hit has already killed the entity. Calling both death steps again by hand must not
        // raise the event a second time.
        e->OnDie();
        e->OnDieEventCaller();
        EXPECT_EQ(died, 1);
        EXPECT_TRUE(Registry().EntityWasKilled(e));
        // Alive again, the next death is reported again.
        e->Resurrect();
        e->Die();
        EXPECT_EQ(died, 2);
    }
}

// Resurrect brings back health and registration with all listeners in place, while Initialization
// also clears those on DiedEvent. A pooled body's former user is thus not told of its next death,
// and a new user has to subscribe again.
TEST_F(HitEntityTest, ResurrectionKeepsListenersAndReuseDropsTheDiedOnes) {
    HitEntity* e = Make("Body");
    int died = 0, resurrected = 0, hit = 0;
    e->DiedEvent += [&died] { ++died; };
    e->ResurrectedEvent += [&resurrected] { ++resurrected; };
    e->OnHitEvent += [&hit](HitEntity*) { ++hit; };

    e->Resurrect();  // alive: nothing
    EXPECT_EQ(resurrected, 0);
    e->Die();
    e->Resurrect();
    EXPECT_EQ(resurrected, 1);
    EXPECT_FALSE(e->IsDead());
    EXPECT_FLOAT_EQ(e->Health.Current, 100);
    EXPECT_TRUE(Registry().IsRegistered(e));
    EXPECT_FALSE(Registry().EntityWasKilled(e));
    e->Die();
    EXPECT_EQ(died, 2);

    // Reused from a pool: the died listeners go, the others stay.
    e->Initialization(true);
    EXPECT_FALSE(e->IsDead());
    EXPECT_FLOAT_EQ(e->Health.Current, 100);
    EXPECT_EQ(e->LastDamageType, DamageType::Instant);
    EXPECT_TRUE(Registry().IsRegistered(e));
    e->Die();
    // Still 2, because the third death happened after the reuse had dropped the listener.
    EXPECT_EQ(died, 2);
    // OnHitEvent heard all three kills, the one after the reuse included, since Die is a hit too.
    EXPECT_EQ(hit, 3);
    // Without setting up health it keeps what it had.
    e->Initialization(false);
    EXPECT_FLOAT_EQ(e->Health.Current, 0);
}

// Healing stops at the maximum: 40 + 30 gives 70, and 80 more gives 100, not 150. The answer is
// false in every case, so it does not tell a caller whether any health was gained.
TEST_F(HitEntityTest, AHealthPickUpHealsTheLivingAndAnswersFalse) {
    HitEntity* e = Make("Hurt");
    e->Health.Setup(40, 100);
    EXPECT_FALSE(e->OnHealthPickUp(30));
    EXPECT_FLOAT_EQ(e->Health.Current, 70);
    EXPECT_FALSE(e->OnHealthPickUp(80));
    EXPECT_FLOAT_EQ(e->Health.Current, 100);
    e->Die();
    EXPECT_FALSE(e->OnHealthPickUp(30));
    EXPECT_FLOAT_EQ(e->Health.Current, 0);
}

TEST_F(HitEntityTest, TheKillReportCreditsTheSeatedPlayerAndSkipsAnEmptySeat) {
    KillRecorder* bus = Bus();
    auto* player = Make<PlayerClass>("Player", Faction::Player);
    HitEntity* shooter = Make("Shooter");

    HitEntity* byHand = Make("ByHand", Faction::Gang);
    byHand->Die(shooter);
    HitEntity* byCar = Make("ByCar", Faction::Civilian);
    byCar->Die(Seat(player));
    HitEntity* byEmptySeat = Make("ByEmptySeat");
    // An empty seat is an owner without a player, so the report is left out. That differs from no
    // owner at all, which is reported with a null killer.
    byEmptySeat->Die(Seat(nullptr));
    HitEntity* byNobody = Make("ByNobody");
    byNobody->Die();
    // A proxy gone by the time of death reports nothing either.
    HitEntity* late = Make("Late");
    auto* seat = Seat(player);
    late->OnHit(DamageType::Collision, seat, 10, Vector3::Zero(), Vector3::Zero());
    // The hit leaves the seat as last owner, and destroying it before the death step makes that
    // reference stale. The rule must tell a destroyed owner from one that was never set.
    engine::Destroy(seat->GetGameObject());
    late->OnDieEventCaller();

    ASSERT_EQ(bus->kills.size(), 3u);
    EXPECT_EQ(bus->kills[0].victim, byHand);
    EXPECT_EQ(bus->kills[0].killer, shooter);
    EXPECT_EQ(bus->kills[0].faction, Faction::Gang);
    EXPECT_EQ(bus->kills[1].victim, byCar);
    EXPECT_EQ(bus->kills[1].killer, player);
    EXPECT_EQ(bus->kills[2].victim, byNobody);
    EXPECT_EQ(bus->kills[2].killer, nullptr);
    // Every one of them died for the registry all the same.
    for (HitEntity* e : {byHand, byCar, byEmptySeat, byNobody, late}) EXPECT_TRUE(Registry().EntityWasKilled(e));
}

// The offset is given in the entity's own axes and returned turned by its rotation. A yaw of 90
// degrees carries forward z onto x, so (0, 1.5, 2) becomes (2, 1.5, 0).
TEST_F(HitEntityTest, TheAimPointFollowsTheEntitysAxes) {
    HitEntity* e = Make("Turned");
    e->GetTransform()->SetRotation(engine::Quaternion::Euler(0, 90, 0));
    e->SetNPCShootVectorOffset(Vector3(0, 1.5f, 2));
    const Vector3 v = e->NPCShootVectorOffset();
    EXPECT_NEAR(v.x, 2, 1e-5);
    EXPECT_NEAR(v.y, 1.5f, 1e-5);
    EXPECT_NEAR(v.z, 0, 1e-5);
    // Damage equal to the health is enough, the same boundary at which a real hit kills.
    EXPECT_TRUE(e->DeadByDamage(100));
    EXPECT_FALSE(e->DeadByDamage(99.9f));
}

}  // namespace
