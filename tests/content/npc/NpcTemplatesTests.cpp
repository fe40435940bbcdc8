// The NPC templates of every group: what their brains, damage model and voice reach for, and
// a copy taken from the pool walking under its quiet brain, fighting under its combat brain
// and falling as a ragdoll in its own look.
#include <string>

#include <gtest/gtest.h>

#include "content/npc/FactionsContent.h"
#include "content/npc/NpcLooks.h"
#include "content/npc/NpcTemplates.h"
#include "engine/animation/Animator.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/object/Objects.h"
#include "game/npc/BodyPartDamageReciever.h"
#include "game/npc/HumanoidNPC.h"
#include "game/npc/HumanoidStatusNPC.h"
#include "game/npc/RagdollMark.h"
#include "game/npc/SimpleHumanoidController.h"
#include "game/npc/SmartHumanoidController.h"
#include "game/npc/SmartHumanoidWeaponController.h"
#include "game/npc/SpecificNPCLinks.h"
#include "game/npc/TalkingObject.h"
#include "game/npc/WeaponForSmartHumanoidNPC.h"
#include "game/combat/MeleeWeapon.h"
#include "game/combat/RangedWeapon.h"
#include "tests/game/player/HumanBodyFixture.h"

namespace {

using Content::NpcGroup;
using Content::NpcTemplates;
using engine::Vector3;
using Game::Character::Human;
using Game::GlobalComponent::Faction;
using Game::NPC::ActionType;
using Game::NPC::HumanoidNPC;
using Game::NPC::HumanoidStatusNPC;
using Game::NPC::NPCControllerType;

// Checks the NPC templates in two ways. The first test registers them and inspects each one at
// rest, following its links from the NPC to its damage model, hit zones, weapons and voice, and
// then the two shared brains. The second takes one gang copy from the pool and leads it through
// its life: it walks, is hit, fights, is killed and leaves a ragdoll. Those stages build on each
// other, so their order matters, and frames are run where the NPC needs time to act.
class NpcTemplatesTest : public bodytest::HumanBodyTest {};

TEST_F(NpcTemplatesTest, EveryTemplateCarriesWhatItsBrainsDamageModelAndVoiceNeed) {
    NpcTemplates::RegisterTemplates();
    struct Group {
        NpcGroup group;
        Faction faction;
        bool armed;  // a bat and a pistol, or fists
        // With both flags false the group has fists alone.
        bool pistolOnly;
    };
    const Group groups[] = {{NpcGroup::Civilian, Faction::Civilian, false, false},
                            {NpcGroup::Gang, Faction::Gang, true, false},
                            {NpcGroup::Police, Faction::Police, false, true}};
    for (const Group& g : groups) {
        const auto& names = NpcTemplates::Names(g.group);
        // Names and looks run side by side: the same index is used in both lists below, so their
        // lengths must agree.
        ASSERT_EQ(names.size(), Content::NpcLooks::Looks(g.group).size());
        // Gathered over all names of a group and judged after the loop, since no single template
        // can show both tempers.
        bool coward = false, neutral = false;
        for (size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i]);
            engine::GameObject* root = engine::Templates::Get(names[i]).Get();
            ASSERT_NE(root, nullptr);
            auto* npc = root->GetComponent<HumanoidNPC>();
            ASSERT_NE(npc, nullptr);
            // The link is held as a more general type, so the cast also proves that the damage
            // model is of the humanoid kind.
            auto* status = dynamic_cast<HumanoidStatusNPC*>(npc->StatusNpc.Get());
            ASSERT_NE(status, nullptr);
            EXPECT_EQ(status->Faction, g.faction);
            EXPECT_EQ(status->Ragdoll.Get(), Content::NpcLooks::Ragdoll(Content::NpcLooks::Looks(g.group)[i]).Get())
                << "falls in its own look";
            EXPECT_NE(status->RagdollWakeUper.Get(), nullptr);
            EXPECT_GT(status->RagdollDestroyTime, 0);
            EXPECT_NE(status->WaterSensor.Get(), nullptr);
            // The NPC and its damage model must share one sensor, not hold one each.
            EXPECT_EQ(npc->WaterSensor.Get(), status->WaterSensor.Get());
            EXPECT_EQ(root->Layer(), Game::GameLayers::Character);
            EXPECT_EQ(npc->RootModel.Get(), root);
            ASSERT_NE(npc->NPCAnimator.Get(), nullptr);
            // The body is moved by its clips, so without root motion it would step on the spot.
            EXPECT_TRUE(npc->NPCAnimator.Get()->ApplyRootMotion());
            EXPECT_NE(npc->NPCRigidbody.Get(), nullptr);
            // Hit zones pass their hits on to the damage model.
            const auto parts = root->GetComponentsInChildren<Game::NPC::BodyPartDamageReciever>(true);
            EXPECT_GE(parts.size(), 10u);
            // A hit zone has to point at the damage model of its own template; a link to another's
            // would hurt the wrong NPC.
            for (const auto* part : parts) EXPECT_EQ(part->RerouteEntity.Get(), status);
            const auto* links = npc->SpecificNpcLinks.Get();
            ASSERT_NE(links, nullptr);
            EXPECT_TRUE(links->Hips.Get() && links->Head.Get() && links->LeftHand.Get() && links->RightHand.Get());
            // One collider is listed for each hit zone.
            EXPECT_EQ(links->ModelColliders.size(), parts.size());
            // Or-ing keeps the flag set once any template of the group has shown this temper.
            coward |= links->SmartActionType == ActionType::Coward;
            neutral |= links->SmartActionType == ActionType::Neutral;
            if (g.group != NpcGroup::Civilian) {
                EXPECT_EQ(links->SmartActionType, ActionType::Agressive);
            }
            // The kit: fists, a bat and a pistol, or a pistol.
            const auto* kit = links->UsingWeapons.Get();
            ASSERT_NE(kit, nullptr);
            EXPECT_TRUE(kit->RightHandWeaponPlaceholder.Get() && kit->LeftHandWeaponPlaceholder.Get());
            const auto ranged = kit->GetComponentsInChildren<Game::Weapons::RangedWeapon>(true);
            const auto melee = kit->GetComponentsInChildren<Game::Weapons::MeleeWeapon>(true);
            // The condition covers both flags before the choice is made: gang and police get one
            // ranged weapon, civilians none.
            EXPECT_EQ(ranged.size(), g.armed || g.pistolOnly ? 1u : 0u);
            // Fists count as a melee weapon, so civilians have one as well as the gang with its
            // bat; only the police have none.
            EXPECT_EQ(melee.size(), g.pistolOnly ? 0u : 1u);
            for (const auto* m : melee) EXPECT_FALSE(m->MeleeAnimations.empty());
            // A voice for every phrase kind.
            const auto* voice = npc->NPCPhrases.Get();
            ASSERT_NE(voice, nullptr);
            EXPECT_EQ(voice->Phrases.size(), 4u);
            for (const auto& phrase : voice->Phrases) EXPECT_FALSE(phrase.Clips.empty());
            // The two brains.
            EXPECT_EQ(npc->QuietControllerType, NPCControllerType::Simple);
            // One entry for the quiet brain and one for the combat brain.
            ASSERT_EQ(npc->Controllers.size(), 2u);
        }
        // Only the civilians have to be mixed; gang and police were held to the aggressive kind
        // above.
        if (g.group == NpcGroup::Civilian) {
            EXPECT_TRUE(coward && neutral) << "cowards and neutral ones";
        }
    }
    auto* walker = engine::Templates::Get(NpcTemplates::kWalkerBrain)
                       .Get()
                       ->GetComponent<Game::NPC::SimpleHumanoidController>();
    ASSERT_NE(walker, nullptr);
    EXPECT_NE(walker->ObstacleSensor.Get(), nullptr);
    ASSERT_NE(walker->AnimatorWithController.Get(), nullptr);
    // This animator only carries the controller that the body's own animator takes over, so it
    // must not run by itself.
    EXPECT_FALSE(walker->AnimatorWithController.Get()->Enabled());
    auto* smart = engine::Templates::Get(NpcTemplates::kSmartBrain)
                      .Get()
                      ->GetComponent<Game::NPC::SmartHumanoidController>();
    ASSERT_NE(smart, nullptr);
    EXPECT_TRUE(smart->AnimationController.Get() && smart->WeaponController.Get() && smart->AutoAimTrigger.Get() &&
                smart->RedMarker.Get() && smart->NavMeshAgent.Get());
    // With position updates off, the agent does not drag the body along its path, which would
    // fight with the movement from the clips.
    EXPECT_FALSE(smart->NavMeshAgent.Get()->UpdatePosition()) << "the agent only steers";
    EXPECT_FALSE(smart->RedMarker.Get()->ActiveSelf());
    // An empty mask would match no layer at all.
    EXPECT_NE(smart->CollisionTriggerMask, 0);
}

TEST_F(NpcTemplatesTest, ACopyWalksUnderItsQuietBrainFightsWhenHitAndFallsAsItsRagdoll) {
    Content::AddFactionsManager(nullptr, nullptr);
    // The player stands at z = -6, behind the NPC at the origin, whose goal lies at z = 20, so the
    // walk leads away from the player.
    Human* player = Place(Vector3(0, 0.05f, -6), true);
    Frames(2);
    NpcTemplates::WarmPools();
    HumanoidNPC* npc = NpcTemplates::Spawn(NpcTemplates::Names(NpcGroup::Gang)[0], Vector3(0, 0.05f, 0),
                                           engine::Quaternion::Identity());
    ASSERT_NE(npc, nullptr);
    // A fresh copy must already have its quiet brain, with no frame run since it was spawned.
    auto* walker = dynamic_cast<Game::NPC::SimpleHumanoidController*>(npc->CurrentController());
    ASSERT_NE(walker, nullptr);
    walker->SetMovePoint(Vector3(0, 0, 20));
    Frames(120);
    // Only a small part of the 20 units is asked for: the check is that the NPC moves, not how
    // fast.
    EXPECT_GT(npc->GetTransform()->Position().z, 1.0f) << "it walked by its clip";

    auto* status = dynamic_cast<HumanoidStatusNPC*>(npc->StatusNpc.Get());
    // A hit of 10 is meant to wake the NPC, not to kill it, as the checks below need it alive. The
    // player is passed as the one who struck and is later expected as its target.
    status->OnHit(Game::Character::DamageType::Bullet, player, 10, npc->GetTransform()->Position(), Vector3::Forward());
    // Read again after the hit, since the brain has been swapped; no frame runs in between, so the
    // swap must happen within the hit itself.
    auto* smart = dynamic_cast<Game::NPC::SmartHumanoidController*>(npc->CurrentController());
    ASSERT_NE(smart, nullptr) << "the hit wakes the combat brain";
    EXPECT_EQ(npc->NPCAnimator.Get()->Controller(), smart->AnimatorWithController.Get()->Controller())
        << "the body runs the combat machine";
    ASSERT_NE(smart->WeaponController.Get()->CurrentWeapon(), nullptr) << "its kit in hand";
    // The brain gets 60 frames to settle on its target and show the marker.
    Frames(60);
    EXPECT_EQ(smart->EnemyTarget(), player);
    EXPECT_TRUE(smart->RedMarker.Get()->ActiveInHierarchy()) << "marked while it fights";

    // Dying with the pistol in hand where no ammunition pickup exists: the death goes on.
    status->OnHit(Game::Character::DamageType::Bullet, player, 1000, npc->GetTransform()->Position(), Vector3::Forward());
    // Checked without running a frame: the death and the return to the pool are both done when the
    // hit returns.
    EXPECT_TRUE(status->Dead);
    EXPECT_FALSE(npc->GetGameObject()->ActiveInHierarchy()) << "back in its pool";
    int ragdolls = 0;
    // Only active marks count, which leaves out copies waiting in the pool, and the root's prefab
    // must be the ragdoll of this very look. A body fallen in another look would not be counted.
    for (auto* mark : engine_->FindObjectsOfType<Game::NPC::RagdollMark>())
        if (mark->GetGameObject()->ActiveInHierarchy() &&
            Game::GlobalComponent::PoolManager::Existing()->PrefabOf(mark->GetTransform()->Root()->GetGameObject()) ==
                Content::NpcLooks::Ragdoll(Content::NpcLooks::Looks(NpcGroup::Gang)[0]).Get())
            ++ragdolls;
    // Exactly one: none would mean that the death broke off before the ragdoll, two that it ran
    // twice.
    EXPECT_EQ(ragdolls, 1);
}

}  // namespace
