/*
 * Drives the climbing sensors against a box set in front of the player and checks the pair they
 * report: wall held, or top reached. Check() joins one physics step to one CheckWall call, and the
 * sensors keep state from check to check: a lost wall is still reported for a while, and a jump
 * off the wall blinds them. The number and order of steps are therefore part of what each test
 * states.
 */
#include "game/player/ClimbingSensors.h"

#include "engine/physics/BoxCollider.h"
#include "tests/game/player/SensorTestFixture.h"

namespace sensortest {
namespace {

using Game::Character::ClimbingSensors;

// A player at the origin facing +z with hands at 1.5 m and the lower point at 0.5 m.
class ClimbingSensorsTest : public SensorTest {
protected:
    void SetUp() override {
        SensorTest::SetUp();
        GameObject* player = Make("Player", Vector3::Zero());
        GameObject* top = Make("Top", Vector3(0, 1.5f, 0));
        GameObject* bottom = Make("Bottom", Vector3(0, 0.5f, 0));
        top->GetTransform()->SetParent(player->GetTransform(), true);
        bottom->GetTransform()->SetParent(player->GetTransform(), true);
        sensors = player->AddComponent<ClimbingSensors>();
        sensors->TopPoint = top->GetTransform();
        sensors->BottomPoint = bottom->GetTransform();
        sensors->playerTransform = player->GetTransform();
        sensors->HookLayerMask = Game::GameLayers::Mask({Game::GameLayers::ComplexStaticObject});
    }
    // A wall 0.5 m ahead rising to `height`.
    engine::BoxCollider* Wall(float height) {
        // Centred at half its height, the box stands on y = 0; at z 0.7 with a depth of 0.4 its
        // near face lies at 0.5.
        GameObject* go = Make("Wall", Vector3(0, height / 2, 0.7f));
        go->SetLayer(Game::GameLayers::ComplexStaticObject);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(Vector3(4, height, 0.4f));
        return box;
    }
    // One check per physics step.
    std::pair<bool, bool> Check() {
        Step();
        bool hasWall = false, toTop = false;
        sensors->CheckWall(hasWall, toTop);
        return {hasWall, toTop};
    }
    ClimbingSensors* sensors = nullptr;
};

TEST_F(ClimbingSensorsTest, BothRaysFindAWallTheLowerAloneItsTop) {
    // A 4 m wall covers both points, a 1 m wall only the one at 0.5 m, and a 0.2 m wall neither.
    struct Case {
        float wallHeight;
        bool hasWall;
        bool toTop;
    } cases[] = {{4, true, false}, {1, false, true}, {0.2f, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wallHeight);
        engine::BoxCollider* wall = Wall(c.wallHeight);
        EXPECT_EQ(Check(), std::make_pair(c.hasWall, c.toTop));
        engine::DestroyImmediate(wall->GetGameObject());
        // 40 steps are 0.8 s without a check, enough to end the grace; otherwise the 4 m wall
        // would still be held in the next case.
        Step(40);  // a later climb
    }
}

TEST_F(ClimbingSensorsTest, ALostWallIsHeldForTenChecksAndLostOnTheEleventh) {
    engine::BoxCollider* wall = Wall(4);
    ASSERT_TRUE(Check().first);
    wall->GetTransform()->SetPosition(Vector3(0, 2, 50));
    for (int i = 1; i <= 10; ++i) EXPECT_TRUE(Check().first) << "check " << i;
    EXPECT_FALSE(Check().first);
    // Gone for good: no new grace without a wall.
    EXPECT_FALSE(Check().first);
}

TEST_F(ClimbingSensorsTest, TheGraceCountsConsecutiveLossesOnly) {
    engine::BoxCollider* wall = Wall(4);
    ASSERT_TRUE(Check().first);
    // Three rounds miss 24 checks in all, far over ten, but the hit after each run of 8 starts the
    // count afresh.
    for (int round = 0; round < 3; ++round) {
        wall->GetTransform()->SetPosition(Vector3(0, 2, 50));
        for (int i = 0; i < 8; ++i) EXPECT_TRUE(Check().first);
        wall->GetTransform()->SetPosition(Vector3(0, 2, 0.7f));
        EXPECT_TRUE(Check().first);
    }
}

TEST_F(ClimbingSensorsTest, AChecklessPauseEndsTheGrace) {
    engine::BoxCollider* wall = Wall(4);
    ASSERT_TRUE(Check().first);
    Step(30);  // 0.6 s
    // The wall leaves only after the pause, so the last hit is simply too old to hold it.
    wall->GetTransform()->SetPosition(Vector3(0, 2, 50));
    EXPECT_FALSE(Check().first);
}

TEST_F(ClimbingSensorsTest, JumpingOffTheWallBlindsTheSensorsForASecond) {
    engine::BoxCollider* wall = Wall(4);
    ASSERT_TRUE(Check().first);
    sensors->DisableSensorsForJumpOffTheWall();
    EXPECT_TRUE(sensors->Disabled());
    EXPECT_EQ(Check(), std::make_pair(false, false));
    Step(47);  // 0.96 s since the jump
    // This check steps once more, to 0.98 s, with the wall still ahead; the two steps after it
    // reach 1.02 s.
    EXPECT_EQ(Check(), std::make_pair(false, false));
    Step(2);
    EXPECT_FALSE(sensors->Disabled());
    // The wall held before the jump was dropped: without a wall there is no grace.
    wall->GetTransform()->SetPosition(Vector3(0, 2, 50));
    EXPECT_FALSE(Check().first);
    wall->GetTransform()->SetPosition(Vector3(0, 2, 0.7f));
    EXPECT_TRUE(Check().first);
}

}  // namespace
}  // namespace sensortest
