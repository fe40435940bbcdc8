// The combat brain: who becomes a target, the choice of the enemy and its clean-up, flee or
// fight by temper, the weapon by distance, the search and the return to the quiet brain, the
// ground under the target, evasion, the path or the turn on the spot, the held aim, the
// sensor and feelers, the drop at death and a steady frame.
#include <cmath>

#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "game/npc/BodyPartDamageReciever.h"
#include "game/npc/DriverStatus.h"
#include "game/npc/NPCSensor.h"
#include "game/npc/SmartHumanoidCollisionTrigger.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/BoxCollider.h"
#include "game/world/PickUpManager.h"
#include "tests/game/npc/SmartNpcFixture.h"
#include "tests/support/AllocationCounter.h"

namespace npctest {
namespace {

using Phrase = TalkingObject::PhraseType;

// Compares the objects behind the handles, so two people of the same faction and place are still
// told apart.
bool Has(const SmartHumanoidController::TargetList& list, const HitEntity* e) {
    for (const auto& h : list)
        if (h.Get() == e) return true;
    return false;
}

TEST_F(SmartNpcTest, TargetListsTakeOnlyWhoMayBeFought) {
    Npc n = MakeNpc(Vector3(0, 0, 0), Faction::Gang, ActionType::Agressive);
    HitEntity* cop = Person("Cop", Faction::Police, Vector3(5, 0, 0));
    HitEntity* brother = Person("Brother", Faction::Gang, Vector3(3, 0, 0));
    HitEntity* passer = Person("Passer", Faction::Civilian, Vector3(4, 0, 0));
    HitEntity* player = ThePlayer(Vector3(6, 0, 0));
    GameObject* ownPart = GameObject::Create("Arm");
    ownPart->GetTransform()->SetParent(n.root->GetTransform(), false);
    auto* arm = ownPart->AddComponent<Game::NPC::BodyPartDamageReciever>();
    // A hostile faction on purpose: by faction alone the arm would pass as an enemy, so only its
    // belonging to the NPC can keep it out of the lists.
    arm->Faction = Faction::Police;
    arm->RerouteEntity = n.status;

    // Added twice to show that a target already listed is not entered again. The second argument
    // picks the list: false for those in sight, true for the secondary ones, as the passer below
    // shows.
    n.smart->AddTarget(cop, false);
    n.smart->AddTarget(cop, false);
    n.smart->AddTarget(brother, false);
    n.smart->AddTarget(n.status, false);
    n.smart->AddTarget(arm, false);
    n.smart->AddTarget(passer, true);
    EXPECT_EQ(n.smart->Targets().size(), 1u) << "the cop once; no friend, not itself, nothing of its own body";
    EXPECT_TRUE(Has(n.smart->Targets(), cop));
    EXPECT_TRUE(Has(n.smart->SecondaryTargets(), passer));

    // A friend's bullet makes no enemy; nor a hit on its own arm.
    n.smart->AddPersonalTarget(brother, false);
    n.smart->AddPersonalTarget(arm, false);
    EXPECT_TRUE(n.smart->PersonalTargets().empty());
    // The hit goes to the body's status, not to the brain, so this also covers the way from one to
    // the other. One hit must enter the shooter in both the personal and the sight list.
    n.status->OnHit(Game::Character::DamageType::Bullet, player, 5, Vector3(), Vector3());
    EXPECT_TRUE(Has(n.smart->PersonalTargets(), player)) << "the hit makes the shooter a personal enemy";
    EXPECT_TRUE(Has(n.smart->Targets(), player));

    // Leaving the sensor: the player stays, others go.
    n.smart->RemoveTarget(player, true);
    n.smart->RemoveTarget(cop, true);
    n.smart->RemoveTarget(passer, true);
    EXPECT_TRUE(Has(n.smart->Targets(), player));
    EXPECT_FALSE(Has(n.smart->Targets(), cop));
    EXPECT_FALSE(Has(n.smart->SecondaryTargets(), passer));

    // Stopped, the brain hears nothing.
    n.npc->ChangeController(NPCControllerType::Simple);
    EXPECT_TRUE(n.smart->Targets().empty());
    n.smart->AddTarget(cop, false);
    n.smart->AddPersonalTarget(cop, false);
    EXPECT_TRUE(n.smart->Targets().empty());
    EXPECT_TRUE(n.smart->PersonalTargets().empty());
}

TEST_F(SmartNpcTest, TheChoiceTakesThePassesInTurnAndCleansTheLists) {
    Npc n = MakeNpc(Vector3(0, 0, 0), Faction::Gang, ActionType::Agressive);
    HitEntity* nearCop = Person("NearCop", Faction::Police, Vector3(2, 0, 0));
    HitEntity* farCop = Person("FarCop", Faction::Police, Vector3(9, 0, 0));
    HitEntity* tieCop = Person("TieCop", Faction::Police, Vector3(0, 0, 9));
    HitEntity* passer = Person("Passer", Faction::Civilian, Vector3(1, 0, 0));
    // Filled by each search with the squared distance to the chosen enemy: the far cop at 9 m
    // gives 81.
    float range = 0;

    // The sight list keeps only hostiles; the nearest wins, the first of equals.
    n.smart->AddTarget(farCop, false);
    // Also 9 m away but added after the far cop. A tie keeps the earlier entry, so a nearest check
    // that accepted equal distances would pick this one and fail.
    n.smart->AddTarget(tieCop, false);
    n.smart->AddTarget(passer, false);
    EXPECT_EQ(n.smart->FindNearesEnemyTarget(range), farCop);
    EXPECT_FLOAT_EQ(range, 81);
    n.smart->AddTarget(nearCop, false);
    EXPECT_EQ(n.smart->FindNearesEnemyTarget(range), nearCop);
    // A neutral passer counts only for a maniac.
    n.smart->IsFCKingManiac = true;
    // The passer at 1 m now beats the near cop at 2 m. He was in the sight list all along:
    // neutrals are admitted there and skipped at the choice, which is why he still counts towards
    // the list's size further down.
    EXPECT_EQ(n.smart->FindNearesEnemyTarget(range), passer);
    n.smart->IsFCKingManiac = false;

    // A personal enemy beats any nearer one in sight.
    n.smart->AddPersonalTarget(farCop, false);
    // 81 against the near cop's 4: the personal list is searched first, and a find there ends the
    // search whatever the distance.
    EXPECT_EQ(n.smart->FindNearesEnemyTarget(range), farCop);

    // The dead and the destroyed leave every list.
    farCop->Dead = true;
    engine::DestroyImmediate(nearCop->GetGameObject());
    EXPECT_EQ(n.smart->FindNearesEnemyTarget(range), tieCop);
    EXPECT_TRUE(n.smart->PersonalTargets().empty());
    EXPECT_EQ(n.smart->Targets().size(), 2u) << "the tie cop and the passer";

    // Secondary targets only when the other two passes find nobody.
    HitEntity* drivenCop = Person("DrivenCop", Faction::Police, Vector3(1, 0, 1));
    // At (1, 0, 1) his squared distance is 2 against the tie cop's 81, so only the order of the
    // passes can keep him from being chosen while the tie cop lives.
    n.smart->AddTarget(drivenCop, true);
    EXPECT_EQ(n.smart->FindNearesEnemyTarget(range), tieCop);
    tieCop->Dead = true;
    EXPECT_EQ(n.smart->FindNearesEnemyTarget(range), drivenCop);
}

TEST_F(SmartNpcTest, AnInactiveStandInForThePlayerIsSwappedWithoutDisturbingTheWalk) {
    Npc n = MakeNpc(Vector3(0, 0, 0), Faction::Gang, ActionType::Agressive);
    HitEntity* player = ThePlayer(Vector3(8, 0, 0));
    HitEntity* cop = Person("Cop", Faction::Police, Vector3(12, 0, 0));
    // The seat of the car the player left: switched off, still in the lists.
    GameObject* seatGo = GameObject::Create("Seat");
    seatGo->GetTransform()->SetPosition(Vector3(3, 0, 0));
    auto* seat = seatGo->AddComponent<Game::NPC::DriverStatus>();
    seat->Faction = Faction::Player;
    seat->playerScript = player;
    // The distances order the outcome: seat 3 m, player 8 m, cop 12 m. The seat has to be in the
    // personal list ahead of the swap, so it is switched off only after both have been added.
    n.smart->AddPersonalTarget(seat, false);
    n.smart->AddPersonalTarget(cop, false);
    seat->SetEnabled(false);

    float range = 0;
    // The first search takes the seat out of the lists and puts its playerScript in, while the
    // lists are being walked. Adding to or removing from a list in the middle of its own walk
    // could skip entries or visit one twice, hence the check that each is there once.
    HitEntity* chosen = n.smart->FindNearesEnemyTarget(range);
    // The player joined the lists during the walk but is not part of it; the seat, still
    // walked, is the nearest of this pass.
    EXPECT_EQ(chosen, seat);
    EXPECT_FALSE(Has(n.smart->PersonalTargets(), seat));
    EXPECT_FALSE(Has(n.smart->Targets(), seat));
    EXPECT_TRUE(Has(n.smart->PersonalTargets(), player));
    EXPECT_TRUE(Has(n.smart->Targets(), player));
    EXPECT_EQ(n.smart->PersonalTargets().size(), 2u) << "the cop and the player, once each";
    // The second search walks the updated lists and finds the player at 8 m, nearer than the cop
    // at 12 m. The swap thus costs one search before the real player is the choice.
    EXPECT_EQ(n.smart->FindNearesEnemyTarget(range), player);
}

TEST_F(SmartNpcTest, TemperDecidesBetweenFleeingAndFighting) {
    struct Case {
        const char* name;
        ActionType temper;
        float health;
        ActionState expected;
    };
    // The rows at 29, 30 and 31 pin the neutral's limit: 30 % itself still flees. The last row
    // shows that the limit does not apply to an aggressive temper, and the first that a coward
    // flees at full health.
    const Case cases[] = {
        {"a coward flees", ActionType::Coward, 100, ActionState::RunOut},
        {"a neutral at 29 % flees", ActionType::Neutral, 29, ActionState::RunOut},
        {"a neutral at 30 % flees", ActionType::Neutral, 30, ActionState::RunOut},
        {"a neutral at 31 % fights", ActionType::Neutral, 31, ActionState::Enemy},
        {"an aggressive one at 10 % fights", ActionType::Agressive, 10, ActionState::Enemy},
    };
    // One player serves all the rows; each NPC is destroyed at the end of its row, so the next
    // starts with empty lists.
    HitEntity* player = ThePlayer(Vector3(0, 0, 6));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Npc n = MakeNpc(Vector3(0, 0, 0), Faction::Civilian, c.temper);
        n.status->Health.Current = c.health;
        n.smart->AddPersonalTarget(player, false);
        // Called directly, so the decision is made now and the row need not wait for the brain's
        // next tick. Fleeing also keeps the enemy as its target, since it has to know whom to run
        // from.
        n.smart->SlowUpdate();
        EXPECT_EQ(n.smart->CurrentActionState(), c.expected);
        EXPECT_EQ(n.smart->EnemyTarget(), player);
        engine::DestroyImmediate(n.root);
    }
}

TEST_F(SmartNpcTest, ACowardSprintsForItsSprintTimeThenRunsAndSaysItOncePerFlight) {
    HitEntity* player = ThePlayer(Vector3(0, 0, 6));
    Npc n = MakeNpc(Vector3(0, 0, 0), Faction::Civilian, ActionType::Coward);
    ASSERT_FLOAT_EQ(n.smart->SprintDurationTime, 2) << "the links' sprint time";
    n.smart->RunSpeed = 1.2f;
    n.smart->AddPersonalTarget(player, false);
    const float start = engine::Time::GetTime();
    // Minus one means the sprint has not ended yet; if it never does, the check after the loop
    // fails on that value.
    float sprintEnd = -1;
    while (engine::Time::GetTime() - start < 3.5f) {
        Steps(1);
        // Until the first decision tick the coward is not fleeing, and its speed then says nothing
        // about the sprint.
        if (n.smart->CurrentActionState() != ActionState::RunOut) continue;
        const float t = engine::Time::GetTime() - start;
        // Only the first drop to RunSpeed is kept. Before it each step must show the sprint speed,
        // 1.2 * 2.5 = 3.
        if (n.smart->MoveSpeed() == n.smart->RunSpeed && sprintEnd < 0) sprintEnd = t;
        if (sprintEnd < 0) {
            EXPECT_FLOAT_EQ(n.smart->MoveSpeed(), 1.2f * 2.5f) << "at " << t;
        }
    }
    // The flight starts on a tick up to 0.5 s after the start and the sprint ends on the first
    // tick past its 2 s, so the end falls between about 2 and 3 s.
    EXPECT_NEAR(sprintEnd, 2.5f, 0.55f) << "the first tick after the 2 s sprint";
    EXPECT_FLOAT_EQ(n.smart->MoveSpeed(), 1.2f);
    // The flight spans several decision ticks, so a phrase said on each tick would count more than
    // once.
    EXPECT_EQ(n.voice->Count(Phrase::RunOut), 1);
    // Running away it steers away from the player.
    EXPECT_LT(n.smart->LastInput().CamMove.z, 0);
}

TEST_F(SmartNpcTest, TheWeaponFollowsTheDistanceAndAnEnemyInTheAirDoublesTheReach) {
    WeaponForSmartHumanoidNPC* kit = Kit();
    struct Case {
        const char* name;
        Vector3 enemyAt;
        Game::Weapons::WeaponArchetype inHand;
        float attackDistance;
    };
    using A = Game::Weapons::WeaponArchetype;
    // The pistol reaches 15 and the bat 3.4. An enemy 2 m up doubles the pistol's reach to 30,
    // while one 1.5 m up leaves the bat's alone; he is about 1.8 m away in a straight line, still
    // near enough for the bat.
    const Case cases[] = {
        {"10 m away: the pistol", Vector3(0, 0, 10), A::Ranged, 15},
        {"1.5 m away: the bat", Vector3(0, 0, 1.5f), A::Melee, 3.4f},
        {"2 m up, 10 m away: twice the reach", Vector3(0, 2, 10), A::Ranged, 30},
        {"1.5 m up, 1 m away: the bat keeps its reach", Vector3(0, 1.5f, 1), A::Melee, 3.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Npc n = MakeNpc(Vector3(0, 0, 0), Faction::Gang, ActionType::Agressive, kit);
        ASSERT_NE(n.weapons->CurrentWeapon(), nullptr);
        // Each row starts with the pistol in hand, so the bat rows prove a real change of weapon
        // and not just a starting state.
        EXPECT_EQ(n.weapons->CurrentWeapon()->Name, "Pistol") << "drawn first";
        HitEntity* cop = Person("Cop", Faction::Police, c.enemyAt);
        n.smart->AddPersonalTarget(cop, false);
        // Two decision ticks, so that the weapon chosen and the reach that goes with it have both
        // settled before they are read.
        n.smart->SlowUpdate();
        n.smart->SlowUpdate();
        EXPECT_EQ(n.weapons->CurrentArchetype(), c.inHand);
        EXPECT_FLOAT_EQ(n.smart->AttackDistance(), c.attackDistance);
        EXPECT_EQ(n.smart->CurrentActionState(), ActionState::Enemy);
        // The brain is stopped before its NPC is destroyed, and the cop goes too: the next row
        // builds at the same origin and must meet only its own enemy.
        n.npc->ChangeController(NPCControllerType::Simple);
        engine::DestroyImmediate(n.root);
        engine::DestroyImmediate(cop->GetGameObject());
    }
}

TEST_F(SmartNpcTest, TheGroundUnderTheTargetOrTheTargetItself) {
    Npc n = MakeNpc(Vector3(0, 0, 0), Faction::Gang, ActionType::Agressive);
    HitEntity* overStreet = Person("OverStreet", Faction::Police, Vector3(4, 3, 0));
    n.smart->AddPersonalTarget(overStreet, false);
    n.smart->SlowUpdate();
    // The cop hangs 3 m over the street; the point is taken straight down to the ground, so y
    // becomes 0 while x stays 4.
    EXPECT_NEAR(n.smart->EnemyTargetPosition().y, 0, 1e-3f);
    EXPECT_NEAR(n.smart->EnemyTargetPosition().x, 4, 1e-3f);
    n.smart->AddPersonalTarget(Person("OverNothing", Faction::Police, Vector3(0, 3, 150)), false);
    // With the first cop dead the next tick has to move on to the second, who is 150 m out, where
    // there is no street to drop the point to.
    overStreet->Dead = true;
    n.smart->SlowUpdate();
    EXPECT_EQ(n.smart->EnemyTargetPosition(), Vector3(0, 3, 150)) << "no ground below: the target itself";
}

TEST_F(SmartNpcTest, AfterTheLastEnemyDiesTheNpcSearchesThenGoesBackToItsQuietBrain) {
    Npc n = MakeNpc(Vector3(0, 0, 0), Faction::Gang, ActionType::Agressive);
    HitEntity* cop = Person("Cop", Faction::Police, Vector3(0, 0, 4));
    n.smart->AddPersonalTarget(cop, false);
    // Arms the return to the quiet brain; it must not act while the cop lives, which the check
    // after the 30 steps confirms.
    n.smart->InitBackToDummyLogic();
    ASSERT_TRUE(n.smart->BackToDummyArmed());
    Steps(30);
    ASSERT_EQ(n.smart->EnemyTarget(), cop);
    cop->Dead = true;
    const float died = engine::Time::GetTime();
    float graceOver = -1;
    // The 6 s limit ends the loop when the brain never switches back, so a failure shows in the
    // checks below and not as a hang.
    while (n.npc->CurrentControllerType() == NPCControllerType::Smart && engine::Time::GetTime() - died < 6) {
        Steps(1);
        // The countdown is read only while the brain is running, because the step that hands
        // control back also stops the brain.
        if (graceOver < 0 && n.smart->IsInited() && n.smart->BackToTargetSearchingLeft() <= 0)
            graceOver = engine::Time::GetTime() - died;
    }
    const float back = engine::Time::GetTime() - died;
    // One 0.5 s tick of grace (not 25 of them), then 3 s of searching.
    EXPECT_NEAR(graceOver, 0.5f, 0.5f);
    EXPECT_NEAR(back, 0.5f + 3, 0.6f);
    EXPECT_EQ(n.npc->CurrentControllerType(), NPCControllerType::Simple);
    EXPECT_FALSE(n.smart->IsInited());
}

TEST_F(SmartNpcTest, ABlockedFrontTurnsTheFlightAsideForTheEvadeTime) {
    // Behind the NPC, so the flight runs along +z and the NPC's right is +x, which lets sideX be
    // read straight from the move.
    HitEntity* player = ThePlayer(Vector3(0, 0, -6));
    struct Case {
        const char* name;
        bool right, left;
        float sideX;  // the sign of the evading move along the NPC's right (x)
    };
    const Case cases[] = {
        {"front only: to the right", false, false, 1},
        {"front and right: to the left", true, false, -1},
        {"front and left: to the right", false, true, 1},
        {"all three: to the right", true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Npc n = MakeNpc(Vector3(0, 0, 0), Faction::Civilian, ActionType::Coward);
        n.smart->AddPersonalTarget(player, false);
        n.smart->SlowUpdate();
        ASSERT_EQ(n.smart->CurrentActionState(), ActionState::RunOut);
        Steps(1);
        const float speed = n.smart->MoveSpeed();
        EXPECT_GT(n.smart->LastInput().CamMove.z, 0) << "away from the player";
        // Reported by hand in place of the feelers. The step that follows uses the flags up, so
        // all the sides of a row must be set before it.
        n.smart->UpdateSensorInfo(Game::NPC::HumanoidSensorType::Front);
        if (c.right) n.smart->UpdateSensorInfo(Game::NPC::HumanoidSensorType::Right);
        if (c.left) n.smart->UpdateSensorInfo(Game::NPC::HumanoidSensorType::Left);
        Steps(1);
        // Divided by the speed to leave a direction of length 1. Halfway between forward and the
        // side, its x is the root of 0.5, about 0.71, with the sign of the side chosen.
        const Vector3 evading = n.smart->LastInput().CamMove * (1 / speed);
        EXPECT_NEAR(evading.x, c.sideX * std::sqrt(0.5f), 0.1f);
        // The flags are gone; the stashed direction holds.
        Steps(10);
        // With the flags used up, a direction worked out afresh would point straight away from the
        // player again; it must stay as it was for these ten steps.
        EXPECT_NEAR((n.smart->LastInput().CamMove * (1 / speed) - evading).Magnitude(), 0, 1e-3f);
        n.npc->ChangeController(NPCControllerType::Simple);
        engine::DestroyImmediate(n.root);
    }
}

// Stands in as the pick-up manager and records each request for ammunition, so the test can read
// place and type without looking for spawned objects.
class CountingPickUps : public Game::PickUps::PickUpManager {
public:
    void GenerateBulletsOnPoint(const Vector3& position, Game::Weapons::AmmoTypes type) override {
        drops.push_back({position, type});
    }
    struct Drop {
        Vector3 at;
        Game::Weapons::AmmoTypes type;
    };
    std::vector<Drop> drops;
};

TEST_F(SmartNpcTest, ADeadNpcDropsTheAmmunitionOfTheGunInItsHandAndNothingElse) {
    auto* pickups = GameObject::Create("PickUpManager")->AddComponent<CountingPickUps>();
    struct Case {
        const char* name;
        bool pistol, bat;
        size_t drops;
    };
    // The first row carries both weapons: the pistol is the one drawn, and the bat beside it must
    // add nothing to the drop.
    const Case cases[] = {
        {"a pistol in hand", true, true, 1},
        {"a bat in hand", false, true, 0},
        {"no weapon at all", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pickups->drops.clear();
        // Kit takes the bat's flag before the pistol's, the reverse of their order in Case.
        WeaponForSmartHumanoidNPC* kit = c.pistol || c.bat ? Kit(30, c.bat, c.pistol) : nullptr;
        Npc n = MakeNpc(Vector3(2, 0, 0), Faction::Gang, ActionType::Agressive, kit);
        n.status->Die();
        // Stops the test on a wrong count, since the lines below read the first drop.
        ASSERT_EQ(pickups->drops.size(), c.drops);
        if (c.drops) {
            EXPECT_EQ(pickups->drops[0].type, Game::Weapons::AmmoTypes::手枪子弹);
            // The NPC stands at x = 2 and faces +z, so a metre to its left is x = 1.
            EXPECT_NEAR((pickups->drops[0].at - Vector3(1, 0, 0)).Magnitude(), 0, 1e-3f) << "a metre to its left";
        }
        n.npc->ChangeController(NPCControllerType::Simple);
        engine::DestroyImmediate(n.root);
    }
}

TEST_F(SmartNpcTest, AFightingFrameAndItsDecisionTicksAllocateNothing) {
    WeaponForSmartHumanoidNPC* kit = Kit();
    Npc n = MakeNpc(Vector3(0, 0, 0), Faction::Gang, ActionType::Agressive, kit, true);
    HitEntity* cop = Person("Cop", Faction::Police, Vector3(0, 0, 8));
    Npc coward = MakeNpc(Vector3(3, 0, 0), Faction::Civilian, ActionType::Coward, nullptr, true);
    HitEntity* player = ThePlayer(Vector3(3, 0, 6));
    n.smart->AddPersonalTarget(cop, false);
    // Besides the personal enemy the fighter gets a target in sight, so that its lists are not
    // down to a single entry while the allocations are counted.
    n.smart->AddTarget(player, false);
    coward.smart->AddPersonalTarget(player, false);
    // Lets both NPCs reach their states and get their first-time allocations done before the
    // counting starts. The two checks that follow make sure that it is a fight and a flight that
    // get measured.
    Steps(60);
    ASSERT_EQ(n.smart->CurrentActionState(), ActionState::Enemy);
    ASSERT_EQ(coward.smart->CurrentActionState(), ActionState::RunOut);
    // Needs a ranged weapon in hand for the cast, which the cop's 8 m provide. Fewer rounds
    // afterwards prove that shots fell inside the counted steps; a reload in that time would spoil
    // the comparison.
    const int32_t cartridge = static_cast<RangedWeapon*>(n.weapons->CurrentWeapon())->ammoInCartridgeCount;
    testsupport::AllocationCounter counter;
    Steps(50);
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_LT(static_cast<RangedWeapon*>(n.weapons->CurrentWeapon())->ammoInCartridgeCount, cartridge)
        << "it shot meanwhile";
}

}  // namespace
}  // namespace npctest

namespace npctest {
namespace {

// A kinematic body that can walk in and out of trigger volumes.
HitEntity* Walker(HitEntity* e) {
    // Centred at half its height, the capsule spans 0 to 1.8 m above the object's origin, so the
    // origin is at the feet.
    auto* capsule = e->GetGameObject()->AddComponent<engine::CapsuleCollider>();
    capsule->SetHeight(1.8f);
    capsule->SetRadius(0.3f);
    capsule->SetCenter(Vector3(0, 0.9f, 0));
    auto* body = e->GetGameObject()->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    return e;
}

TEST_F(SmartNpcTest, TheSensorVolumeAndTheFeelersReportWhatComesNear) {
    Npc n = MakeNpc(Vector3(0, 0, 0), Faction::Gang, ActionType::Agressive);
    GameObject* volume = GameObject::Create("Sensor");
    volume->GetTransform()->SetParent(n.root->GetTransform(), false);
    auto* sphere = volume->AddComponent<engine::SphereCollider>();
    // Both people start some 30 m off, well outside the 10 m, and are then moved to 5 m; kinematic
    // bodies go where the test puts them.
    sphere->SetRadius(10);
    sphere->SetIsTrigger(true);
    volume->AddComponent<Game::NPC::NPCSensor>()->SmartNpcController = n.smart;
    GameObject* front = GameObject::Create("FrontFeeler");
    front->GetTransform()->SetParent(n.root->GetTransform(), false);
    front->GetTransform()->SetLocalPosition(Vector3(0, 1, 1));
    auto* box = front->AddComponent<engine::BoxCollider>();
    box->SetSize(Vector3(0.6f, 1, 0.6f));
    box->SetIsTrigger(true);
    auto* feeler = front->AddComponent<Game::NPC::SmartHumanoidCollisionTrigger>();
    feeler->HumanoidController = n.smart;
    // A one-layer mask, so the lamp can be tried first outside it and then inside it without
    // changing anything but its layer.
    n.smart->CollisionTriggerMask = 1 << Game::GameLayers::SimpleStaticObject;
    // The sensor volume and the feeler are children without bodies of their own, so the body sits
    // on the root.
    auto* rb = n.root->AddComponent<engine::Rigidbody>();
    rb->SetIsKinematic(true);

    HitEntity* cop = Walker(Person("Cop", Faction::Police, Vector3(0, 0, 30)));
    HitEntity* player = Walker(ThePlayer(Vector3(5, 0, 30)));
    Steps(2);
    EXPECT_TRUE(n.smart->Targets().empty());
    cop->GetTransform()->SetPosition(Vector3(0, 0, 5));
    player->GetTransform()->SetPosition(Vector3(5, 0, 0));
    Steps(3);
    EXPECT_TRUE(Has(n.smart->Targets(), cop));
    EXPECT_TRUE(Has(n.smart->Targets(), player));
    cop->GetTransform()->SetPosition(Vector3(0, 0, 30));
    player->GetTransform()->SetPosition(Vector3(5, 0, 30));
    Steps(3);
    EXPECT_FALSE(Has(n.smart->Targets(), cop)) << "another NPC leaving is forgotten";
    EXPECT_TRUE(Has(n.smart->Targets(), player)) << "the player leaving is not";

    // Only obstacles of the mask block a side.
    GameObject* lamp = GameObject::Create("Lamp");
    auto* lampCollider = lamp->AddComponent<engine::BoxCollider>();
    n.smart->DropSensorStatus();
    // Called directly, without a physics step, so that the flags can be read at once, before the
    // brain's own update clears them.
    feeler->OnTriggerStay(*lampCollider);
    EXPECT_FALSE(n.smart->IsBlocked(Game::NPC::HumanoidSensorType::Front)) << "a default-layer lamp";
    lamp->SetLayer(Game::GameLayers::SimpleStaticObject);
    feeler->OnTriggerStay(*lampCollider);
    EXPECT_TRUE(n.smart->IsBlocked(Game::NPC::HumanoidSensorType::Front));
    // No side was set on the feeler, and it reports the front; the other sides must stay free.
    EXPECT_FALSE(n.smart->IsBlocked(Game::NPC::HumanoidSensorType::Right));
}

}  // namespace
}  // namespace npctest

namespace npctest {
namespace {

TEST_F(SmartNpcTest, WithAPathTheNpcClosesInWithoutOneItStandsAndTurnsToTheTarget) {
    for (bool mesh : {true, false}) {
        SCOPED_TRACE(mesh ? "on a navigation mesh" : "without one");
        // The quad at the origin is large enough to reach the cop at (20, 0, 20). The second row
        // sets null to remove the mesh of the first, which is shared and would otherwise still
        // give a path.
        engine::NavMesh::SetNavMeshData(
            mesh ? engine::NavMeshBuilder::Build({engine::NavMeshBuildSource::Quad({0, 0, 0}, {60, 60})}, {})
                 : nullptr);
        Npc n = MakeNpc(Vector3(0, 0, 0), Faction::Gang, ActionType::Agressive, Kit());
        auto* agent = n.smart->GetGameObject()->AddComponent<engine::NavMeshAgent>();
        // The agent only works out the path and leaves the transform alone; the NPC is moved by
        // the input its brain produces, which is what the checks below read.
        agent->SetUpdatePosition(false);
        n.smart->NavMeshAgent = agent;
        // The brain was already running when it was given the agent, so it is stopped and started
        // again to begin with the agent in place.
        n.npc->ChangeController(NPCControllerType::Simple);
        n.npc->ChangeController(NPCControllerType::Smart);
        // Off to the side and beyond the pistol's reach: it must walk.
        HitEntity* cop = Person("Cop", Faction::Police, Vector3(20, 0, 20));
        n.smart->AddPersonalTarget(cop, false);
        Steps(30);
        EXPECT_EQ(n.smart->CurrentActionState(), ActionState::Enemy);
        EXPECT_EQ(n.smart->MoveToDestination(), mesh);
        const Vector3 move = n.smart->LastInput().CamMove;
        // A zero move has no direction to compare, so the test stops here if the brain gave none.
        ASSERT_GT(move.Magnitude(), 0);
        const Vector3 toCop = Vector3(20, 0, 20).Normalized();
        EXPECT_GT(Vector3::Dot(move.Normalized(), toCop), 0.9f);
        // Without a path the move is only 0.01 long: enough to give the body a direction to turn
        // to, too little to carry it there.
        EXPECT_NEAR(move.Magnitude(), mesh ? n.smart->RunSpeed : 0.01f, 1e-4f) << "walking, or turning on the spot";
        n.npc->ChangeController(NPCControllerType::Simple);
        engine::DestroyImmediate(n.root);
        engine::DestroyImmediate(cop->GetGameObject());
    }
}

TEST_F(SmartNpcTest, TheAimIsHeldTwoSecondsAfterTheShootingStops) {
    Npc n = MakeNpc(Vector3(0, 0, 0), Faction::Gang, ActionType::Agressive, Kit());
    HitEntity* cop = Person("Cop", Faction::Police, Vector3(0, 0, 8));
    n.smart->AddPersonalTarget(cop, false);
    Steps(30);
    ASSERT_TRUE(n.smart->AttackEnemy());
    ASSERT_TRUE(n.smart->LastInput().AttackState->Aim);
    cop->Dead = true;
    // The attack ends not at the death but when the brain next notices it, so the clock for the
    // aim starts from the step where AttackEnemy goes false.
    ASSERT_TRUE(Until([&] { return !n.smart->AttackEnemy(); }, 30));
    const float stopped = engine::Time::GetTime();
    // The 200 steps are only an upper limit against waiting for ever; the check below measures the
    // real hold against AimDelay.
    ASSERT_TRUE(Until([&] { return !n.smart->LastInput().AttackState->Aim; }, 200));
    EXPECT_NEAR(engine::Time::GetTime() - stopped, SmartHumanoidController::AimDelay, 0.1f);
}

}  // namespace
}  // namespace npctest

namespace npctest {
namespace {

// A sensor volume round the target (a body's proximity trigger) hides nobody; a wall does.
TEST_F(SmartNpcTest, OnlySolidThingsBreakTheLineOfSightToTheTarget) {
    for (bool wall : {false, true}) {
        SCOPED_TRACE(wall ? "a wall between" : "a trigger round the target");
        Npc n = MakeNpc(Vector3(0, 0, 0), Faction::Gang, ActionType::Agressive, Kit());
        HitEntity* cop = Person("Cop", Faction::Police, Vector3(0, 0, 8));
        GameObject* sensor = GameObject::Create("ProximitySensor");
        // Present in both rows, so the wall is the only difference between them. At a radius of
        // 1.5 m the sphere encloses the cop, and a sight line from the NPC has to pass through it
        // from about 6.5 m on.
        sensor->GetTransform()->SetParent(cop->GetTransform(), false);
        sensor->GetTransform()->SetLocalPosition(Vector3(0, 0.9f, 0));
        // On a layer the sight line tests, as the body's own sensors are.
        sensor->SetLayer(Game::GameLayers::Terrain);
        auto* sphere = sensor->AddComponent<engine::SphereCollider>();
        sphere->SetRadius(1.5f);
        sphere->SetIsTrigger(true);
        GameObject* block = nullptr;
        if (wall) {
            block = GameObject::Create("Wall");
            block->SetLayer(Game::GameLayers::Terrain);
            // Halfway to the cop and 4 m high and wide, from 1 m below the ground to 3 m above it,
            // so no line between the two bodies passes over or round it.
            block->GetTransform()->SetPosition(Vector3(0, 1, 4));
            block->AddComponent<engine::BoxCollider>()->SetSize(Vector3(4, 4, 0.3f));
        }
        n.smart->AddPersonalTarget(cop, false);
        Steps(30);
        // Holds with the wall as well: losing sight of the target stops the shooting, not the
        // fight.
        EXPECT_EQ(n.smart->CurrentActionState(), ActionState::Enemy);
        EXPECT_EQ(n.smart->AttackEnemy(), !wall) << "it shoots only at what it sees";
        n.npc->ChangeController(NPCControllerType::Simple);
        engine::DestroyImmediate(n.root);
        engine::DestroyImmediate(cop->GetGameObject());
        // The sensor goes with the cop as its child, but the wall belongs to nobody and has to be
        // removed separately.
        if (block) engine::DestroyImmediate(block);
    }
}

}  // namespace
}  // namespace npctest
