// The humanoid body's rules that need no physics run: counted invulnerabilities, the hand-over
// velocity, the attack state, hits on ragdoll bones and body parts.
#include "engine/physics/Rigidbody.h"
#include "game/combat/WeaponController.h"
#include "game/npc/BodyPartDamageReciever.h"
#include "game/npc/RagdollDamageReciever.h"
#include "tests/game/player/HumanBodyFixture.h"

namespace bodytest {
namespace {

using Game::Weapons::AttackState;
using Game::Weapons::MeleeAttackState;
using Game::Weapons::RangedAttackState;
using Game::Weapons::WeaponArchetype;

// Each kind of invulnerability holds a count rather than a flag, so two callers can ask for it and
// the first to let go does not end it for the other: true, true, false still reads as
// invulnerable.
TEST_F(HumanBodyTest, InvulnerabilitiesAreCounted) {
    Human* h = Place(Vector3(0, 0.05f, 0));
    h->SetRDCollInvul(true);
    h->SetRDCollInvul(true);
    h->SetRDCollInvul(false);
    EXPECT_TRUE(h->RDCollInvul());
    h->SetRDCollInvul(false);
    EXPECT_FALSE(h->RDCollInvul());
    // A release at 0 has to be ignored. Were the count to drop to -1, the next request would only
    // bring it back to 0 and the body would stay vulnerable.
    h->SetRDCollInvul(false);
    h->SetRDCollInvul(true);
    EXPECT_TRUE(h->RDCollInvul()) << "the count never goes below 0";
    // Brings the collision count back to 0, so that the collision flag checked at the end can only
    // come from the full request.
    h->SetRDCollInvul(false);
    h->SetRDFullInvul(true);
    EXPECT_TRUE(h->RDFullInvul());
    // The full request raises the separate kinds, and the full flag holds only while they all do.
    // Releasing explosions alone therefore ends it but leaves collisions covered.
    h->SetRDExpInvul(false);
    EXPECT_FALSE(h->RDExpInvul());
    EXPECT_TRUE(h->RDCollInvul());
    EXPECT_FALSE(h->RDFullInvul());
}

TEST_F(HumanBodyTest, TheRagdollTakesTheHitsSpeedAndTheDamageIsCapped) {
    Human* h = Place(Vector3(0, 0.05f, 0));
    Frames(5);
    h->Immortal = true;  // recorded, not applied: the body lives to be ragdolled
    // The hit carries 100 damage along +z. The record keeps 35 of it, and the push keeps the hit's
    // direction with a length of 7.
    h->OnHit(Game::Character::DamageType::Bullet, nullptr, 100, Vector3::Zero(), Vector3(0, 0, 1));
    h->ReplaceOnRagdoll(true, false);
    EXPECT_FLOAT_EQ(h->LastDamage, 35);
    EXPECT_TRUE(h->VelocityDamage() == Vector3(0, 0, 7));
    ASSERT_TRUE(h->CurrentRagdoll());
    EXPECT_FALSE(h->GetGameObject()->ActiveSelf());
    // The pose was copied: the ragdoll's spine is where the body's was.
    EXPECT_NEAR(h->GetRagdollHips()->Position().y, Human::GetHipsTransform(h->GetGameObject())->Position().y, 0.05f);
    // The body that receives the speed sits two parents above the bone GetRagdollHips returns, so
    // a change in the skeleton's depth breaks this lookup.
    engine::Rigidbody* root = h->GetRagdollHips()->Parent()->Parent()->GetGameObject()->GetComponent<engine::Rigidbody>();
    ASSERT_NE(root, nullptr);
    EXPECT_NEAR(root->Velocity().z, 7, 0.01f);
}

TEST_F(HumanBodyTest, WithinTwoSecondsOfActivationNoSpeedKnocksItDown) {
    Human* h = Place(Vector3(0, 0.05f, 0));
    Frames(10);
    h->GetTransform()->SetPosition(Vector3(40, 0.05f, 0));
    // At 0.02 s a frame this ends 70 frames in, about 1.4 s, so the whole jump falls inside the
    // grace.
    Frames(60);
    EXPECT_FALSE(h->CurrentRagdoll());
    // Now 130 frames, about 2.6 s, have run: the grace is over and the first jump is more than a
    // second old.
    Frames(60);
    // Past the grace, 40 m in one second is far above 22 m/s.
    h->GetTransform()->SetPosition(Vector3(-40, 0.05f, 0));
    Frames(60);
    EXPECT_TRUE(h->CurrentRagdoll());
}

// Reports whatever the test writes into its fields, so UpdateAttackState can be driven through
// each combination without a real weapon or its timing.
class ScriptedWeapon : public Game::Weapons::WeaponController {
public:
    WeaponArchetype archetype = WeaponArchetype::Melee;
    RangedAttackState ranged = RangedAttackState::Idle;
    MeleeAttackState melee = MeleeAttackState::Idle;
    bool cooldown = false;
    bool HasCurrentWeapon() const override { return true; }
    WeaponArchetype CurrentArchetype() const override { return archetype; }
    RangedAttackState CurrentRangedAttackState() const override { return ranged; }
    MeleeAttackState CurrentMeleeAttackState() const override { return melee; }
    bool CurrentWeaponOnCooldown() const override { return cooldown; }
};

TEST_F(HumanBodyTest, TheAttackStateFollowsTheWeapon) {
    Human* h = Place(Vector3(0, 0.05f, 0));
    auto* w = h->GetGameObject()->AddComponent<ScriptedWeapon>();
    h->weaponController = w;
    struct Case {
        WeaponArchetype archetype;
        bool attack, cooldown;
        RangedAttackState ranged;
        MeleeAttackState melee;
        bool aim, canAttack;
        MeleeAttackState melleOut;
    };
    // Must differ from Idle: the last two rows have the same input apart from this state, yet
    // expect opposite results.
    const MeleeAttackState strike = MeleeAttackState(0);
    // Aiming and being able to attack are separate answers. A recharging gun or a melee weapon on
    // cooldown still aims but cannot attack, while an idle melee weapon does neither. Ranged rows
    // give None whatever the melee field holds.
    const Case cases[] = {
        {WeaponArchetype::Ranged, false, false, RangedAttackState::Shoot, strike, false, false, MeleeAttackState::None},
        {WeaponArchetype::Ranged, true, false, RangedAttackState::Shoot, strike, true, true, MeleeAttackState::None},
        {WeaponArchetype::Ranged, true, false, RangedAttackState::Recharge, strike, true, false, MeleeAttackState::None},
        {WeaponArchetype::Melee, true, true, RangedAttackState::Idle, strike, true, false, MeleeAttackState::Idle},
        {WeaponArchetype::Melee, true, false, RangedAttackState::Idle, strike, true, true, strike},
        {WeaponArchetype::Melee, true, false, RangedAttackState::Idle, MeleeAttackState::Idle, false, false,
         MeleeAttackState::Idle},
    };
    for (const Case& c : cases) {
        w->archetype = c.archetype;
        w->cooldown = c.cooldown;
        w->ranged = c.ranged;
        w->melee = c.melee;
        // One body takes the rows in turn, so a field left over from the row before would show up
        // as a failure here.
        const AttackState& s = h->UpdateAttackState(c.attack);
        EXPECT_EQ(s.Aim, c.aim);
        EXPECT_EQ(s.CanAttack, c.canAttack);
        EXPECT_EQ(s.MeleeAttackState, c.melleOut);
    }
    // With no controller to ask, the weapon type falls back to Melee.
    h->weaponController.Reset();
    EXPECT_EQ(h->GetWeaponType(), WeaponArchetype::Melee);
}

TEST_F(HumanBodyTest, AHeadHitCountsFiveTimesAndPushesEveryBone) {
    Human* h = Place(Vector3(0, 0.05f, 0));
    Frames(5);
    h->ReplaceOnRagdoll(true, false);
    engine::Transform* head = h->CurrentRagdoll()->GetTransform()->Find(
        "metarig/Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 Spine1/Bip001 Neck/Bip001 Head");
    ASSERT_NE(head, nullptr);
    auto* receiver = head->GetGameObject()->GetComponent<Game::NPC::RagdollDamageReciever>();
    ASSERT_NE(receiver, nullptr);
    auto* status = receiver->RdStatus.Get();
    ASSERT_NE(status, nullptr);
    const float before = status->Health.Current;
    auto* headBody = head->GetGameObject()->GetComponent<engine::Rigidbody>();
    auto* spineBody = Human::GetHipsTransform(h->CurrentRagdoll())->GetGameObject()->GetComponent<engine::Rigidbody>();
    // The ragdoll may already be moving, so the speeds before the hit are kept and only the gain
    // is compared.
    const Vector3 headV = headBody->Velocity(), spineV = spineBody->Velocity();
    // Damage 10 on the head counts as 10 x 5 = 50 against the ragdoll's health.
    receiver->OnHit(Game::Character::DamageType::Bullet, nullptr, 10, head->Position(), Vector3(1, 0, 0));
    EXPECT_FLOAT_EQ(before - status->Health.Current, 50);
    // The body's health follows the ragdoll's.
    EXPECT_FLOAT_EQ(h->Health.Current, status->Health.Current);
    // min(10, 15) / 20 = 0.5 on every bone, 0.75 on the head, at the next step.
    Frames(1);
    EXPECT_GT(headBody->Velocity().x - headV.x, spineBody->Velocity().x - spineV.x);
    // The bound is half of the 0.5 given to the spine, which leaves room for the joints to change
    // it during the step.
    EXPECT_GT(spineBody->Velocity().x - spineV.x, 0.25f);
}

TEST_F(HumanBodyTest, ABodyPartPassesItsHitOnOrLogsWhyNot) {
    Human* h = Place(Vector3(0, 0.05f, 0));
    Frames(2);
    auto parts = h->GetComponentsInChildren<Game::NPC::BodyPartDamageReciever>();
    ASSERT_FALSE(parts.empty());
    Game::NPC::BodyPartDamageReciever* head = nullptr;
    // The head is recognised by its damage multiplier of 2, not by its name, so changing that
    // value makes this search fail.
    for (auto* p : parts)
        if (p->DamageCounter == 2) head = p;
    ASSERT_NE(head, nullptr);
    // 10 x 2 takes 20 off, from 100 to 80.
    head->OnHit(Game::Character::DamageType::Bullet, nullptr, 10, Vector3::Zero(), Vector3::Zero());
    EXPECT_FLOAT_EQ(h->Health.Current, 80);
    head->OnHit(Game::Character::DamageType::MeleeHit, nullptr, 10, Vector3::Zero(), Vector3::Zero());
    EXPECT_FLOAT_EQ(h->Health.Current, 70) << "melee counts once";
    // With no entity to pass the hit to, the body's health must stay at 70.
    head->RerouteEntity.Reset();
    head->OnHit(Game::Character::DamageType::Bullet, nullptr, 10, Vector3::Zero(), Vector3::Zero());
    EXPECT_FLOAT_EQ(h->Health.Current, 70);
}

}  // namespace
}  // namespace bodytest
