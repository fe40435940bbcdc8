// The game event bus: which side hears each operation, in what order, the timed-quest gate,
// the done and rewarded achievements, the change gates, and delivery while receivers change
// the lists or raise further events.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "game/core/NotInitializedException.h"
#include "game/economy/Achievement.h"
#include "game/economy/SuicideAchievment.h"
#include "game/player/HitEntity.h"
#include "game/quests/BaseTask.h"
#include "game/quests/GameEventManager.h"
#include "game/quests/Qwest.h"
#include "support/AllocationCounter.h"
#include "tests/game/core/CoreTestFixture.h"

using namespace Game::GlobalComponent;
using namespace Game::GlobalComponent::Qwest;
using engine::GameObject;
using engine::Vector3;
using DethType = SuicideAchievment::DethType;
using QwestT = Game::GlobalComponent::Qwest::Qwest;

namespace {

// Checks event delivery by letting recording receivers write lines into one shared list and
// comparing that list, order included, with the expected lines. The recorder template serves tasks
// and achievements alike; the fixture builds a manager with two recording achievements, and Start
// adds a quest whose task records under the quest's name. Tests raise events through Bus() and
// clear the list between steps, because it is static and outlives a single test. The quiet
// receivers count instead of recording, so that allocations can be measured.
std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
}

// Records every hook as "<who>.<operation>".
template <typename Base>
struct Recorder : Base {
    // Prefix of each line this receiver writes. It must be set before an event arrives, or the
    // lines of different receivers cannot be told apart.
    std::string who;
    // Appends in call order across all recorders, which is what lets a test compare who heard
    // first. With who "a1", the operation "ShootEvent" becomes "a1.ShootEvent".
    void Note(const std::string& op) { Heard().push_back(who + "." + op); }

    // The cause is kept as its number, so a test can see whether it was passed on or replaced on
    // the way.
    void PlayerDeadEvent(DethType t) override { Note("PlayerDeadEvent:" + std::to_string(int(t))); }
    // Keeps the whole part of x, the faction's number and only the presence of the two entities. A
    // kill at (7, 0, 0) of a Gang victim without a killer reads "NpcKilledEvent:7,3,victim,-".
    void NpcKilledEvent(const Vector3& p, Faction f, Game::Character::HitEntity* v,
                        Game::Character::HitEntity* k) override {
        Note("NpcKilledEvent:" + std::to_string(int(p.x)) + "," + std::to_string(int(f)) + "," +
             (v ? "victim" : "-") + "," + (k ? "killer" : "-"));
    }
    void PickedQwestItemEvent(const Vector3&, QwestPickupType t, BaseTask*) override {
        Note("PickedQwestItemEvent:" + std::to_string(int(t)));
    }
    void PointReachedEvent(const Vector3&, BaseTask*) override { Note("PointReachedEvent"); }
    void PointReachedByVehicleEvent(const Vector3&, BaseTask*, Game::Vehicle::DrivableVehicle*) override {
        Note("PointReachedByVehicleEvent");
    }
    void GetIntoVehicleEvent(Game::Vehicle::DrivableVehicle*) override { Note("GetIntoVehicleEvent"); }
    void GetOutVehicleEvent(Game::Vehicle::DrivableVehicle*) override { Note("GetOutVehicleEvent"); }
    void PickUpCollectionEvent(std::string_view n) override { Note("PickUpCollectionEvent:" + std::string(n)); }
    void GetLevelEvent(int32_t l) override { Note("GetLevelEvent:" + std::to_string(l)); }
    void GetShopEvent() override { Note("GetShopEvent"); }
    void VehicleDrawingEvent(Game::Vehicle::DrivableVehicle*) override { Note("VehicleDrawingEvent"); }
    void MoveEvent(bool m) override { Note(std::string("MoveEvent:") + (m ? "1" : "0")); }
    // The speed is cut to a whole number, so 123.0 is noted as "123" and the expected text needs
    // no decimals.
    void CheckVehicleSpeed(float s) override { Note("CheckVehicleSpeed:" + std::to_string(int(s))); }
    void FlyingEvent(bool f) override { Note(std::string("FlyingEvent:") + (f ? "1" : "0")); }
    // The flag is spelled out before the name: true with "x" gives "main,x", false gives
    // "branch,x".
    void CompleteQwest(bool main, std::string_view n) override {
        Note("CompleteQwest:" + std::string(main ? "main," : "branch,") + std::string(n));
    }
    void CompleteTask(std::string_view n) override { Note("CompleteTask:" + std::string(n)); }
    void PlayerRagdollEvent() override { Note("PlayerRagdollEvent"); }
    void GlidingEvent() override { Note("GlidingEvent"); }
    void SuperKickEvent() override { Note("SuperKickEvent"); }
    void ShootEvent() override { Note("ShootEvent"); }
    void DailyEvent(int32_t t) override { Note("DailyEvent:" + std::to_string(t)); }
};

// A task also hears the two item events, which achievements never react to.
struct RecordingTask : Recorder<BaseTask> {
    // Optional reaction to a kill, run from inside the delivery. Left empty, it is skipped.
    std::function<void()> onKill;
    void BuyItemEvent(GameItem*) override { Note("BuyItemEvent"); }
    void EquipItemEvent(GameItem*) override { Note("EquipItemEvent"); }
    void NpcKilledEvent(const Vector3& p, Faction f, Game::Character::HitEntity* v,
                        Game::Character::HitEntity* k) override {
        // The kill is noted before the reaction runs, so lines from events raised by the reaction
        // come after it in the list.
        Recorder<BaseTask>::NpcKilledEvent(p, f, v, k);
        if (onKill) onKill();
    }
};

struct RecordingAchievement : Recorder<Achievement> {
    // Optional reaction to a shot, run after the shot is noted, while later achievements are still
    // waiting for the same event.
    std::function<void()> onShoot;
    void ShootEvent() override {
        Recorder<Achievement>::ShootEvent();
        if (onShoot) onShoot();
    }
};

// Counts without touching the heap.
struct QuietTask : BaseTask {
    // Shows that the events really arrived, since this task writes nothing to the shared list.
    int32_t kills = 0;
    void NpcKilledEvent(const Vector3&, Faction, HitEntity*, HitEntity*) override { ++kills; }
};
struct QuietAchievement : Achievement {
    int32_t kills = 0, shots = 0;
    void NpcKilledEvent(const Vector3&, Faction, HitEntity*, HitEntity*) override { ++kills; }
    void ShootEvent() override { ++shots; }
};

// Holds a manager with two achievements, a1 and a2, and no quests; tests add the quests they need
// with Start.
class BusTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        Heard().clear();
        GameObject* root = GameObject::Create("GameEventManager");
        // The root stays inactive until the children carry their achievements and names and the
        // manager is added. Switching it on last lets the manager start with both achievements
        // already below it.
        root->SetActive(false);
        for (const char* name : {"a1", "a2"}) {
            GameObject* child = GameObject::Create(name);
            child->GetTransform()->SetParent(root->GetTransform(), false);
            child->AddComponent<RecordingAchievement>()->who = name;
        }
        manager = root->AddComponent<GameEventManager>();
        root->SetActive(true);
    }
    void TearDown() override {
        Heard().clear();
        CoreTest::TearDown();
    }
    // Puts a quest straight into the manager's active list with a recording task of the same name.
    // A timer value alone does not make the quest exclusive; a test must also set
    // CurrentTimeQwest.
    std::shared_ptr<QwestT> Start(const std::string& name, float timer = 0.0f) {
        auto q = std::make_shared<QwestT>();
        q->Name = name;
        q->QwestTitle = name;
        q->TimerValue = timer;
        auto task = std::make_shared<RecordingTask>();
        task->who = name;
        q->currentTask = task;
        manager->ActiveQwests.push_back(q);
        return q;
    }
    // The cast is unchecked, so it may only be used on quests whose current task is a
    // RecordingTask, as Start makes them.
    RecordingTask& TaskOf(const std::shared_ptr<QwestT>& q) { return static_cast<RecordingTask&>(*q->currentTask); }
    // Indexes the achievements in play, not all of them, and casts without a check. The entry must
    // still be alive and be a RecordingAchievement.
    RecordingAchievement& Ach(size_t i) {
        return static_cast<RecordingAchievement&>(*manager->activeAchievements[i].Get());
    }
    // Goes through the static accessor, which throws when there is no manager, so the fixture's
    // manager must be alive.
    IEvent& Bus() { return GameEventManager::Instance().Event; }

    GameEventManager* manager = nullptr;
};

TEST_F(BusTest, WithoutAManagerTheAccessorThrows) {
    engine::Destroy(manager->GetGameObject());
    // The frame lets the destruction take effect before the accessor is tried.
    Frame();
    // Caught by hand because the message is checked as well as the type.
    try {
        GameEventManager::Instance();
        FAIL() << "no exception";
    } catch (const NotInitializedException& e) {
        EXPECT_STREQ(e.what(), "GameEventManager is not initialized");
    }
}

TEST_F(BusTest, TheManagerPutsItsUnrewardedAchievementsInPlayFreshly) {
    // Neither achievement is rewarded, so the full list and the list in play have the same size.
    ASSERT_EQ(manager->allAchievements.size(), 2u);
    ASSERT_EQ(manager->activeAchievements.size(), 2u);
    EXPECT_EQ(Ach(0).who, "a1");
    EXPECT_EQ(Ach(1).who, "a2");
    EXPECT_FALSE(Ach(0).achiveParams.isDone);
    EXPECT_EQ(Ach(0).achievementName, "NoNameAchievment");
}

// Each row raises one operation and compares the complete list of lines, so a missing receiver, an
// extra one or a changed order fails the row.
TEST_F(BusTest, EachOperationReachesTheSidesOfTheTableQuestsFirst) {
    Start("q1");
    Start("q2");
    struct Case {
        const char* op;
        std::function<void(IEvent&)> raise;
        std::vector<std::string> expected;
    };
    // Quests come first, then achievements. The two texts are separate because the sides can be
    // told different things: a drowning reaches the quests as 0 and the achievements as 1.
    auto both = [](const std::string& q, const std::string& a) {
        return std::vector<std::string>{"q1." + q, "q2." + q, "a1." + a, "a2." + a};
    };
    auto quests = [](const std::string& q) { return std::vector<std::string>{"q1." + q, "q2." + q}; };
    auto achievements = [](const std::string& a) { return std::vector<std::string>{"a1." + a, "a2." + a}; };
    GameObject* victim = GameObject::Create("Victim");
    // A real entity as victim and null as killer show in one row that each pointer is passed on in
    // its own place.
    auto* hit = victim->AddComponent<Game::Character::HitEntity>();
    const std::vector<Case> cases{
        // The tasks learn that the player died, not how.
        {"PlayerDeadEvent", [](IEvent& e) { e.PlayerDeadEvent(DethType::Drowing); },
         both("PlayerDeadEvent:0", "PlayerDeadEvent:1")},
        {"NpcKilledEvent", [hit](IEvent& e) { e.NpcKilledEvent(Vector3(7, 0, 0), Faction::Gang, hit, nullptr); },
         both("NpcKilledEvent:7,3,victim,-", "NpcKilledEvent:7,3,victim,-")},
        {"PickedQwestItemEvent",
         [](IEvent& e) { e.PickedQwestItemEvent(Vector3(), QwestPickupType::KeyCard, nullptr); },
         both("PickedQwestItemEvent:13", "PickedQwestItemEvent:13")},
        {"PointReachedEvent", [](IEvent& e) { e.PointReachedEvent(Vector3(), nullptr); },
         both("PointReachedEvent", "PointReachedEvent")},
        {"PointReachedByVehicleEvent", [](IEvent& e) { e.PointReachedByVehicleEvent(Vector3(), nullptr, nullptr); },
         both("PointReachedByVehicleEvent", "PointReachedByVehicleEvent")},
        {"GetIntoVehicleEvent", [](IEvent& e) { e.GetIntoVehicleEvent(nullptr); },
         both("GetIntoVehicleEvent", "GetIntoVehicleEvent")},
        {"GetOutVehicleEvent", [](IEvent& e) { e.GetOutVehicleEvent(nullptr); },
         both("GetOutVehicleEvent", "GetOutVehicleEvent")},
        {"PickUpCollectionEvent", [](IEvent& e) { e.PickUpCollectionEvent("Stickman"); },
         achievements("PickUpCollectionEvent:Stickman")},
        {"GetLevelEvent", [](IEvent& e) { e.GetLevelEvent(21); }, achievements("GetLevelEvent:21")},
        {"GetShopEvent", [](IEvent& e) { e.GetShopEvent(); }, achievements("GetShopEvent")},
        {"VehicleDrawingEvent", [](IEvent& e) { e.VehicleDrawingEvent(nullptr); },
         achievements("VehicleDrawingEvent")},
        {"BuyItemEvent", [](IEvent& e) { e.BuyItemEvent(nullptr); }, quests("BuyItemEvent")},
        {"EquipItemEvent", [](IEvent& e) { e.EquipItemEvent(nullptr); }, quests("EquipItemEvent")},
        {"MoveEvent", [](IEvent& e) { e.MoveEvent(true); }, achievements("MoveEvent:1")},
        {"CheckVehicleSpeed", [](IEvent& e) { e.CheckVehicleSpeed(123.0f); }, achievements("CheckVehicleSpeed:123")},
        {"FlyingEvent", [](IEvent& e) { e.FlyingEvent(true); }, achievements("FlyingEvent:1")},
        {"CompleteQwest", [](IEvent& e) { e.CompleteQwest(true, "港口"); }, achievements("CompleteQwest:main,港口")},
        {"CompleteTask", [](IEvent& e) { e.CompleteTask("Kill#杀死"); }, achievements("CompleteTask:Kill#杀死")},
        {"PlayerRagdollEvent", [](IEvent& e) { e.PlayerRagdollEvent(); }, achievements("PlayerRagdollEvent")},
        {"GlidingEvent", [](IEvent& e) { e.GlidingEvent(); }, achievements("GlidingEvent")},
        {"SuperKickEvent", [](IEvent& e) { e.SuperKickEvent(); }, achievements("SuperKickEvent")},
        {"ShootEvent", [](IEvent& e) { e.ShootEvent(); }, achievements("ShootEvent")},
        {"DailyEvent", [](IEvent& e) { e.DailyEvent(2); }, achievements("DailyEvent:2")},
    };
    for (const Case& c : cases) {
        // The rows share one bus, so what an earlier row recorded must go. State inside the bus
        // stays, which is why the gated operations, moving, flying and speed, appear once each
        // with a value that passes.
        Heard().clear();
        c.raise(Bus());
        EXPECT_EQ(Heard(), c.expected) << c.op;
    }
}

// The timed quest is the second of three, so its being heard alone cannot come from standing first
// or last in the list.
TEST_F(BusTest, WhileATimedQuestRunsOnlyItsTaskHearsTheQuestSide) {
    auto q1 = Start("q1");
    auto timed = Start("timed", 60.0f);
    auto q3 = Start("q3");
    manager->CurrentTimeQwest = timed;
    Bus().NpcKilledEvent(Vector3(), Faction::Civilian, nullptr, nullptr);
    Bus().BuyItemEvent(nullptr);
    // The gate narrows the quest side only: the kill still reaches both achievements, while the
    // purchase, which achievements never hear, leaves a single line.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"timed.NpcKilledEvent:0,2,-,-", "a1.NpcKilledEvent:0,2,-,-",
                                                 "a2.NpcKilledEvent:0,2,-,-", "timed.BuyItemEvent"}));
    Heard().clear();
    // Clearing the current timed quest opens the gate again, although that quest still has its 60
    // second timer value. All three then hear in list order.
    manager->CurrentTimeQwest = nullptr;
    Bus().BuyItemEvent(nullptr);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"q1.BuyItemEvent", "timed.BuyItemEvent", "q3.BuyItemEvent"}));
}

TEST_F(BusTest, DoneOrRewardedAchievementsHearNothing) {
    Ach(0).achiveParams.isDone = true;  // done, reward not yet taken
    Bus().ShootEvent();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"a2.ShootEvent"}));
    Heard().clear();
    Ach(0).achiveParams.isDone = false;
    // The roles are swapped: a1 is back in play and a2 is shut out by the reward flag, so each
    // flag is tried on a different achievement.
    Ach(1).achiveParams.rewardDone = true;
    Bus().PlayerDeadEvent(DethType::Shooting);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"a1.PlayerDeadEvent:5"}));
    Heard().clear();
    // Checked as each is reached: the first completing the second keeps it from hearing.
    Ach(1).achiveParams.rewardDone = false;
    // a1 is reached first, so its reaction marks a2 done between the two deliveries of one event.
    Ach(0).onShoot = [this] { Ach(1).achiveParams.isDone = true; };
    Bus().ShootEvent();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"a1.ShootEvent"}));
}

// Of the four moves, the first equals the starting state and the third repeats the second, which
// leaves 1 and 0. Flying on, on, off leaves 1 and 0 too. Of the speeds 80 and 200, only the first
// is passed.
TEST_F(BusTest, MoveAndFlyingPassOnlyChangesAndTheSpeedOnlyOnce) {
    IEvent& bus = Bus();
    bus.MoveEvent(false);  // the bus starts not moving
    bus.MoveEvent(true);
    bus.MoveEvent(true);
    bus.MoveEvent(false);
    bus.FlyingEvent(true);
    bus.FlyingEvent(true);
    bus.FlyingEvent(false);
    bus.CheckVehicleSpeed(80.0f);
    bus.CheckVehicleSpeed(200.0f);
    std::vector<std::string> a1;
    // Both achievements are in play, so each passed event is recorded twice. Keeping a1's lines
    // and cutting the three characters "a1." leaves one line for each event.
    for (const std::string& h : Heard())
        if (h.rfind("a1.", 0) == 0) a1.push_back(h.substr(3));
    EXPECT_EQ(a1, (std::vector<std::string>{"MoveEvent:1", "MoveEvent:0", "FlyingEvent:1", "FlyingEvent:0",
                                            "CheckVehicleSpeed:80"}));
    // The speed gate stays set after its single report, and the moving state is that of the last
    // move event.
    EXPECT_TRUE(manager->Event.CheckSpeed());
    EXPECT_FALSE(manager->Event.IsMoving());
    // A gated event that nobody hears still moves the gate.
    manager->activeAchievements.clear();
    bus.MoveEvent(true);
    EXPECT_TRUE(manager->Event.IsMoving());
}

TEST_F(BusTest, ReceiversMayChangeTheQuestListAndRaiseEventsDuringDelivery) {
    auto q1 = Start("q1");
    auto q2 = Start("q2");
    auto q3 = Start("q3");
    auto late = std::make_shared<QwestT>();
    late->Name = "late";
    // Built by hand because Start would put the quest into the active list at once, and it must
    // enter only during the delivery.
    auto lateTask = std::make_shared<RecordingTask>();
    lateTask->who = "late";
    late->currentTask = lateTask;
    // q1's kill finishes it: it leaves the list with q3, a follow-up starts, and the finish is
    // announced on the bus at once.
    TaskOf(q1).onKill = [this, first = q1.get(), third = q3.get(), late] {
        // The two finished quests are captured as plain pointers, used only for comparing. Holding
        // q1 by shared pointer here would make a cycle, as the quest owns the task and the task
        // owns this callback.
        auto& list = manager->ActiveQwests;
        std::erase_if(list, [&](const std::shared_ptr<QwestT>& q) { return q.get() == first || q.get() == third; });
        list.push_back(late);
        // Both calls are raised inside the kill's delivery and finish before it goes on, so their
        // four lines stand between q1's and q2's kill lines.
        GameEventManager::Instance().Event.CompleteTask("q1-last");
        GameEventManager::Instance().Event.CompleteQwest(false, "q1");
    };
    Bus().NpcKilledEvent(Vector3(1, 0, 0), Faction::Gang, nullptr, nullptr);
    EXPECT_EQ(Heard(), (std::vector<std::string>{
                           "q1.NpcKilledEvent:1,3,-,-",
                           "a1.CompleteTask:q1-last",
                           "a2.CompleteTask:q1-last",
                           "a1.CompleteQwest:branch,q1",
                           "a2.CompleteQwest:branch,q1",
                           "q2.NpcKilledEvent:1,3,-,-",
                           "q3.NpcKilledEvent:1,3,-,-",  // removed meanwhile, still in the snapshot
                           "a1.NpcKilledEvent:1,3,-,-",
                           "a2.NpcKilledEvent:1,3,-,-",
                       }));
    // The next event sees the list as it was left.
    Heard().clear();
    // The list now holds q2 and then the quest added at its end; the two erased quests hear
    // nothing.
    Bus().BuyItemEvent(nullptr);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"q2.BuyItemEvent", "late.BuyItemEvent"}));
}

TEST_F(BusTest, ADestroyedAchievementIsSkipped) {
    // No frame runs between the destruction and the event, so the skip has to happen at delivery
    // and cannot rest on a later clean-up of the list.
    engine::Destroy(Ach(0).GetGameObject());
    Bus().GlidingEvent();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"a2.GlidingEvent"}));
}

TEST_F(BusTest, WarmDeliveryAllocatesNothing) {
    // The recorders build strings, which would be counted as allocations, so they are taken out of
    // play first.
    manager->activeAchievements.clear();
    auto* quiet = manager->GetGameObject()->AddComponent<QuietAchievement>();
    manager->activeAchievements.emplace_back(quiet);
    auto q = std::make_shared<QwestT>();
    auto task = std::make_shared<QuietTask>();
    q->currentTask = task;
    manager->ActiveQwests.push_back(q);
    IEvent& bus = Bus();
    // One round before the counter exists, so that memory set up on first use is not counted.
    bus.NpcKilledEvent(Vector3(), Faction::Gang, nullptr, nullptr);
    bus.ShootEvent();
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 50; ++i) {
        bus.NpcKilledEvent(Vector3(), Faction::Gang, nullptr, nullptr);
        bus.ShootEvent();
        // The value flips at each pass, starting with true against the resting state, so the move
        // event gets through its gate all 50 times and its delivery is measured too.
        bus.MoveEvent(i % 2 == 0);
    }
    EXPECT_EQ(counter.Count(), 0);
    // One warm-up event and 50 counted ones.
    EXPECT_EQ(task->kills, 51);
    EXPECT_EQ(quiet->kills, 51);
    EXPECT_EQ(quiet->shots, 51);
}

}  // namespace
