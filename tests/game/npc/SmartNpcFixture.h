/*
 * Builds the cast for combat NPC tests: targets, a player, weapon kits and whole NPCs, placed in
 * the world of the human body fixture. A test makes a kit first if it wants weapons and passes it
 * to the NPC builder, which assembles the root, lists a quiet and a combat brain template on it,
 * and switches to the combat one. The builder returns plain pointers to the parts in use, so a
 * test can drive and read them directly. Two counters number the kits and brains, because pools
 * tell templates apart by name.
 */
#pragma once
// A street with the pool, the player manager and a faction table, and combat NPCs built
// part by part: a root with its damage model, a combat brain with its weapon hand (and, when
// asked, its body motion on the "SmartHumanoid" animator), a quiet brain to go back to, and
// a weapon kit of a pistol and a bat.
#include <array>
#include <string>
#include <vector>

#include "content/animation/HumanoidClips.h"
#include "engine/animation/Animator.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/combat/AnimatorBehaviours.h"
#include "game/combat/MeleeWeapon.h"
#include "game/combat/RangedWeapon.h"
#include "game/npc/BaseStatusNPC.h"
#include "game/npc/FactionsManager.h"
#include "game/npc/ForceGetOutReset.h"
#include "game/npc/NPCMeleeHitAssistant.h"
#include "game/npc/SmartHumanoidAnimationController.h"
#include "game/npc/SmartHumanoidController.h"
#include "game/npc/SmartHumanoidWeaponController.h"
#include "game/npc/SpecificNPCLinks.h"
#include "game/npc/TalkingObject.h"
#include "game/npc/WeaponForSmartHumanoidNPC.h"
#include "tests/game/player/HumanBodyFixture.h"

namespace npctest {

using engine::GameObject;
using engine::Vector3;
using Game::Character::HitEntity;
using Game::GlobalComponent::Faction;
using Game::GlobalComponent::Relations;
using Game::NPC::ActionState;
using Game::NPC::ActionType;
using Game::NPC::BaseNPC;
using Game::NPC::BaseStatusNPC;
using Game::NPC::NPCControllerType;
using Game::NPC::SmartHumanoidAnimationController;
using Game::NPC::SmartHumanoidController;
using Game::NPC::SmartHumanoidWeaponController;
using Game::NPC::TalkingObject;
using Game::NPC::WeaponForSmartHumanoidNPC;
using Game::Weapons::MeleeWeapon;
using Game::Weapons::RangedWeapon;

// The everyday brain the combat one hands back to.
class QuietBrain : public Game::NPC::BaseControllerNPC {
public:
    NPCControllerType GetControllerType() const override { return NPCControllerType::Simple; }
};

// Counts what the NPC says (without allocating: frames are counted too).
class CountingVoice : public TalkingObject {
public:
    // Replaces the base method without calling it, so no clip, chance or silence applies and each
    // request counts, even two in the same frame.
    void TalkPhraseOfType(PhraseType type) override { ++said[size_t(type)]; }
    int Count(PhraseType type) const { return said[size_t(type)]; }
    // Indexed by the number of the phrase kind, so only 0 to 3 fit; a larger one would write past
    // the end.
    std::array<int, 4> said{};
};

// The parts of one NPC, borrowed and not owned. MakeNpc fills it once, so a later change of
// controller does not update smart, weapons or motion.
struct Npc {
    GameObject* root = nullptr;
    BaseNPC* npc = nullptr;
    BaseStatusNPC* status = nullptr;
    SmartHumanoidController* smart = nullptr;
    SmartHumanoidWeaponController* weapons = nullptr;
    SmartHumanoidAnimationController* motion = nullptr;
    CountingVoice* voice = nullptr;
    // Stays null unless the NPC was made with animated set.
    engine::Animator* animator = nullptr;
};

class SmartNpcTest : public bodytest::HumanBodyTest {
protected:
    void SetUp() override {
        bodytest::HumanBodyTest::SetUp();
        GameObject* f = GameObject::Create("FactionsManager");
        // Inactive while the tables are filled, so that whatever the manager does on activation
        // finds them complete.
        f->SetActive(false);
        auto* factions = f->AddComponent<Game::GlobalComponent::FactionsManager>();
        factions->NpcRelationsList = {{Faction::Gang, Faction::Police, Relations::Hostile},
                                      {Faction::Civilian, Faction::Police, Relations::Friendly}};
        factions->PlayerDefaultRelations = {{Faction::Gang, -10.0f}};
        f->SetActive(true);
    }

    // A plain combatant standing at the point, with a body to measure ranges to.
    HitEntity* Person(const char* name, Faction faction, const Vector3& at) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(at);
        go->SetLayer(Game::GameLayers::Character);
        auto* e = go->AddComponent<HitEntity>();
        e->Faction = faction;
        e->Health.Setup(100, 100);
        return e;
    }
    // The one the game treats as the player.
    HitEntity* ThePlayer(const Vector3& at) {
        HitEntity* p = Person("Player", Faction::Player, at);
        manager->Player = p;
        return p;
    }

    // A kit template (kept out of play) with a pistol and a bat in the right hand's holder.
    WeaponForSmartHumanoidNPC* Kit(int32_t pistolReserve = 30, bool withBat = true, bool withPistol = true) {
        // Pools go by name: each kit its own.
        GameObject* kitGo = GameObject::Create("Kit" + std::to_string(++kits));
        auto* kit = kitGo->AddComponent<WeaponForSmartHumanoidNPC>();
        GameObject* right = GameObject::Create("RightHolder");
        right->GetTransform()->SetParent(kitGo->GetTransform(), false);
        right->GetTransform()->SetLocalPosition(Vector3(0.05f, 0, 0));
        GameObject* left = GameObject::Create("LeftHolder");
        left->GetTransform()->SetParent(kitGo->GetTransform(), false);
        kit->RightHandWeaponPlaceholder = right;
        kit->LeftHandWeaponPlaceholder = left;
        if (withPistol) {
            GameObject* gun = GameObject::Create("Pistol");
            gun->GetTransform()->SetParent(right->GetTransform(), false);
            auto* pistol = gun->AddComponent<RangedWeapon>();
            pistol->Name = "Pistol";
            pistol->Type = Game::Weapons::WeaponTypes::Pistol;
            pistol->RangedWeaponType = Game::Weapons::RangedWeaponType::Pistol;
            pistol->AmmoType = Game::Weapons::AmmoTypes::手枪子弹;
            pistol->AmmoCartridgeCapacity = 8;
            // The default 30 in reserve at 8 to a cartridge makes three full cartridges and 6
            // rounds over; a smaller reserve lets the pistol run dry sooner.
            pistol->AmmoOutOfCartridgeCount = pistolReserve;
            pistol->AttackDelay = 0.3f;
            pistol->Damage = 10;
            pistol->RangedFireDistanceNPC = 15;
        }
        if (withBat) {
            GameObject* batGo = GameObject::Create("Bat");
            batGo->GetTransform()->SetParent(right->GetTransform(), false);
            auto* bat = batGo->AddComponent<MeleeWeapon>();
            bat->Name = "Bat";
            bat->Type = Game::Weapons::WeaponTypes::Melee;
            bat->MeleeType = Game::Weapons::MeleeWeaponType::DoubleHand;
            bat->AttackDelay = 0.5f;
            bat->Damage = 20;
            MeleeWeapon::MeleeAnim strike;
            strike.AnimationState = Game::Weapons::MeleeAttackState::DoubleArmHit1;
            strike.AnimationLength = 0.6f;
            bat->MeleeAnimations.push_back(strike);
        }
        // Switched off last, with the weapons already below it, so the whole template leaves play
        // at once.
        kitGo->SetActive(false);
        return kit;
    }

    // An NPC standing at the point under its combat brain.
    Npc MakeNpc(const Vector3& at, Faction faction, ActionType temper, WeaponForSmartHumanoidNPC* kit = nullptr,
                bool animated = false) {
        Npc n;
        n.root = GameObject::Create("Npc");
        n.root->SetLayer(Game::GameLayers::Character);
        n.root->GetTransform()->SetPosition(at);
        n.npc = n.root->AddComponent<BaseNPC>();
        n.status = n.root->AddComponent<BaseStatusNPC>();
        n.status->Faction = faction;
        n.status->Health.Setup(100, 100);
        n.status->Initialization(true);
        n.npc->StatusNpc = n.status;
        n.voice = n.root->AddComponent<CountingVoice>();
        n.npc->NPCPhrases = n.voice;
        auto* links = n.root->AddComponent<Game::NPC::SpecificNPCLinks>();
        n.npc->SpecificNpcLinks = links;
        links->SmartActionType = temper;
        links->UsingWeapons = kit;
        for (const char* hand : {"RightHand", "LeftHand"}) {
            GameObject* h = GameObject::Create(hand);
            h->GetTransform()->SetParent(n.root->GetTransform(), false);
            // Both hands hang at the same point, one unit above the root; only the name decides
            // which link each one fills.
            h->GetTransform()->SetLocalPosition(Vector3(0, 1, 0));
            (std::string(hand) == "RightHand" ? links->RightHand : links->LeftHand) = h;
        }
        if (animated) {
            // Clips and state behaviours are registered before SetController asks for the
            // controller by name.
            Content::HumanoidClips::Register();
            Game::Weapons::AnimatorBehaviours::Register();
            auto* capsule = n.root->AddComponent<engine::CapsuleCollider>();
            capsule->SetHeight(1.8f);
            capsule->SetRadius(0.3f);
            // Half the 1.8 height, so the capsule runs from 0 to 1.8 above the root and the NPC's
            // position is at its feet.
            capsule->SetCenter(Vector3(0, 0.9f, 0));
            auto* body = n.root->AddComponent<engine::Rigidbody>();
            body->SetFreezeRotation(true);
            n.npc->NPCRigidbody = body;
            n.animator = n.root->AddComponent<engine::Animator>();
            EXPECT_TRUE(n.animator->SetController("Controllers/SmartHumanoid"));
            n.npc->NPCAnimator = n.animator;
        }
        // Brain templates kept out of play; pools go by name, so each NPC has its own.
        const std::string id = std::to_string(++brains);
        GameObject* quiet = GameObject::Create("Quiet" + id);
        // Switched off before the brain component is added, so the template does not run as a
        // brain itself.
        quiet->SetActive(false);
        n.npc->Controllers.push_back({NPCControllerType::Simple, quiet->AddComponent<QuietBrain>()});
        GameObject* brain = GameObject::Create("Smart" + id);
        brain->SetActive(false);
        auto* smart = brain->AddComponent<SmartHumanoidController>();
        smart->WeaponController = brain->AddComponent<SmartHumanoidWeaponController>();
        if (animated) {
            auto* motion = brain->AddComponent<SmartHumanoidAnimationController>();
            // A mask with a single bit set: layer 3, say, would give 8. Only terrain counts as
            // ground, not the character layer the NPC itself is on.
            motion->GroundLayerMask = 1 << Game::GameLayers::Terrain;
            smart->AnimationController = motion;
        }
        n.npc->Controllers.push_back({NPCControllerType::Smart, smart});
        // The Smart entry has to be in the list before this switch asks for it.
        n.npc->ChangeController(NPCControllerType::Smart);
        // The brain in use is read back from the NPC, not taken from the template above, which
        // stays inactive.
        n.smart = dynamic_cast<SmartHumanoidController*>(n.npc->CurrentController());
        // Only records the failure, since GoogleTest's fatal assertions need a function that
        // returns void. Hence the null check below; without a brain, weapons and motion stay null.
        EXPECT_NE(n.smart, nullptr);
        if (n.smart) {
            n.weapons = n.smart->WeaponController.Get();
            n.motion = n.smart->AnimationController.Get();
        }
        return n;
    }

    // GoogleTest makes a new fixture for each test, so the numbering starts over; the increment
    // comes first, so the first kit is Kit1.
    int kits = 0;
    int brains = 0;

    // Physics steps of 0.02 s, one per frame.
    void Steps(int n) {
        // Fifty steps make one second of game time; a count of zero or less does nothing.
        for (int i = 0; i < n; ++i) engine_->Step(0.02);
    }
};

}  // namespace npctest
