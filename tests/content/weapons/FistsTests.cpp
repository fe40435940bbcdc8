// The player's fists: a strike entry per punch and kick clip, armed on the limb that lands it.
#include <gtest/gtest.h>

#include "content/animation/CombatClips.h"
#include "content/animation/HumanoidSkeleton.h"
#include "content/weapons/MeleeWeapons.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/combat/MeleeWeapon.h"
#include "game/combat/WeaponController.h"
#include "tests/game/player/PlayerFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Game::Weapons::MeleeAttackState;
using Game::Weapons::MeleeDamageTrigger;
using Game::Weapons::MeleeWeapon;

// Counts the calls and ignores every argument, so a test can tell one hit from repeated hits but
// not how strong they were or where they landed.
class Target : public Game::Character::HitEntity {
public:
    int hits = 0;
    void OnHit(Game::Character::DamageType, HitEntity*, float, const Vector3&, const Vector3&, float) override {
        ++hits;
    }
};

class FistsTest : public playertest::PlayerTest {
protected:
    // Reads slot 0 through a dynamic_cast, which gives null when the slot is empty or holds
    // another kind of weapon. Call it after Spawn() and assert the result before using it.
    MeleeWeapon* Fists() {
        auto* holder = player->GetComponent<Game::Weapons::WeaponController>();
        return dynamic_cast<MeleeWeapon*>(holder->WeaponSet.Slots[0].WeaponInstance.Get());
    }
};

TEST_F(FistsTest, EveryBareStrikeHasItsClipsLengthAndLimb) {
    Spawn();
    MeleeWeapon* fists = Fists();
    ASSERT_NE(fists, nullptr);
    EXPECT_EQ(player->GetComponent<Game::Weapons::WeaponController>()->CurrentWeapon(), fists);
    // Counts only the unarmed strikes, while the loop walks the whole strike table. The entries
    // must therefore keep the table's order with the armed strikes left out.
    size_t i = 0;
    for (const Content::MeleeStrike& strike : Content::CombatClips::MeleeStrikes()) {
        if (!strike.unarmed) continue;
        SCOPED_TRACE(std::string(strike.name));
        // Has to be an ASSERT, as the next line would index past the end if the fists had too few
        // entries.
        ASSERT_LT(i, fists->MeleeAnimations.size());
        const MeleeWeapon::MeleeAnim& entry = fists->MeleeAnimations[i];
        EXPECT_EQ(int32_t(entry.AnimationState), strike.value);
        EXPECT_FLOAT_EQ(fists->animationsLength[i], strike.length);
        const MeleeDamageTrigger* trigger = entry.DamageTrigger.Get();
        ASSERT_NE(trigger, nullptr);
        EXPECT_EQ(trigger->GetTransform()->Parent()->GetGameObject()->Name(),
                  Content::HumanoidSkeleton::Name(strike.limb));
        EXPECT_FALSE(trigger->IsArmed());
        EXPECT_EQ(trigger->owner.Get(), player);
        ++i;
    }
    // The loop proves that each unarmed strike has an entry; this equality also rules out surplus
    // entries. The check after it fails if the table had no unarmed strikes, when the loop would
    // have tested nothing.
    EXPECT_EQ(i, fists->MeleeAnimations.size());
    EXPECT_GT(i, 0u);
}

// The hand trigger follows the animated bone; switched on around a body already there, it
// reports the body once and the holder turns that into one hit.
TEST_F(FistsTest, APunchArmedAroundABodyHitsItOnce) {
    Spawn();
    MeleeWeapon* fists = Fists();
    ASSERT_NE(fists, nullptr);
    const MeleeDamageTrigger* hand = nullptr;
    for (const MeleeWeapon::MeleeAnim& a : fists->MeleeAnimations)
        if (a.AnimationState == MeleeAttackState::PunchRight1) hand = a.DamageTrigger.Get();
    ASSERT_NE(hand, nullptr);
    GameObject* go = GameObject::Create("Target");
    go->GetTransform()->SetPosition(hand->GetTransform()->Position());
    auto* target = go->AddComponent<Target>();
    go->AddComponent<engine::SphereCollider>()->SetRadius(0.6f);
    auto* rb = go->AddComponent<engine::Rigidbody>();
    // Kinematic and without gravity, the body stays where it was placed instead of dropping away
    // from the hand before the punch.
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    // The overlap already exists while the trigger is off, and must not count. The hit seen later
    // can then only come from the attack.
    Frames(5);
    EXPECT_EQ(target->hits, 0);
    player->GetComponent<Game::Weapons::WeaponController>()->MeleeWeaponAttack(int32_t(MeleeAttackState::PunchRight1));
    Frames(50);
    EXPECT_EQ(target->hits, 1);
    EXPECT_FALSE(hand->IsArmed());
}

}  // namespace
