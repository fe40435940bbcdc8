// The sector grid around its manager, the active block that follows the player (widened ahead
// of fast travel), the adaptive tick, and the stash switching objects by sector.
#include <algorithm>
#include <cmath>
#include <set>
#include <span>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Debug.h"
#include "game/core/CoreTestFixture.h"
#include "game/core/GameLayers.h"
#include "game/core/NotInitializedException.h"
#include "game/core/SectorManager.h"
#include "game/core/StashManager.h"
#include "tests/support/AllocationCounter.h"

using namespace engine;
using Game::GlobalComponent::NotInitializedException;
using Game::GlobalComponent::SectorManager;
using Game::GlobalComponent::StashManager;

namespace {

using Sectors = std::vector<int32_t>;

std::set<int32_t> AsSet(std::span<const int32_t> s) { return {s.begin(), s.end()}; }

// Sectors of a rectangle of columns and rows on a grid of 10.
std::set<int32_t> Rect(int32_t col0, int32_t col1, int32_t row0, int32_t row1) {
    std::set<int32_t> out;
    for (int32_t c = col0; c <= col1; ++c)
        for (int32_t r = row0; r <= row1; ++r) out.insert(c + r * 10);
    return out;
}

// A grid of 10 by 10 sectors of 100 m around the origin (corners at -500 and +500), and the
// player it follows. Every frame is one physics step of 0.02 s.
class SectorsTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        player_ = GameObject::Create("Player");
        player_->SetTag(std::string(Game::GameTags::Player));
    }
    SectorManager* AddManager() {
        sectors_ = GameObject::Create("SectorManager")->AddComponent<SectorManager>();
        sectors_->AddOnActivateListener([this](std::span<const int32_t> s) { activated_.emplace_back(s.begin(), s.end()); });
        sectors_->AddOnDeactivateListener(
            [this](std::span<const int32_t> s) { deactivated_.emplace_back(s.begin(), s.end()); });
        return sectors_;
    }
    // A new manager with the player placed there (a jump would read as speed).
    void Restart(float x, float z) {
        Destroy(sectors_->GetGameObject());
        Frame();
        Place(x, z);
        AddManager();
        FixedSteps(1);
        activated_.clear(), deactivated_.clear();
    }
    void Place(float x, float z) { player_->GetTransform()->SetPosition({x, 1.5f, z}); }
    // Moves the player by velocity each step for the given seconds.
    void Travel(const Vector3& velocity, float seconds) {
        const int steps = int(std::lround(seconds / 0.02f));
        for (int i = 0; i < steps; ++i) {
            player_->GetTransform()->SetPosition(player_->GetTransform()->Position() + velocity * 0.02f);
            FixedSteps(1);
        }
    }

    GameObject* player_ = nullptr;
    SectorManager* sectors_ = nullptr;
    std::vector<Sectors> activated_, deactivated_;
};

TEST_F(SectorsTest, TheGridMapsPositionsToSectorsAndBack) {
    AddManager();
    struct Case {
        float x, z;
        int32_t sector;
        bool logged;
    } cases[] = {
        {-500, -500, 0, false},    // the minimum corner
        {-401, -499, 0, false},
        {-400, -500, 1, false},
        {-450, -350, 10, false},
        {49, 49, 55, false},
        {499.9f, 499.9f, 99, false},
        {500, 0, -1, false},       // the far x edge
        {0, 500, -1, false},       // the far z edge
        {-500.5f, 0, -1, true},    // beyond the corners
        {0, 620, -1, true},
        {-499.5f, -500.1f, -1, true},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(sectors_->GetSector({c.x, 7, c.z}), c.sector) << c.x << "," << c.z;
        EXPECT_EQ(log.Count(LogType::Error, "Out of sector net"), c.logged ? 1 : 0) << c.x << "," << c.z;
    }
    EXPECT_EQ(sectors_->SectorCount(), 100.0f);
    EXPECT_EQ(sectors_->SectorByCoords(3, 7), 73);
    EXPECT_EQ(sectors_->SectorByCoords(10, 0), -1);
    EXPECT_EQ(sectors_->SectorByCoords(0, -1), -1);
    int32_t x = 0, z = 0;
    sectors_->GetSectorCoords(73, x, z);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(z, 7);
    EXPECT_EQ(sectors_->GetSectorCenter(73), Vector3(-150, 0, 250));
    EXPECT_EQ(sectors_->GetSector(sectors_->GetSectorCenter(73)), 73);
    EXPECT_FLOAT_EQ(sectors_->DistanceInSectors(0, 11), std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(sectors_->DistanceInSectors(2, 72), 7.0f);

    // The grid moves with its object.
    sectors_->GetTransform()->SetPosition({1000, 0, 0});
    EXPECT_EQ(sectors_->StartPoint(), Vector3(500, 0, -500));
    EXPECT_EQ(sectors_->EndPoint(), Vector3(1500, 0, 500));
    EXPECT_EQ(sectors_->GetSector({500, 0, -500}), 0);
}

TEST_F(SectorsTest, NeighbourBlocksListColumnsThenRowsWithTheCentreLast) {
    AddManager();
    struct Case {
        int32_t center;
        Sectors block;
    } cases[] = {
        {0, {10, 1, 11, 0}},
        {9, {8, 18, 19, 9}},
        {90, {80, 81, 91, 90}},
        {99, {88, 98, 89, 99}},
        {5, {4, 14, 15, 6, 16, 5}},
        {50, {40, 60, 41, 51, 61, 50}},
        {55, {44, 54, 64, 45, 65, 46, 56, 66, 55}},
        {-1, {}},
        {100, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(sectors_->GetAroundSectors(c.center), c.block) << c.center;
}

TEST_F(SectorsTest, StandingStillKeepsTheSlowTickAndNeverCallsTheListeners) {
    // Far from the origin: the first update must not read the distance from it as speed.
    Place(320, 360);
    AddManager();
    FixedSteps(1);
    EXPECT_EQ(sectors_->DynamicCenterVelocity(), Vector3::Zero());
    EXPECT_FLOAT_EQ(sectors_->CurrentUpdateTime(), 2.0f);
    EXPECT_EQ(sectors_->ViewerSector(), 88);
    EXPECT_EQ(AsSet(sectors_->ActiveSectors()), Rect(7, 9, 7, 9));
    FixedSteps(1000);  // 20 s
    EXPECT_FLOAT_EQ(sectors_->CurrentUpdateTime(), 2.0f);
    EXPECT_TRUE(activated_.empty());
    EXPECT_TRUE(deactivated_.empty());
    // Drifting below the still speed counts as standing.
    Travel({0.05f, 0, 0}, 6);
    EXPECT_EQ(sectors_->DynamicCenterVelocity(), Vector3::Zero());
    EXPECT_TRUE(activated_.empty());
}

TEST_F(SectorsTest, TheTickPeriodShortensWithSpeed) {
    Place(-480, -50);
    AddManager();
    FixedSteps(1);
    struct Case {
        float speed, period;
    } cases[] = {{0, 2.0f}, {5, 1.0f}, {15, 0.5f}, {45, 0.2f}};
    for (const Case& c : cases) {
        Place(-480, -50);
        FixedSteps(150);  // at rest for 3 s: the next update measures from here
        // Long enough for two updates at the speed; an update measures its time to within a step.
        Travel({c.speed, 0, 0}, 6.0f);
        EXPECT_NEAR(sectors_->DynamicCenterVelocity().Magnitude(), c.speed, c.speed * 0.1f) << c.speed;
        EXPECT_NEAR(sectors_->CurrentUpdateTime(), c.period, c.period * 0.1f) << c.speed;
        EXPECT_EQ(sectors_->IsExtraSectors(), c.speed > 15) << c.speed;
        EXPECT_EQ(sectors_->DynamicSectorSize(), c.speed > 15 ? 200.0f : 100.0f) << c.speed;
    }
    // The velocity points back along the travel and has no vertical part.
    Travel({0, 30, -20}, 1.0f);
    EXPECT_EQ(sectors_->DynamicCenterVelocity().y, 0.0f);
    EXPECT_GT(sectors_->DynamicCenterVelocity().z, 19.0f);
}

TEST_F(SectorsTest, CrossingIntoASectorSwapsTheBlockAndLooksAheadAtSpeed) {
    // Slowly from sector 44 into 45: the blocks are swapped column by column.
    Place(-20, -50);
    AddManager();
    FixedSteps(1);
    Travel({5, 0, 0}, 8);
    ASSERT_EQ(activated_.size(), 1u);
    EXPECT_EQ(sectors_->ViewerSector(), 45);
    EXPECT_EQ(AsSet(activated_[0]), Rect(6, 6, 3, 5));
    EXPECT_EQ(AsSet(deactivated_[0]), Rect(3, 3, 3, 5));
    EXPECT_EQ(AsSet(sectors_->ActiveSectors()), Rect(4, 6, 3, 5));

    // From 44 at 20 m/s along +x into 45: the block around 46 joins.
    Restart(-50, -50);
    Travel({20, 0, 0}, 3.0f);
    ASSERT_EQ(activated_.size(), 1u);
    EXPECT_EQ(sectors_->ViewerSector(), 45);
    EXPECT_EQ(AsSet(sectors_->ActiveSectors()), Rect(4, 7, 3, 5));
    EXPECT_EQ(AsSet(activated_[0]), Rect(6, 7, 3, 5));
    EXPECT_EQ(AsSet(deactivated_[0]), Rect(3, 3, 3, 5));
    EXPECT_TRUE(sectors_->IsInActiveSector({250, 0, 50}));   // sector 57, ahead
    EXPECT_FALSE(sectors_->IsInActiveSector({-250, 0, 50}));  // sector 52, behind

    // Diagonally at speed into 55: the look-ahead is 66.
    Restart(-10, -10);
    Travel({18, 0, 18}, 2.2f);
    EXPECT_EQ(sectors_->ViewerSector(), 55);
    std::set<int32_t> expected = Rect(4, 6, 4, 6);
    for (int32_t s : Rect(5, 7, 5, 7)) expected.insert(s);
    EXPECT_EQ(AsSet(sectors_->ActiveSectors()), expected);
}

TEST_F(SectorsTest, UpdatesAllocateNothingEvenWhenTheBlockChanges) {
    Place(-50, -50);
    auto* sectors = GameObject::Create("SectorManager")->AddComponent<SectorManager>();
    sectors->SectorUpdateTime = 0;  // an update every step
    FixedSteps(1);
    // One round trip at speed first: the work lists reach their size.
    for (float x : {50.0f, -50.0f}) {
        Place(x, -50);
        FixedSteps(1);
    }
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 20; ++i) {
        Place(i % 2 ? -50.0f : 50.0f, i % 4 < 2 ? -50.0f : 50.0f);
        FixedSteps(1);
    }
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_EQ(sectors->ViewerSector(), 54);
}

TEST_F(SectorsTest, InDebugTheLastChangesAreKeptAndDrawnUntilTheNextUpdate) {
    Place(-20, -50);
    auto* sectors = GameObject::Create("SectorManager")->AddComponent<SectorManager>();
    sectors->IsDebug = true;
    Platform::SetDebugBuildForTest(true);  // debug lines are kept in debug builds only
    FixedSteps(1);
    Debug::ClearLines();
    Travel({5, 0, 0}, 8);
    EXPECT_EQ(sectors->ViewerSector(), 45);
    EXPECT_EQ(AsSet(sectors->DebugActiveSectors()), Rect(6, 6, 3, 5));
    EXPECT_EQ(AsSet(sectors->DebugDeactiveSectors()), Rect(3, 3, 3, 5));
    // The grid's 11 lines each way, a square per active sector and per sector of the last change.
    size_t grid = 0, active = 0, activated = 0, deactivated = 0;
    for (const DebugLine& l : Debug::Lines()) {
        grid += l.color == Color::Gray() ? 1 : 0;
        active += l.color == Color::Green() ? 1 : 0;
        activated += l.color == Color::Cyan() ? 1 : 0;
        deactivated += l.color == Color::Red() ? 1 : 0;
    }
    EXPECT_GE(grid, 22u);
    EXPECT_EQ(grid % 22, 0u);
    EXPECT_EQ(active, grid / 22 * 36);
    // Updates before the first change have no change to show.
    EXPECT_GT(activated, 0u);
    EXPECT_LE(activated, grid / 22 * 12);
    EXPECT_EQ(activated % 12, 0u);
    EXPECT_EQ(deactivated, activated);
    Platform::SetDebugBuildForTest(std::nullopt);
    Debug::ClearLines();
}

TEST_F(SectorsTest, ACentreOutsideTheGridDeactivatesEverySector) {
    Place(450, 450);
    AddManager();
    FixedSteps(1);
    EXPECT_EQ(AsSet(sectors_->ActiveSectors()), Rect(8, 9, 8, 9));
    Place(700, 450);
    FixedSteps(150);
    EXPECT_EQ(sectors_->ViewerSector(), -1);
    EXPECT_TRUE(sectors_->ActiveSectors().empty());
    ASSERT_EQ(deactivated_.size(), 1u);
    EXPECT_EQ(AsSet(deactivated_[0]), Rect(8, 9, 8, 9));
    EXPECT_TRUE(activated_[0].empty());
    // Outside counts as active only while the centre is outside too.
    EXPECT_TRUE(sectors_->IsInActiveSector({900, 0, 0}));
    EXPECT_FALSE(sectors_->IsInActiveSector({450, 0, 450}));
    EXPECT_EQ(sectors_->GetAllActiveSectors(), Sectors{-1});
}

TEST_F(SectorsTest, OnlyTheFirstManagerServesAndNoneIsAnError) {
    EXPECT_EQ(SectorManager::Existing(), nullptr);
    try {
        SectorManager::Instance();
        ADD_FAILURE() << "no throw";
    } catch (const NotInitializedException& e) {
        EXPECT_STREQ(e.what(), "SectorManager is not initialized");
    }
    SectorManager* first = AddManager();
    auto* second = GameObject::Create("Second")->AddComponent<SectorManager>();
    EXPECT_EQ(&SectorManager::Instance(), first);
    Place(0, 0);
    FixedSteps(200);
    EXPECT_EQ(first->ViewerSector(), 55);
    EXPECT_TRUE(second->ActiveSectors().empty());
}

// Objects spread over the grid, filed by a stash manager.
class StashTest : public SectorsTest {
protected:
    GameObject* Prop(float x, float z) {
        GameObject* go = GameObject::Create("Prop");
        go->GetTransform()->SetPosition({x, 0, z});
        props_.push_back(go);
        return go;
    }
    // Set up before it wakes, as a scene built in steps does.
    StashManager* AddStash(std::vector<Handle<GameObject>> extra = {}) {
        GameObject* city = GameObject::Create("City");
        city->SetActive(false);
        auto* stash = city->AddComponent<StashManager>();
        for (GameObject* p : props_) stash->ObjectsToManage.push_back(p);
        for (const auto& h : extra) stash->ObjectsToManage.push_back(h);
        city->SetActive(true);
        return stash;
    }
    std::vector<GameObject*> props_;
};

TEST_F(StashTest, ObjectsSwitchWithTheirSectorsWhicheverManagerStartsFirst) {
    Place(-50, -50);  // sector 44
    GameObject* near = Prop(-150, -150);   // 33
    GameObject* edge = Prop(50, 50);       // 55
    GameObject* far = Prop(250, -50);      // 47
    GameObject* outside = Prop(900, 0);    // off the grid
    // The stash is made first, so it starts before the sector manager.
    StashManager* stash = AddStash({near, {}});  // twice and empty: filed once, dropped
    AddManager();
    ASSERT_EQ(stash->ManagedObjects().size(), 4u);
    Frame();
    EXPECT_TRUE(near->ActiveSelf());
    EXPECT_TRUE(edge->ActiveSelf());
    EXPECT_FALSE(far->ActiveSelf());
    EXPECT_FALSE(outside->ActiveSelf());
    EXPECT_EQ(stash->FiledObjects(), 4u);
    EXPECT_EQ(stash->ObjectsInSector(33), 1u);
    EXPECT_EQ(stash->ObjectsInSector(-1), 1u);
    EXPECT_TRUE(stash->ManagedObjects().empty());

    // East through 45 and 46: 47 comes on, the column of 33 goes off.
    Travel({10, 0, 0}, 22);
    EXPECT_EQ(sectors_->ViewerSector(), 46);
    EXPECT_FALSE(near->ActiveSelf());
    EXPECT_TRUE(edge->ActiveSelf());
    EXPECT_TRUE(far->ActiveSelf());
    // Off the grid every sector goes off and the object beyond comes on with the centre.
    Place(700, 0);
    FixedSteps(150);
    EXPECT_FALSE(edge->ActiveSelf());
    EXPECT_FALSE(far->ActiveSelf());
    Place(250, -50);
    FixedSteps(150);
    EXPECT_TRUE(far->ActiveSelf());
}

TEST_F(StashTest, AMovedRespawnerIsRefiledUnderItsNewSector) {
    Place(-50, -50);
    GameObject* garage = Prop(-50, -50);
    StashManager* stash = AddStash();
    AddManager();
    Frame();
    ASSERT_TRUE(garage->ActiveSelf());
    auto* respawner = garage->AddComponent<Behaviour>();
    garage->GetTransform()->SetPosition({350, 0, 350});  // sector 88
    stash->UpdateRespawner(respawner);
    EXPECT_FALSE(garage->ActiveSelf());
    EXPECT_EQ(stash->ObjectsInSector(44), 0u);
    EXPECT_EQ(stash->ObjectsInSector(88), 1u);
    EXPECT_EQ(stash->FiledObjects(), 1u);
    Place(350, 350);
    FixedSteps(150);
    EXPECT_TRUE(garage->ActiveSelf());
    stash->UpdateRespawner(nullptr);
    EXPECT_EQ(stash->FiledObjects(), 1u);
}

TEST_F(StashTest, WithoutASectorManagerTheStashLogsAndLeavesItsObjectsAlone) {
    GameObject* prop = Prop(250, 250);
    LogCapture log;
    StashManager* stash = AddStash();
    EXPECT_TRUE(log.Contains("Added 0/0 Managing objects found. \nManaging objects: 1"));
    Frame();
    EXPECT_EQ(log.Count(LogType::Error, "SectorManager is not initialized"), 1);
    EXPECT_TRUE(prop->ActiveSelf());
    EXPECT_EQ(StashManager::Instance(), stash);
}

TEST_F(StashTest, ACopyKeepsTheSettingsAndPointsAtItsOwnObjects) {
    GameObject* root = GameObject::Create("Root");
    root->SetActive(false);
    GameObject* prop = GameObject::Create("Prop");
    prop->GetTransform()->SetParent(root->GetTransform());
    auto* stash = root->AddComponent<StashManager>();
    stash->RootCity = root;
    stash->ObjectsToManage.push_back(prop);
    auto* sectors = root->AddComponent<SectorManager>();
    sectors->SectorSize = 40;
    sectors->SectorLineCount = 25;
    GameObject* copy = Instantiate(root, Vector3::Zero(), Quaternion::Identity());
    auto* stashCopy = copy->GetComponent<StashManager>();
    EXPECT_EQ(stashCopy->RootCity.Get(), copy);
    ASSERT_EQ(stashCopy->ObjectsToManage.size(), 1u);
    EXPECT_EQ(stashCopy->ObjectsToManage[0].Get(), copy->GetTransform()->GetChild(0)->GetGameObject());
    EXPECT_EQ(stashCopy->FiledObjects(), 0u);
    auto* sectorsCopy = copy->GetComponent<SectorManager>();
    EXPECT_EQ(sectorsCopy->SectorSize, 40.0f);
    EXPECT_EQ(sectorsCopy->SectorLineCount, 25);
    EXPECT_TRUE(sectorsCopy->ActiveSectors().empty());
}

}  // namespace
