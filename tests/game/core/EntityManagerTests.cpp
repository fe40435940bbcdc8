// The combatant registry: kill experience and the player-kill notice, the area alarm with its
// throttle per disturber (forgotten when the disturber goes back to the pool), the nearest
// combatant, the player look-up, and clearing an area back into the pool.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/object/Objects.h"
#include "game/core/PoolManager.h"
#include "game/npc/BaseNPC.h"
#include "game/player/Human.h"
#include "game/vehicles/VehicleStatus.h"
#include "support/AllocationCounter.h"
#include "tests/game/player/DamageFixture.h"

using namespace damagetest;
using Game::GlobalComponent::FactionsManager;
using Game::GlobalComponent::PoolManager;
using Game::GlobalComponent::Relations;
using Game::NPC::ActionType;
using Game::NPC::BaseStatusNPC;

namespace {

// An NPC root that counts the alarms it hears.
struct Listener : Game::NPC::BaseNPC {
    // Keeps the disturbers in the order heard, repeats included, so the size counts alarms and not
    // different disturbers. The pointers are not owned.
    std::vector<HitEntity*> alarms;
    void OnAlarm(HitEntity* disturber) override { alarms.push_back(disturber); }
};

// An NPC root of that temper on the object.
Listener* AddListener(GameObject* go, ActionType act) {
    // Puts the temper in the links component and hands that to the root. The users in this file
    // add the root before the status component.
    auto* links = go->AddComponent<Game::NPC::SpecificNPCLinks>();
    links->SmartActionType = act;
    auto* root = go->AddComponent<Listener>();
    root->SpecificNpcLinks = links;
    return root;
}

// Builds NPCs whose alarms can be counted, on top of the damage fixture, along with the faction
// tables and pools that some tests need.
class EntityManagerTest : public DamageTest {
protected:
    // Templates are registered by name and outlive a test, so they are removed here. A test that
    // registers a new name has to add it to this list. Tests that registered neither name pass
    // through here too.
    void TearDown() override {
        for (const char* n : {"Prefab/Test/Npc", "Prefab/Test/Car"}) engine::Templates::Unregister(n);
        DamageTest::TearDown();
    }
    // Position, temper and faction are set before Initialization(true), so the NPC is complete
    // when it is initialised.
    BaseStatusNPC* Npc(const std::string& name, Faction faction, Vector3 at, ActionType act = ActionType::Neutral) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(at);
        AddListener(go, act);
        auto* npc = go->AddComponent<BaseStatusNPC>();
        npc->Faction = faction;
        npc->Initialization(true);
        return npc;
    }
    // Uses the Listener without a null check, so it is meant for objects that were given one.
    static size_t Alarms(BaseStatusNPC* npc) { return npc->GetComponent<Listener>()->alarms.size(); }
    // The component is added while the object is inactive and its tables are filled before
    // activation, so whatever start-up runs on activation finds them complete.
    FactionsManager* Factions(const std::vector<Game::GlobalComponent::NpcRelations>& table,
                              const std::vector<Game::GlobalComponent::PlayerRelations>& player = {}) {
        GameObject* go = GameObject::Create("FactionsManager");
        go->SetActive(false);
        auto* f = go->AddComponent<FactionsManager>();
        f->NpcRelationsList = table;
        f->PlayerDefaultRelations = player;
        go->SetActive(true);
        return f;
    }
    PoolManager* Pool() { return GameObject::Create("PoolManager")->AddComponent<PoolManager>(); }
    // The template has a Listener but no links, so its copies have no temper set. It is not
    // initialised either: whoever takes a copy from the pool calls Initialization.
    GameObject* NpcTemplate() {
        engine::Templates::Register("Prefab/Test/Npc", [](GameObject& root) {
            root.AddComponent<Listener>();
            root.AddComponent<BaseStatusNPC>()->Faction = Faction::Civilian;
        });
        return engine::Templates::Get("Prefab/Test/Npc").Get();
    }
};

// Kills are played through Die(owner), and two results are kept apart: experience for the player,
// and the notice that names the victim.
TEST_F(EntityManagerTest, KillExperienceAndThePlayerKillNotice) {
    Levels();
    // A relation of 10 makes Mafia the player's friend. Gang has no entry and counts as an enemy.
    Factions({}, {{Faction::Mafia, 10.0f}});
    auto* player = Make<PlayerClass>("Player", Faction::Player);
    SetPlayer(player);
    HitEntity* stranger = Make("Stranger");
    std::vector<HitEntity*> notices;
    Registry().PlayerKillEvent += [&notices](HitEntity* victim) { notices.push_back(victim); };

    struct Case {
        const char* what;
        Faction faction;
        HitEntity* owner;
        int32_t experience;
        bool notice;
    };
    // Experience needs the player himself as the owner and a victim who is not a friend. The
    // notice needs just the player behind the kill: with a car as the owner its driver counts, so
    // Seat(player) gives a notice but 0 experience, and an empty car gives neither.
    const std::vector<Case> cases{
        {"the player kills an enemy", Faction::Gang, player, 100, true},
        {"the player kills a friend: no experience", Faction::Mafia, player, 0, true},
        {"someone else kills", Faction::Gang, stranger, 0, false},
        {"nobody kills", Faction::Gang, nullptr, 0, false},
        {"the player kills from a car: no experience", Faction::Gang, Seat(player), 0, true},
        {"an empty car kills", Faction::Gang, Seat(nullptr), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        notices.clear();
        HitEntity* victim = Make("Victim", c.faction);
        // Experience adds up over the cases, so the gain is measured as a difference.
        const int32_t before = Game::GlobalComponent::PlayerInfoManager::Experience();
        victim->Die(c.owner);
        EXPECT_EQ(Game::GlobalComponent::PlayerInfoManager::Experience() - before, c.experience);
        EXPECT_EQ(notices, c.notice ? std::vector<HitEntity*>{victim} : std::vector<HitEntity*>{});
        // Dying moves the victim from one state to the other: it leaves the registry and is
        // remembered as killed.
        EXPECT_TRUE(Registry().EntityWasKilled(victim));
        EXPECT_FALSE(Registry().IsRegistered(victim));
    }
    // The player's own death by his own hand earns him nothing.
    notices.clear();
    // Measured afresh, since the first case has already earned 100.
    const int32_t before = Game::GlobalComponent::PlayerInfoManager::Experience();
    player->Die(player);
    EXPECT_EQ(Game::GlobalComponent::PlayerInfoManager::Experience(), before);
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(Registry().EntityWasKilled(player));
    // Registered again, it is no longer a killed one.
    HitEntity* again = Make("Again");
    // Puts it among the killed first; otherwise the check below would hold without Register doing
    // anything.
    again->Die();
    Registry().Register(again);
    EXPECT_FALSE(Registry().EntityWasKilled(again));
}

// Each NPC has one reason to hear the alarm or to miss it, apart from the first coward, who has
// two reasons to hear it.
TEST_F(EntityManagerTest, TheAreaAlarmAlertsCowardsPoliceAndFriendsOfTheVictim) {
    // Makes civilians friends of the Military victim and the gang its enemy.
    Factions({{Faction::Civilian, Faction::Military, Relations::Friendly}, {Faction::Gang, Faction::Military, Relations::Hostile}});
    // A coward well inside the radius, so its silence comes from being the disturber itself.
    BaseStatusNPC* disturber = Npc("Disturber", Faction::Gang, Vector3(1, 0, 0), ActionType::Coward);
    HitEntity* victim = Make("Victim", Faction::Military);
    // Qualifies twice, as a coward and as a friend of the victim.
    BaseStatusNPC* coward = Npc("CowardCivilian", Faction::Civilian, Vector3(3, 0, 0), ActionType::Coward);
    // Neutral and with no relation in the table, so it is the police faction that brings it in.
    BaseStatusNPC* police = Npc("Police", Faction::Police, Vector3(0, 0, 4));
    // Neutral too, so friendship with the victim is its one reason.
    BaseStatusNPC* friendOfVictim = Npc("Civilian", Faction::Civilian, Vector3(0, 2, 0));
    BaseStatusNPC* gang = Npc("Gang", Faction::Gang, Vector3(2, 0, 0), ActionType::Agressive);
    BaseStatusNPC* far = Npc("FarCoward", Faction::Civilian, Vector3(50, 0, 0), ActionType::Coward);
    // Near and cowardly, but on the player's side, which keeps it out.
    BaseStatusNPC* ours = Npc("OnPlayersSide", Faction::Player, Vector3(1, 1, 0), ActionType::Coward);
    // As police and a coward it would qualify on both counts; being inactive is what silences it.
    BaseStatusNPC* away = Npc("Inactive", Faction::Police, Vector3(1, 0, 1), ActionType::Coward);
    away->GetGameObject()->SetActive(false);

    Registry().OverallAlarm(disturber, victim, Vector3::Zero(), 10);
    // The two reasons are not merged: the coward is told once for each.
    EXPECT_EQ(Alarms(coward), 2u);
    EXPECT_EQ(Alarms(police), 1u);
    EXPECT_EQ(Alarms(friendOfVictim), 1u);
    for (BaseStatusNPC* quiet : {disturber, gang, far, ours, away}) EXPECT_EQ(Alarms(quiet), 0u) << quiet->GetGameObject()->Name();
    EXPECT_EQ(coward->GetComponent<Listener>()->alarms[0], disturber);

    // The single alarm reaches an NPC victim only, and needs both sides.
    Registry().SingleAlarm(disturber, gang);
    // The victim is a plain HitEntity with no listener, so this call has nobody to tell.
    Registry().SingleAlarm(disturber, victim);
    Registry().SingleAlarm(nullptr, gang);
    // Of the three calls one counts. It came in the same frame as the area alarm for the same
    // disturber, so the two-second hold does not apply to single alarms.
    EXPECT_EQ(Alarms(gang), 1u);
    // No disturber, no alarm and no record.
    Registry().OverallAlarm(nullptr, victim, Vector3::Zero(), 10);
    EXPECT_EQ(Alarms(police), 1u);
}

TEST_F(EntityManagerTest, OneAreaAlarmPerDisturberEveryTwoSeconds) {
    // One listener serves all rounds, so its count keeps growing and is compared with the value at
    // the start of each round.
    BaseStatusNPC* coward = Npc("Coward", Faction::Civilian, Vector3(1, 0, 0), ActionType::Coward);
    // Started on several frames: the 2 s hold on whatever the float clock reads.
    for (int start = 0; start < 8; ++start) {
        SCOPED_TRACE(start);
        // A new disturber each round, since the hold is kept per disturber and the last one's
        // would still be running.
        HitEntity* disturber = Make("Disturber" + std::to_string(start));
        const size_t before = Alarms(coward);
        Registry().OverallAlarm(disturber, nullptr, Vector3::Zero(), 5);
        EXPECT_EQ(Alarms(coward), before + 1);
        Frames(90);  // 1.5 s
        // This alarm is refused and must not restart the hold. If it did, 0.5 s would have passed
        // at the next try and that one would be refused as well.
        Registry().OverallAlarm(disturber, nullptr, Vector3::Zero(), 5);
        EXPECT_EQ(Alarms(coward), before + 1);
        Frames(30);  // 2 s after the one that passed
        Registry().OverallAlarm(disturber, nullptr, Vector3::Zero(), 5);
        // 90 + 30 frames of 1/60 s make exactly 2 s, and that is already enough. A sum of floats
        // may fall slightly short of 2, which the comparison has to tolerate.
        EXPECT_EQ(Alarms(coward), before + 2);
        // Makes a round 121 frames long, so the next one starts at a different clock value.
        Frame();
    }
}

// Records belong to an object, and the pool hands the same object out again, so a record that was
// kept would silence a newly spawned NPC.
TEST_F(EntityManagerTest, ADisturberBackInThePoolLosesItsAlarmRecord) {
    PoolManager* pool = Pool();
    GameObject* tmpl = NpcTemplate();
    BaseStatusNPC* coward = Npc("Coward", Faction::Civilian, Vector3(1, 0, 0), ActionType::Coward);
    auto* disturber = pool->GetFromPool<BaseStatusNPC>(tmpl);
    ASSERT_NE(disturber, nullptr);
    disturber->Initialization(true);
    Registry().OverallAlarm(disturber, nullptr, Vector3::Zero(), 5);
    EXPECT_TRUE(Registry().HasAlarmRecord(disturber));
    // No frame passes between the alarms, so it is the return to the pool that removes the record,
    // not the end of the hold.
    pool->ReturnToPool(disturber->GetGameObject());
    EXPECT_FALSE(Registry().HasAlarmRecord(disturber));
    // Taken again at once (the same copy), its first alarm passes.
    auto* reused = pool->GetFromPool<BaseStatusNPC>(tmpl);
    // The rest of the test means nothing unless the pool returns the very same copy.
    ASSERT_EQ(reused, disturber);
    reused->Initialization(true);
    Registry().OverallAlarm(reused, nullptr, Vector3::Zero(), 5);
    // One alarm before the return and one after it; with the old record in place the second would
    // have been held back.
    EXPECT_EQ(Alarms(coward), 2u);
    // And the record is forgotten on every return, not only the first.
    pool->ReturnToPool(reused->GetGameObject());
    EXPECT_FALSE(Registry().HasAlarmRecord(reused));
}

// Passes every alarm on at once, for the same disturber and with one of its own: an NPC that
// shoots back raises alarms while the first one is still being served.
struct Spreader : BaseStatusNPC {
    // The base call comes first, so this NPC's own listener is told before the nested alarms
    // start. The one for the same disturber has to be stopped by the hold, or the calls would
    // recurse without end; so the record must exist before the first NPC is told.
    void OnStatusAlarm(HitEntity* disturber) override {
        BaseStatusNPC::OnStatusAlarm(disturber);
        EntityManager::Instance().OverallAlarm(disturber, nullptr, Vector3::Zero(), 10);
        EntityManager::Instance().OverallAlarm(this, nullptr, Vector3::Zero(), 10);
    }
};

TEST_F(EntityManagerTest, AlarmsRaisedWhileAnAlarmIsServedNeitherRecurseNorDisturbIt) {
    HitEntity* disturber = Make("Disturber");
    std::vector<BaseStatusNPC*> cowards;
    // Three cowards are registered before the spreader and three after it, so the nested alarms
    // start with some already told and others still waiting.
    for (int i = 0; i < 3; ++i) cowards.push_back(Npc("Coward" + std::to_string(i), Faction::Civilian, Vector3(float(i), 0, 0), ActionType::Coward));
    GameObject* go = GameObject::Create("Spreader");
    AddListener(go, ActionType::Coward);
    auto* spreader = go->AddComponent<Spreader>();
    spreader->Initialization(true);
    for (int i = 3; i < 6; ++i) cowards.push_back(Npc("Coward" + std::to_string(i), Faction::Civilian, Vector3(float(i), 0, 0), ActionType::Coward));

    // In registration order, Coward0 hears the disturber and then the spreader, while Coward4
    // hears the spreader first: the nested alarm runs to its end before the outer one goes on.
    Registry().OverallAlarm(disturber, nullptr, Vector3::Zero(), 10);
    // Each coward hears the disturber once and the spreader once, whichever came first; the
    // spreader hears only the disturber.
    for (BaseStatusNPC* c : cowards) {
        const auto& heard = c->GetComponent<Listener>()->alarms;
        EXPECT_EQ(std::count(heard.begin(), heard.end(), disturber), 1) << c->GetGameObject()->Name();
        EXPECT_EQ(std::count(heard.begin(), heard.end(), spreader), 1) << c->GetGameObject()->Name();
    }
    // Its own alarm skips it as the disturber, and the repeated one for the first disturber is
    // held back, which leaves a single entry.
    EXPECT_EQ(spreader->GetComponent<Listener>()->alarms, std::vector<HitEntity*>{disturber});
}

TEST_F(EntityManagerTest, WarmAlarmsAndSearchesAllocateNothing) {
    HitEntity* disturber = Make("Disturber");
    HitEntity* victim = Make("Victim", Faction::Civilian);
    Factions({});
    // Odd numbers are police and every third one is a coward. The grid reaches x = 6 and z = 5, so
    // all 40 stand well inside the radius of 20.
    for (int i = 0; i < 40; ++i) {
        BaseStatusNPC* npc = Npc("Npc" + std::to_string(i), i % 2 ? Faction::Police : Faction::Civilian,
                                 Vector3(float(i % 7), 0, float(i / 7)), i % 3 ? ActionType::Neutral : ActionType::Coward);
        npc->GetComponent<Listener>()->alarms.reserve(8);  // the listeners' own records stay off the count
    }
    // Allocated before counting starts, and larger than the 40 NPCs, so its size does not limit
    // the result.
    std::vector<BaseStatusNPC*> buffer(64);
    Registry().OverallAlarm(disturber, victim, Vector3::Zero(), 20);  // warm: the record and the buffers
    // 120 frames are the 2 s hold, and one more goes past it. A second alarm that was held back
    // would do no work and prove nothing about allocation.
    Frames(121);
    testsupport::AllocationCounter counter;
    Registry().OverallAlarm(disturber, victim, Vector3::Zero(), 20);
    const int32_t found = Registry().FindAllClosestNPCs(Vector3::Zero(), 20, true, buffer);
    EXPECT_EQ(counter.Count(), 0);
    // The disturber and the victim are registered as well, but they are not NPCs and are left out.
    EXPECT_EQ(found, 40);
}

// A and B are both at distance 1 and C is at 3, so the radius and the tag decide who is found.
TEST_F(EntityManagerTest, FindTakesTheNearestWithinTheRadius) {
    HitEntity* a = Make("A", Faction::Gang, Vector3(1, 0, 0));
    HitEntity* b = Make("B", Faction::Gang, Vector3(0, 0, -1));
    HitEntity* c = Make("C", Faction::Gang, Vector3(0, 3, 0));
    EXPECT_EQ(Registry().Find(Vector3::Zero(), 0, ""), nullptr);
    EXPECT_EQ(Registry().Find(Vector3::Zero(), 1, ""), nullptr);  // strictly within
    EXPECT_EQ(Registry().Find(Vector3::Zero(), 1.5f, ""), a);     // a tie: the first met
    a->GetGameObject()->SetTag("Player");
    // The last argument names a tag to leave out. A now carries it, so B wins although it was met
    // later.
    EXPECT_EQ(Registry().Find(Vector3::Zero(), 1.5f, "Player"), b);
    engine::Destroy(b->GetGameObject());
    // B has been destroyed and A is left out by its tag, so the search goes on to C at distance 3.
    EXPECT_EQ(Registry().Find(Vector3::Zero(), 10, "Player"), c);
    // With an empty tag A takes part again, but from here it is about 2.7 away and C is 0.5 away.
    EXPECT_EQ(Registry().Find(Vector3(0, 2.5f, 0), 10, ""), c);
}

// The radius is inclusive here, unlike in Find: NPCs at exactly 3 are taken and the one at 3.01 is
// not.
TEST_F(EntityManagerTest, FindAllClosestNPCsFillsACallersBufferInSetOrder) {
    BaseStatusNPC* n1 = Npc("N1", Faction::Gang, Vector3(2, 0, 0));
    // The closest of all, but a plain HitEntity, so it is passed over.
    Make("NotAnNpc", Faction::Gang, Vector3(1, 0, 0));
    BaseStatusNPC* n2 = Npc("N2", Faction::Police, Vector3(0, 0, 3));
    Npc("Outside", Faction::Gang, Vector3(0, 0, 3.01f));
    BaseStatusNPC* n3 = Npc("N3", Faction::Civilian, Vector3(0, 3, 0));
    EXPECT_EQ(Registry().FindAllClosestNPCs(Vector3::Zero(), 3, true), (std::vector<BaseStatusNPC*>{n1, n2, n3}));
    BaseStatusNPC* buffer[2] = {};
    // Three NPCs qualify and two fit. The result is the number written, not the number found, and
    // the third is dropped.
    EXPECT_EQ(Registry().FindAllClosestNPCs(Vector3::Zero(), 3, false, buffer), 2);
    EXPECT_EQ(buffer[0], n1);
    EXPECT_EQ(buffer[1], n2);
}

// Candidates are passed over for being no Human, for being remote or for being destroyed; the
// first one left in order of registration is the player.
TEST_F(EntityManagerTest, ThePlayerIsTheFirstLocalHumanThatStillExists) {
    using Game::Character::Human;
    EXPECT_EQ(Registry().Player(), nullptr);
    auto* remote = Make<Human>("Remote");
    remote->Remote = true;
    auto* gone = Make<Human>("Gone");
    auto* local = Make<Human>("Local");
    // Registering a plain entity is accepted, but it does not become the player.
    Registry().RegisterPlayer(Make("NotAHuman"));
    Registry().RegisterPlayer(remote);
    Registry().RegisterPlayer(gone);
    Registry().RegisterPlayer(local);
    // Still alive at this point and registered before the local one, so it comes first.
    EXPECT_EQ(Registry().Player(), gone);
    engine::Destroy(gone->GetGameObject());
    // Nothing was unregistered: the look-up itself passes over the destroyed one.
    EXPECT_EQ(Registry().Player(), local);
}

TEST_F(EntityManagerTest, ClearingReturnsNpcsAndVehiclesAroundThePointToThePool) {
    PoolManager* pool = Pool();
    GameObject* npcTemplate = NpcTemplate();
    // The car's status sits on a child object, so clearing has to return the root above it and not
    // the object that holds the status.
    engine::Templates::Register("Prefab/Test/Car", [](GameObject& root) {
        GameObject* status = GameObject::Create("Status");
        status->GetTransform()->SetParent(root.GetTransform(), false);
        status->AddComponent<Game::Vehicle::VehicleStatus>();
    });
    GameObject* carTemplate = engine::Templates::Get("Prefab/Test/Car").Get();

    auto take = [&](GameObject* tmpl, Vector3 at) {
        GameObject* go = pool->GetFromPool(tmpl, at, engine::Quaternion::Identity());
        // Searching the children as well finds the status on the NPC's root and on the car's child
        // alike.
        go->GetComponentInChildren<HitEntity>()->Initialization(true);
        return go;
    };
    GameObject* near1 = take(npcTemplate, Vector3(5, 0, 0));
    GameObject* near2 = take(npcTemplate, Vector3(0, 0, 5));
    GameObject* farNpc = take(npcTemplate, Vector3(50, 0, 0));
    GameObject* car = take(carTemplate, Vector3(0, 0, -5));
    // Inside the radius, but neither an NPC nor a vehicle, so it has to stay.
    HitEntity* bystander = Make("Bystander", Faction::Civilian, Vector3(1, 0, 0));
    // Destroyed before the walk starts and inside the radius; the walk has to cope with it.
    engine::Destroy(Make("Destroyed", Faction::Civilian, Vector3(1, 0, 0))->GetGameObject());
    // Returning the first one changes the registry under the walk: it registers newcomers
    // and kills the second NPC.
    std::vector<HitEntity*> newcomers;
    // 64 additions are enough to make many containers move their contents, which would break a
    // walk over the live set. The death of the second NPC takes away an entry that is still to be
    // met.
    pool->AddBeforeReturnEvent(near1, [&](GameObject*) {
        for (int i = 0; i < 64; ++i) newcomers.push_back(Make("Newcomer", Faction::Civilian, Vector3(2, 0, 0)));
        near2->GetComponent<BaseStatusNPC>()->Die();
    });

    Registry().ReturnToPoolAllEnemiesAroundPoint(Vector3::Zero(), 10);
    EXPECT_FALSE(near1->ActiveSelf());
    EXPECT_FALSE(near2->ActiveSelf());  // still met by the walk: it walks the set as it began
    // Checks the root of the car, although the registered entity is on its child.
    EXPECT_FALSE(car->ActiveSelf());
    EXPECT_TRUE(farNpc->ActiveSelf());
    EXPECT_TRUE(bystander->GetGameObject()->ActiveSelf());
    // They stand at distance 2, inside the radius, and stay active like the bystander.
    for (HitEntity* n : newcomers) EXPECT_TRUE(n->GetGameObject()->ActiveSelf());
}

}  // namespace
