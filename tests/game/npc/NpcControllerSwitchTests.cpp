// An NPC's brains: the quiet one it is taken with, switches that keep a running brain of the
// same kind and send the old copy back to its pool, a missing link that keeps the running
// brain, alarms that friends cannot raise, and the once-a-second check of the active world.
#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "game/core/SectorManager.h"
#include "game/npc/FactionsManager.h"
#include "tests/game/npc/NpcBodyFixture.h"

namespace npcbodytest {
namespace {

using Game::GlobalComponent::FactionsManager;
using Game::GlobalComponent::NpcRelations;
using Game::GlobalComponent::Relations;
using Game::NPC::BaseControllerNPC;

TEST_F(NpcBodyTest, SwitchesKeepARunningBrainAndPoolTheOldOne) {
    HumanoidNPC* npc = Take(Vector3(3, 0, 4));
    ASSERT_NE(npc, nullptr);
    SimpleHumanoidController* walker = Walker(npc);
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(npc->CurrentControllerType(), NPCControllerType::Simple);
    EXPECT_TRUE(walker->IsInited());
    EXPECT_EQ(walker->CurrentControlledNpc.Get(), npc);
    EXPECT_TRUE(walker->GetTransform()->IsChildOf(npc->GetTransform()));
    ASSERT_NE(walker->AnimatorWithController.Get()->Controller(), nullptr);
    EXPECT_EQ(npc->NPCAnimator.Get()->Controller(), walker->AnimatorWithController.Get()->Controller());
    EXPECT_TRUE(npc->NPCPhrases.Get()->IsGreetingAvaible());
    const int32_t walkersVacant = Vacant(kWalkerBrain);

    // The same kind again: the running brain, not started anew (a start resets the move point).
    walker->SetMovePoint(Vector3(10, 0, 10));
    BaseControllerNPC* same = nullptr;
    npc->ChangeController(NPCControllerType::Simple, same);
    EXPECT_EQ(same, walker);
    EXPECT_EQ(walker->MovePoint, Vector3(10, 0, 10));

    // A smash means nothing to a quiet brain.
    npc->Smash();
    EXPECT_EQ(npc->CurrentController(), walker);

    BaseControllerNPC* smart = nullptr;
    npc->ChangeController(NPCControllerType::Smart, smart);
    ASSERT_NE(dynamic_cast<SmartHumanoidController*>(smart), nullptr);
    EXPECT_EQ(npc->CurrentController(), smart);
    EXPECT_EQ(npc->CurrentControllerType(), NPCControllerType::Smart);
    EXPECT_TRUE(smart->IsInited());
    EXPECT_EQ(npc->NPCAnimator.Get()->Controller(), smart->AnimatorWithController.Get()->Controller());
    EXPECT_FALSE(npc->NPCPhrases.Get()->IsGreetingAvaible());
    // The old copy is stopped and back in its pool.
    EXPECT_FALSE(walker->IsInited());
    EXPECT_EQ(walker->CurrentControlledNpc.Get(), nullptr);
    EXPECT_FALSE(walker->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(walker->GetTransform()->IsChildOf(npc->GetTransform()));
    EXPECT_EQ(Vacant(kWalkerBrain), walkersVacant + 1);

    // Back to the quiet kind: a fresh start from where the NPC stands.
    npc->ChangeController(NPCControllerType::Simple);
    SimpleHumanoidController* again = Walker(npc);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsInited());
    EXPECT_EQ(again->MovePoint, Vector3(3, 0, 4));
    EXPECT_FALSE(smart->IsInited());

    // Switching back and forth takes the same pooled copies: no copy is made.
    const int32_t copies = pool->TotalItemsCount;
    for (int i = 0; i < 10; ++i) npc->ChangeController(i % 2 ? NPCControllerType::Simple : NPCControllerType::Smart);
    EXPECT_EQ(pool->TotalItemsCount, copies);
    again = Walker(npc);
    ASSERT_NE(again, nullptr);

    // Back to the pool: the brain goes to its own pool, the quest's hold ends.
    npc->TaskNPC = true;
    ASSERT_TRUE(pool->ReturnToPool(npc));
    EXPECT_EQ(npc->CurrentController(), nullptr);
    EXPECT_EQ(npc->CurrentControllerType(), NPCControllerType::None);
    EXPECT_FALSE(again->IsInited());
    EXPECT_FALSE(npc->TaskNPC);
    EXPECT_EQ(Vacant(kWalkerBrain), walkersVacant + 1);
}

TEST_F(NpcBodyTest, AKindWithoutALinkIsLoggedAndTheRunningBrainKept) {
    struct Case {
        const char* name;
        NPCControllerType kind;
        bool dropTemplates;  // the links are there, their templates gone
        const char* message;
    };
    const Case cases[] = {
        {"no link", NPCControllerType::Pedestrian, false,
         "Controller type 'Pedestrian' for NPC 'Npc(Clone)' not assigned!"},
        {"a link without a template", NPCControllerType::Smart, true,
         "Controller type 'Smart' for NPC 'Npc(Clone)' not assigned!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HumanoidNPC* npc = Take();
        ASSERT_NE(npc, nullptr);
        SimpleHumanoidController* walker = Walker(npc);
        if (c.dropTemplates)
            for (auto& link : npc->Controllers) link.Controller.Reset();
        engine::LogCapture log;
        BaseControllerNPC* controller = nullptr;
        EXPECT_NO_THROW(npc->ChangeController(c.kind, controller));
        EXPECT_EQ(log.Count(engine::LogType::Error, c.message), 1);
        EXPECT_EQ(controller, walker);
        EXPECT_EQ(npc->CurrentController(), walker);
        EXPECT_EQ(npc->CurrentControllerType(), NPCControllerType::Simple);
        EXPECT_TRUE(walker->IsInited());
    }
}

TEST_F(NpcBodyTest, AnAlarmSwitchesToCombatUnlessTheDisturberIsAFriend) {
    auto* factions = GameObject::Create("FactionsManager")->AddComponent<FactionsManager>();
    factions->NpcRelationsList = {
        NpcRelations{Faction::Civilian, Faction::Police, Relations::Friendly},
        NpcRelations{Faction::Civilian, Faction::Gang, Relations::Hostile},
    };
    struct Case {
        Faction disturber;
        NPCControllerType after;
    };
    const Case cases[] = {
        {Faction::Police, NPCControllerType::Simple},
        {Faction::Civilian, NPCControllerType::Simple},
        {Faction::Gang, NPCControllerType::Smart},
        {Faction::NoneFaction, NPCControllerType::Smart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.disturber));
        HumanoidNPC* npc = Take();
        ASSERT_NE(npc, nullptr);
        SimpleHumanoidController* walker = Walker(npc);
        HitEntity* disturber = Make("Disturber", c.disturber);
        npc->StatusNpc.Get()->OnStatusAlarm(disturber);
        EXPECT_EQ(npc->CurrentControllerType(), c.after);
        if (c.after == NPCControllerType::Simple) {
            EXPECT_EQ(npc->CurrentController(), walker);
        } else {
            EXPECT_NE(dynamic_cast<SmartHumanoidController*>(npc->CurrentController()), nullptr);
        }
        pool->ReturnToPool(npc);
    }
}

TEST_F(NpcBodyTest, AHitWalkerFightsWithItsCombatBrain) {
    HumanoidNPC* npc = Take();
    ASSERT_NE(npc, nullptr);
    SimpleHumanoidController* walker = Walker(npc);
    HitEntity* attacker = Make("Attacker", Faction::Gang);
    npc->StatusNpc.Get()->OnHit(DamageType::MeleeHit, attacker, 5, Vector3::Zero(), Vector3::Forward());
    EXPECT_EQ(npc->CurrentControllerType(), NPCControllerType::Smart);
    EXPECT_NE(dynamic_cast<SmartHumanoidController*>(npc->CurrentController()), nullptr);
    EXPECT_FALSE(walker->IsInited());
    // The stopped walker no longer listens: a second hit leaves the combat brain running.
    BaseControllerNPC* fighting = npc->CurrentController();
    npc->StatusNpc.Get()->OnHit(DamageType::MeleeHit, attacker, 5, Vector3::Zero(), Vector3::Forward());
    EXPECT_EQ(npc->CurrentController(), fighting);
}

// Sectors of 100 m around the origin, the player at the origin: the 3 by 3 block around it
// is active. Every frame is one physics step of 0.02 s.
class NpcSectorTest : public NpcBodyTest {
protected:
    void SetUp() override {
        NpcBodyTest::SetUp();
        GameObject* player = GameObject::Create("Player");
        player->SetTag(std::string(Game::GameTags::Player));
        player->GetTransform()->SetPosition(Vector3(0, 1.5f, 0));
        GameObject::Create("SectorManager")->AddComponent<Game::GlobalComponent::SectorManager>();
        FixedSteps(1);
    }
    static bool InPlay(HumanoidNPC* npc) { return npc->GetGameObject()->ActiveSelf(); }
};

TEST_F(NpcSectorTest, AnNpcOutOfTheActiveWorldGoesBackUnlessAQuestHoldsIt) {
    struct Case {
        const char* name;
        Vector3 at;
        bool task;
        bool inPlayAfter;
    };
    const Case cases[] = {
        {"near the player", Vector3(20, 0, 20), false, true},
        {"far away", Vector3(420, 0, 420), false, false},
        {"far away, held by a quest", Vector3(420, 0, 420), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HumanoidNPC* npc = Take(c.at);
        ASSERT_NE(npc, nullptr);
        npc->TaskNPC = c.task;
        // The first tick after the take only runs the timer down.
        FixedSteps(1);
        EXPECT_TRUE(InPlay(npc));
        FixedSteps(150);
        EXPECT_EQ(InPlay(npc), c.inPlayAfter);
        if (InPlay(npc)) pool->ReturnToPool(npc);
    }
    // Taken again, the copy that a quest held is free to go.
    HumanoidNPC* npc = Take(Vector3(420, 0, 420));
    ASSERT_NE(npc, nullptr);
    EXPECT_FALSE(npc->TaskNPC);
    FixedSteps(150);
    EXPECT_FALSE(InPlay(npc));
}

}  // namespace
}  // namespace npcbodytest
