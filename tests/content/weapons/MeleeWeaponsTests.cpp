// The player's melee weapons: the fists with a strike entry per punch and kick clip, armed on
// the limb that lands it, and the bat in slot 1, its two-handed swings armed along its barrel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/animation/CombatClips.h"
#include "content/animation/HumanoidSkeleton.h"
#include "content/weapons/MeleeWeapons.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/MeleeWeapon.h"
#include "game/combat/WeaponController.h"
#include "game/player/AnimationController.h"
#include "tests/game/player/PlayerFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Game::Weapons::MeleeAttackState;
using Game::Weapons::MeleeDamageTrigger;
using Game::Weapons::MeleeWeapon;
using Game::Weapons::WeaponController;
using playertest::InputType;
using playertest::InputValue;

class Target : public Game::Character::HitEntity {
public:
    int hits = 0;
    void OnHit(Game::Character::DamageType, HitEntity*, float, const Vector3&, const Vector3&, float) override {
        ++hits;
    }
};

class MeleeWeaponsTest : public playertest::PlayerTest {
protected:
    WeaponController* Holder() { return player->GetComponent<WeaponController>(); }
    MeleeWeapon* InSlot(int slot) {
        return dynamic_cast<MeleeWeapon*>(Holder()->WeaponSet.Slots[size_t(slot)].WeaponInstance.Get());
    }
    const MeleeDamageTrigger* TriggerOf(const MeleeWeapon* weapon, MeleeAttackState state) {
        for (const MeleeWeapon::MeleeAnim& a : weapon->MeleeAnimations)
            if (a.AnimationState == state) return a.DamageTrigger.Get();
        return nullptr;
    }
    // A still body standing where the trigger is.
    Target* TargetAt(const Vector3& at, float radius) {
        GameObject* go = GameObject::Create("Target");
        go->GetTransform()->SetPosition(at);
        auto* target = go->AddComponent<Target>();
        go->AddComponent<engine::SphereCollider>()->SetRadius(radius);
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->SetIsKinematic(true);
        rb->SetUseGravity(false);
        return target;
    }
};

// Each weapon's entries are exactly its set's strikes, with the clip's value and length.
TEST_F(MeleeWeaponsTest, EachWeaponThrowsTheStrikesOfItsSet) {
    Spawn();
    struct Case {
        int slot;
        Game::Weapons::MeleeWeaponType type;
        int32_t set;
    };
    for (const Case& c : {Case{0, Game::Weapons::MeleeWeaponType::Hand, Content::CombatClips::kFistsSet},
                          Case{1, Game::Weapons::MeleeWeaponType::DoubleHand, Content::CombatClips::kTwoHandedSet}}) {
        SCOPED_TRACE(c.slot);
        // In hand, so it has started.
        Holder()->ChooseSlot(c.slot);
        Frames(1);
        MeleeWeapon* weapon = InSlot(c.slot);
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(weapon->MeleeType, c.type);
        const std::vector<Content::MeleeStrike> strikes = Content::CombatClips::StrikesOf(c.set);
        ASSERT_EQ(weapon->MeleeAnimations.size(), strikes.size());
        ASSERT_EQ(weapon->animationsLength.size(), strikes.size());
        ASSERT_FALSE(strikes.empty());
        for (size_t i = 0; i < strikes.size(); ++i) {
            SCOPED_TRACE(std::string(strikes[i].name));
            EXPECT_EQ(int32_t(weapon->MeleeAnimations[i].AnimationState), strikes[i].value);
            EXPECT_FLOAT_EQ(weapon->animationsLength[i], strikes[i].length);
            const MeleeDamageTrigger* trigger = weapon->MeleeAnimations[i].DamageTrigger.Get();
            ASSERT_NE(trigger, nullptr);
            EXPECT_FALSE(trigger->IsArmed());
            EXPECT_EQ(trigger->owner.Get(), player);
        }
    }
    // Every strike a weapon set can throw belongs to exactly one set; the smash to any.
    for (const Content::MeleeStrike& s : Content::CombatClips::MeleeStrikes()) {
        SCOPED_TRACE(std::string(s.name));
        const bool kick = s.limb == Content::BipedBone::LFoot || s.limb == Content::BipedBone::RFoot;
        if (s.name.starts_with("Punch") || kick) EXPECT_EQ(s.set, Content::CombatClips::kFistsSet);
        else if (s.name.starts_with("DoubleArmHit")) EXPECT_EQ(s.set, Content::CombatClips::kTwoHandedSet);
        else if (s.name.starts_with("Stab")) EXPECT_EQ(s.set, Content::CombatClips::kKnifeSet);
        else if (s.name.starts_with("BattleAxe")) EXPECT_EQ(s.set, Content::CombatClips::kBattleAxeSet);
        else EXPECT_EQ(s.set, Content::CombatClips::kAnySet);
    }
}

TEST_F(MeleeWeaponsTest, FistsArmTheLimbThatLands) {
    Spawn();
    MeleeWeapon* fists = InSlot(0);
    ASSERT_NE(fists, nullptr);
    EXPECT_EQ(Holder()->CurrentWeapon(), fists);
    const std::vector<Content::MeleeStrike> strikes = Content::CombatClips::StrikesOf(Content::CombatClips::kFistsSet);
    for (size_t i = 0; i < strikes.size(); ++i)
        EXPECT_EQ(fists->MeleeAnimations[i].DamageTrigger.Get()->GetTransform()->Parent()->GetGameObject()->Name(),
                  Content::HumanoidSkeleton::Name(strikes[i].limb))
            << strikes[i].name;
}

// The hand trigger follows the animated bone; switched on around a body already there, it
// reports the body once and the holder turns that into one hit.
TEST_F(MeleeWeaponsTest, APunchArmedAroundABodyHitsItOnce) {
    Spawn();
    const MeleeDamageTrigger* hand = TriggerOf(InSlot(0), MeleeAttackState::PunchRight1);
    ASSERT_NE(hand, nullptr);
    Target* target = TargetAt(hand->GetTransform()->Position(), 0.6f);
    Frames(5);
    EXPECT_EQ(target->hits, 0);
    Holder()->MeleeWeaponAttack(int32_t(MeleeAttackState::PunchRight1));
    Frames(50);
    EXPECT_EQ(target->hits, 1);
    EXPECT_FALSE(hand->IsArmed());
}

// The bat: a long turned shape in the right hand, fat at the far end, with one trigger on
// the barrel that all its swings share.
TEST_F(MeleeWeaponsTest, TheBatIsABatInTheRightHand) {
    Spawn();
    MeleeWeapon* bat = InSlot(1);
    ASSERT_NE(bat, nullptr);
    EXPECT_EQ(bat->GetGameObject()->Name(), Content::MeleeWeapons::kBatName);
    EXPECT_FALSE(bat->GetGameObject()->ActiveSelf());
    EXPECT_EQ(bat->GetTransform()->Parent()->Parent()->GetGameObject()->Name(),
              Content::HumanoidSkeleton::Name(Content::BipedBone::RHand));
    const auto* filter = bat->GetComponentInChildren<engine::MeshFilter>(true);
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(filter->SharedMesh(), nullptr);
    ASSERT_NE(bat->GetComponentInChildren<engine::MeshRenderer>(true), nullptr);
    const engine::Vector3 size = filter->SharedMesh()->GetBounds().Size();
    EXPECT_NEAR(size.z, Content::MeleeWeapons::kBatLength, 0.01f);
    EXPECT_LT(size.x, 0.1f);
    // The barrel is about twice as thick as the handle.
    float handle = 1, barrel = 0;
    for (const Vector3& v : filter->SharedMesh()->Vertices()) {
        const float r = std::hypot(v.x, v.y);
        if (v.z > 0.05f && v.z < 0.3f) handle = std::min(handle, r);
        if (v.z > 0.65f) barrel = std::max(barrel, r);
    }
    EXPECT_GT(barrel, 1.8f * handle);
    const MeleeDamageTrigger* first = bat->MeleeAnimations.front().DamageTrigger.Get();
    for (const MeleeWeapon::MeleeAnim& a : bat->MeleeAnimations) EXPECT_EQ(a.DamageTrigger.Get(), first);
    EXPECT_EQ(first->GetTransform()->Parent(), bat->GetTransform());
}

// Chosen from slot 1, the bat is in hand and the body asks for a two-handed swing; a swing
// hits a body at the barrel once, and the fists' triggers stay off.
TEST_F(MeleeWeaponsTest, ASwingOfTheChosenBatHitsOnce) {
    Spawn();
    WeaponController* holder = Holder();
    holder->ChooseSlot(1);
    MeleeWeapon* bat = InSlot(1);
    ASSERT_EQ(holder->CurrentWeapon(), bat);
    EXPECT_TRUE(bat->GetGameObject()->ActiveInHierarchy());
    EXPECT_FALSE(InSlot(0)->GetGameObject()->ActiveSelf());
    EXPECT_EQ(holder->CurrentMeleeType(), Game::Weapons::MeleeWeaponType::DoubleHand);
    Frames(60);  // past the weapon's delay since the start
    const int32_t picked = int32_t(holder->CurrentMeleeAttackState());
    EXPECT_TRUE(picked >= int32_t(MeleeAttackState::DoubleArmHit1) && picked <= int32_t(MeleeAttackState::DoubleArmHit3))
        << picked;

    const MeleeDamageTrigger* barrel = TriggerOf(bat, MeleeAttackState::DoubleArmHit1);
    ASSERT_NE(barrel, nullptr);
    Frames(60);  // past the delay of the pick above
    Target* target = TargetAt(barrel->GetTransform()->TransformPoint({0, 0, Content::MeleeWeapons::kBatLength - 0.25f}), 0.3f);
    Frames(3);
    holder->MeleeWeaponAttack(int32_t(MeleeAttackState::DoubleArmHit1));
    Frames(80);
    EXPECT_EQ(target->hits, 1);
    EXPECT_FALSE(barrel->IsArmed());
    for (const MeleeWeapon::MeleeAnim& a : InSlot(0)->MeleeAnimations) EXPECT_FALSE(a.DamageTrigger.Get()->IsArmed());
}

// Holding fire, the body plays a strike of the set of the weapon in hand, and that strike
// arms the weapon's trigger: swings with the bat, punches and kicks with the fists.
TEST_F(MeleeWeaponsTest, HoldingFireSwingsTheWeaponInHand) {
    Spawn();
    engine::Animator* an = player->GetComponent<Game::Character::AnimationController>()->MainAnimator.Get();
    ASSERT_NE(an, nullptr);
    for (int slot : {1, 0}) {
        SCOPED_TRACE(slot);
        ReleaseAll();
        Frames(60);
        Holder()->ChooseSlot(slot);
        MeleeWeapon* weapon = InSlot(slot);
        const int32_t set = slot == 1 ? Content::CombatClips::kTwoHandedSet : Content::CombatClips::kFistsSet;
        Slot(InputType::Fire, InputValue(true));
        bool played = false, foreign = false, armed = false;
        for (int i = 0; i < 80; ++i) {
            Frames(1);
            const engine::AnimatorStateInfo state = an->GetCurrentAnimatorStateInfo(0);
            for (const Content::MeleeStrike& s : Content::CombatClips::MeleeStrikes())
                if (state.IsName(s.name)) (s.set == set ? played : foreign) = true;
            for (const MeleeWeapon::MeleeAnim& a : weapon->MeleeAnimations) armed = armed || a.DamageTrigger.Get()->IsArmed();
        }
        EXPECT_TRUE(played);
        EXPECT_FALSE(foreign);
        EXPECT_TRUE(armed);
    }
}

}  // namespace

