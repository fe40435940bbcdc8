/*
 * Walks simulated agents over a baked floor and checks where they end up, how fast they move and
 * what state their path is in. The fixture installs a floor with a box before each test, and a
 * test that needs another surface installs it over that one. Agents are sent off with
 * SetDestination, and frames advance through Step or StepUntil, which the fixture turns into
 * seconds at 60 frames per second. Planning, walking and picking up a moved Transform are checked
 * after a Step, while Warp, activation and a changed mesh are checked at once. The inherited
 * module_ gives the crowd's view: how many agents are placed and what radius it is sized for.
 */
#include <gtest/gtest.h>

#include <vector>

#include "NavigationTestWorld.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/object/Objects.h"
#include "engine/platform/Log.h"
#include "support/AllocationCounter.h"

namespace engine::test {
namespace {

class NavMeshAgentTest : public NavigationWorld {
protected:
    void SetUp() override {
        NavigationWorld::SetUp();
        Install(FloorWithBox());
    }

    // Reads the body's Transform, not the simulated position from NextPosition; the two part when
    // position updates are switched off.
    static Vector3 Pos(const NavMeshAgent* a) { return a->GetTransform()->Position(); }

    // Walks until the agent is within `within` of target; seconds taken (or > maxSeconds).
    float WalkTo(NavMeshAgent* a, const Vector3& target, float maxSeconds, float within = 0.2f,
                 std::vector<Vector3>* track = nullptr) {
        // The time limit becomes a frame budget, so 12 s allows 720 frames. The position is
        // recorded before the distance test, so the track also holds the point of arrival.
        const int frames = StepUntil(
            [&] {
                if (track) track->push_back(Pos(a));
                return FlatDistance(Pos(a), target) < within;
            },
            int(maxSeconds * 60));
        return float(frames) / 60.0f;
    }
};

TEST_F(NavMeshAgentTest, ReachesItsDestinationAroundTheBox) {
    NavMeshAgent* a = MakeAgent({2, 0, 10});
    ASSERT_TRUE(a->IsOnNavMesh());
    ASSERT_TRUE(a->SetDestination({18, 0, 10}));
    // SetDestination only files the request; the path appears in the next Step. Until then the
    // remaining distance is infinite, so a caller waiting for a small distance cannot mistake a
    // pending path for arrival.
    EXPECT_TRUE(a->PathPending());
    EXPECT_FALSE(a->HasPath());
    EXPECT_EQ(a->RemainingDistance(), Mathf::Infinity);

    Step();
    EXPECT_TRUE(a->HasPath());
    EXPECT_FALSE(a->PathPending());
    EXPECT_EQ(a->PathStatus(), NavMeshPathStatus::PathComplete);
    // The straight line is 16 m, so a length above 22 m shows that the path takes the detour.
    EXPECT_GT(a->RemainingDistance(), 22.0f);
    EXPECT_LT(a->RemainingDistance(), 24.5f);
    Vector3 corners[16];
    const int32_t n = a->GetPathCorners(corners);
    // This check is fatal because corners[n - 1] would read in front of the array if no corners
    // came back.
    ASSERT_GE(n, 4);
    EXPECT_LT(FlatDistance(corners[n - 1], {18, 0, 10}), 0.05f);
    EXPECT_GT(FlatDistance(a->SteeringTarget(), Pos(a)), 1.0f);

    std::vector<Vector3> track;
    const float seconds = WalkTo(a, {18, 0, 10}, 12.0f, 0.2f, &track);
    // 23.5 m at 3.5 m/s is 6.7 s; starting and braking cost a little.
    EXPECT_GT(seconds, 6.5f);
    EXPECT_LT(seconds, 8.5f);
    EXPECT_FALSE(PolylineEntersBox(track, 0.0f));
    // WalkTo ends 0.2 m short of the target, where the agent must already be below its full 3.5
    // m/s.
    EXPECT_LT(a->Velocity().Magnitude(), 3.5f);
    Step(120);
    EXPECT_LT(FlatDistance(Pos(a), {18, 0, 10}), 0.1f);
    EXPECT_LT(a->Velocity().Magnitude(), 0.1f);
    // Arrival does not clear the path, so HasPath cannot tell whether the agent is there; the
    // remaining distance can.
    EXPECT_TRUE(a->HasPath());
    EXPECT_LT(a->RemainingDistance(), 0.1f);
}

TEST_F(NavMeshAgentTest, TurnsToFaceWhereItWalks) {
    NavMeshAgent* a = MakeAgent({2, 0, 1.5f});
    ASSERT_TRUE(a->SetDestination({18, 0, 1.5f}));
    Step(90);
    // A dot product above 0.99 allows about 8 degrees between the facing and +x.
    EXPECT_GT(Vector3::Dot(a->GetTransform()->Forward(), Vector3::Right()), 0.99f);
    a->SetUpdateRotation(false);
    ASSERT_TRUE(a->SetDestination({2, 0, 1.5f}));
    Step(90);
    EXPECT_GT(Vector3::Dot(a->GetTransform()->Forward(), Vector3::Right()), 0.99f);
    // The agent must really be walking back towards -x here, or the unchanged facing above would
    // prove nothing.
    EXPECT_LT(a->Velocity().x, -1.0f);
}

TEST_F(NavMeshAgentTest, MovedTransformKeepsPathAndDestination) {
    struct Case {
        const char* what;
        Vector3 jump;  // applied to the Transform by game code
        // Zero selects the relative jump; anything else is an absolute position. The origin
        // therefore cannot be used as a teleport target in this table.
        Vector3 expectedNear;
    };
    const Case cases[] = {
        {"nudged sideways", {0, 0, -1.0f}, {}},
        // Across the box: the surface does not lead there, so it is re-seated and replans.
        {"teleported past the box", {}, {15, 0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshAgent* a = MakeAgent({2, 0, 10});
        ASSERT_TRUE(a->SetDestination({18, 0, 10}));
        Step(30);
        const Vector3 before = Pos(a);
        const Vector3 to = c.expectedNear == Vector3::Zero() ? before + c.jump : c.expectedNear;
        a->GetTransform()->SetPosition(to);
        Step();
        // One frame of walking covers about 0.06 m (3.5 / 60), so 0.2 m leaves room for it but not
        // for a return to the old position.
        EXPECT_LT(FlatDistance(a->NextPosition(), to), 0.2f);
        EXPECT_LT(FlatDistance(Pos(a), to), 0.2f);
        EXPECT_LT(FlatDistance(a->Destination(), {18, 0, 10}), 0.01f);
        // The second frame gives the teleported agent time to have its new path before HasPath is
        // checked.
        Step();
        EXPECT_TRUE(a->HasPath());
        EXPECT_LT(WalkTo(a, {18, 0, 10}, 10.0f), 10.0f);
        // Each case starts its agent at the same point, so the old one has to leave first or the
        // two would push each other.
        Destroy(a->GetGameObject());
        Step();
    }
}

TEST_F(NavMeshAgentTest, FollowsAMovingParent) {
    GameObject* bus = GameObject::Create("Bus");
    NavMeshAgent* a = MakeAgent({2, 0, 14});
    a->GetTransform()->SetParent(bus->GetTransform());
    ASSERT_TRUE(a->SetDestination({18, 0, 14}));
    Step(20);
    const Vector3 before = Pos(a);
    // Only the parent moves, which shifts the agent's world position by 3 m in z. The destination
    // stays in world space at z = 14, so the agent has to walk that offset back.
    bus->GetTransform()->SetPosition({0, 0, 3});
    Step();
    EXPECT_LT(FlatDistance(a->NextPosition(), before + Vector3(0, 0, 3)), 0.2f);
    EXPECT_TRUE(a->HasPath());
    EXPECT_LT(WalkTo(a, {18, 0, 14}, 10.0f), 10.0f);
}

TEST_F(NavMeshAgentTest, WarpDropsThePath) {
    NavMeshAgent* a = MakeAgent({2, 0, 10});
    ASSERT_TRUE(a->SetDestination({18, 0, 10}));
    Step(30);
    // A warp acts without a Step and makes the landing point the new destination. The remaining
    // distance is therefore 0, not infinite as it is for a pending path.
    ASSERT_TRUE(a->Warp({5, 0, 18}));
    EXPECT_FALSE(a->HasPath());
    EXPECT_FALSE(a->PathPending());
    EXPECT_LT(FlatDistance(Pos(a), {5, 0, 18}), 0.01f);
    EXPECT_LT(FlatDistance(a->Destination(), {5, 0, 18}), 0.01f);
    EXPECT_EQ(a->RemainingDistance(), 0.0f);
    // A second of stepping shows that the old destination is not taken up again.
    Step(60);
    EXPECT_LT(FlatDistance(Pos(a), {5, 0, 18}), 0.05f);

    LogCapture log;
    // A warp to a point off the mesh fails as a whole: the agent keeps its place and stays on the
    // mesh.
    EXPECT_FALSE(a->Warp({50, 0, 50}));
    EXPECT_EQ(log.Count(LogType::Warning, "Warp"), 1);
    EXPECT_LT(FlatDistance(Pos(a), {5, 0, 18}), 0.05f);
    EXPECT_TRUE(a->IsOnNavMesh());
}

TEST_F(NavMeshAgentTest, DeactivationLeavesTheCrowdAndActivationComesBackFresh) {
    NavMeshAgent* a = MakeAgent({2, 0, 10});
    ASSERT_TRUE(a->SetDestination({18, 0, 10}));
    Step(30);
    GameObject* go = a->GetGameObject();
    // Leaving the crowd happens inside SetActive, so these checks need no Step.
    go->SetActive(false);
    EXPECT_FALSE(a->IsOnNavMesh());
    EXPECT_FALSE(a->HasPath());
    EXPECT_EQ(module_->AgentsInPlay(), 0);
    {
        LogCapture log;
        EXPECT_FALSE(a->SetDestination({18, 0, 10}));
        EXPECT_EQ(log.Count(LogType::Error, "SetDestination"), 1);
    }
    // Moved while inactive: activation has to seat the agent where the Transform is now, not where
    // it left the crowd.
    go->GetTransform()->SetPosition({15, 0, 2});
    Step(10);
    go->SetActive(true);
    EXPECT_TRUE(a->IsOnNavMesh());
    EXPECT_EQ(module_->AgentsOnMesh(), 1);
    EXPECT_FALSE(a->HasPath());
    EXPECT_LT(FlatDistance(a->NextPosition(), {15, 0, 2}), 0.01f);
    Step(30);
    EXPECT_LT(FlatDistance(Pos(a), {15, 0, 2}), 0.05f);
    ASSERT_TRUE(a->SetDestination({18, 0, 2}));
    EXPECT_LT(WalkTo(a, {18, 0, 2}, 3.0f), 3.0f);

    // Disabling the component works the same way.
    a->SetEnabled(false);
    EXPECT_FALSE(a->IsOnNavMesh());
    a->SetEnabled(true);
    EXPECT_TRUE(a->IsOnNavMesh());
}

TEST_F(NavMeshAgentTest, StopHoldsThePathAndResumeWalksOn) {
    NavMeshAgent* a = MakeAgent({2, 0, 10});
    ASSERT_TRUE(a->SetDestination({18, 0, 10}));
    Step(60);
    a->Stop();
    EXPECT_TRUE(a->IsStopped());
    // The first second lets the agent brake to rest; only then is its position taken as the one to
    // hold.
    Step(60);
    const Vector3 held = Pos(a);
    Step(60);
    EXPECT_LT(FlatDistance(Pos(a), held), 0.01f);
    EXPECT_LT(a->Velocity().Magnitude(), 0.01f);
    // Since the path is kept, Resume needs no new SetDestination.
    EXPECT_TRUE(a->HasPath());
    a->Resume();
    EXPECT_LT(WalkTo(a, {18, 0, 10}, 10.0f), 10.0f);
}

TEST_F(NavMeshAgentTest, StopsWithinTheStoppingDistance) {
    NavMeshAgent* a = MakeAgent({2, 0, 1.5f});
    a->SetStoppingDistance(2.0f);
    ASSERT_TRUE(a->SetDestination({18, 0, 1.5f}));
    // The 14 m up to the stopping distance take about 4 s at 3.5 m/s, so 8 s leave ample time to
    // settle.
    Step(60 * 8);
    const float left = FlatDistance(Pos(a), {18, 0, 1.5f});
    EXPECT_GT(left, 1.2f);
    EXPECT_LE(left, 2.05f);
    EXPECT_LT(a->Velocity().Magnitude(), 0.05f);
    EXPECT_LE(a->RemainingDistance(), 2.05f);
}

TEST_F(NavMeshAgentTest, SteersWithoutMovingItsBodyWhenUpdatePositionIsOff) {
    NavMeshAgent* a = MakeAgent({2, 0, 1.5f});
    a->SetUpdatePosition(false);
    ASSERT_TRUE(a->SetDestination({18, 0, 1.5f}));
    Step(60);
    // The body stays put while the simulated position runs ahead, by more than 2 m after one
    // second.
    EXPECT_LT(FlatDistance(Pos(a), {2, 0, 1.5f}), 1e-4f);
    EXPECT_GT(a->NextPosition().x, 4.0f);
    EXPECT_GT(a->DesiredVelocity().x, 3.0f);

    // Game code moves the body (say, by root motion): the agent is pulled back to it.
    a->GetTransform()->SetPosition({3, 0, 1.5f});
    Step();
    EXPECT_LT(a->NextPosition().x, 3.2f);
    EXPECT_TRUE(a->HasPath());
    EXPECT_LT(FlatDistance(a->Destination(), {18, 0, 1.5f}), 0.01f);
}

TEST_F(NavMeshAgentTest, SpeedAndAreaMaskApplyWhileWalking) {
    NavMeshAgent* a = MakeAgent({2, 0, 1.5f});
    a->SetSpeed(1.0f);
    ASSERT_TRUE(a->SetDestination({18, 0, 1.5f}));
    Step(120);
    EXPECT_NEAR(a->Velocity().Magnitude(), 1.0f, 0.05f);
    a->SetSpeed(5.0f);
    // At 100 m/s², going from 1 to 5 m/s takes 0.04 s, well inside the 30 frames below. The target
    // is still far off, so no braking lowers the measured speed.
    a->SetAcceleration(100.0f);
    Step(30);
    EXPECT_NEAR(a->Velocity().Magnitude(), 5.0f, 0.1f);
    // An empty mask allows no area at all, so no destination can be accepted.
    a->SetAreaMask(0);
    LogCapture log;
    EXPECT_FALSE(a->SetDestination({18, 0, 10}));
}

TEST_F(NavMeshAgentTest, SamplePathPositionStopsAtAForbiddenArea) {
    // The water strip covers x 9 to 11 and z 0 to 14. Walking along z = 2 from x = 2, the agent
    // would enter it after 7 m, which gives the numbers expected below.
    Install({Floor(), NavMeshBuildSource::Quad({10, 0, 7}, {2, 14}, NavMesh::kWater)});
    NavMeshAgent* a = MakeAgent({2, 0, 2});
    ASSERT_TRUE(a->SetDestination({18, 0, 2}));
    Step();
    NavMeshHit hit;
    EXPECT_TRUE(a->SamplePathPosition(~(1 << NavMesh::kWater), 100.0f, hit));
    EXPECT_TRUE(hit.hit);
    EXPECT_EQ(hit.mask, 1 << NavMesh::kWater);
    EXPECT_NEAR(hit.position.x, 9.0f, 0.25f);
    EXPECT_NEAR(hit.distance, 7.0f, 0.3f);

    // False means nothing forbidden was met, yet the hit is still filled: 3 m along the path from
    // x = 2 is x = 5. A distance longer than the path ends at the destination.
    EXPECT_FALSE(a->SamplePathPosition(NavMesh::AllAreas, 3.0f, hit));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    EXPECT_NEAR(hit.position.x, 5.0f, 0.05f);
    EXPECT_FALSE(a->SamplePathPosition(NavMesh::AllAreas, 100.0f, hit));
    EXPECT_LT(FlatDistance(hit.position, {18, 0, 2}), 0.05f);
}

TEST_F(NavMeshAgentTest, CopiesStartWithoutPathOrCrowdSlot) {
    NavMeshAgent* a = MakeAgent({2, 0, 10});
    a->SetSpeed(2.0f);
    a->SetStoppingDistance(0.5f);
    ASSERT_TRUE(a->SetDestination({18, 0, 10}));
    Step(10);
    // The copy takes over settings such as speed and stopping distance and gets its own place in
    // the crowd, but not the walk in progress.
    auto* copy = Instantiate(a->GetGameObject());
    NavMeshAgent* b = copy->GetComponent<NavMeshAgent>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Speed(), 2.0f);
    EXPECT_EQ(b->StoppingDistance(), 0.5f);
    EXPECT_TRUE(b->IsOnNavMesh());
    EXPECT_FALSE(b->HasPath());
    EXPECT_EQ(module_->AgentsOnMesh(), 2);
    Step(30);
    EXPECT_TRUE(a->HasPath());
    // Both exist in the crowd on their own: the copy holds still, the original walks (slowly
    // while it is within reach of the copy, whose distance it keeps, then at its speed).
    EXPECT_LT(b->Velocity().Magnitude(), 0.01f);
    EXPECT_GT(a->Velocity().Magnitude(), 0.5f);
    EXPECT_LE(StepUntil([&] { return FlatDistance(Pos(a), Pos(b)) > 5.0f; }, 600), 600);
    EXPECT_GT(a->Velocity().Magnitude(), 1.5f);
    EXPECT_LT(b->Velocity().Magnitude(), 0.01f);
}

TEST_F(NavMeshAgentTest, TheCrowdIsSizedByTheLargestAgentAndKeepsTargetsWhenResized) {
    NavMeshAgent* a = MakeAgent({2, 0, 10});
    ASSERT_TRUE(a->SetDestination({18, 0, 10}));
    Step();
    EXPECT_EQ(module_->CrowdAgentRadius(), 0.4f);

    // The crowd radius follows the largest active agent, growing from 0.4 to 1.5 and shrinking
    // again once that agent is deactivated.
    NavMeshAgent* big = MakeAgent({18, 0, 2});
    big->SetRadius(1.5f);
    Step();
    EXPECT_EQ(module_->CrowdAgentRadius(), 1.5f);
    EXPECT_TRUE(a->IsOnNavMesh());
    EXPECT_TRUE(big->IsOnNavMesh());
    Step(5);
    EXPECT_TRUE(a->HasPath());
    EXPECT_GT(a->Velocity().Magnitude(), 0.5f);

    big->GetGameObject()->SetActive(false);
    Step();
    EXPECT_EQ(module_->CrowdAgentRadius(), 0.4f);
    EXPECT_LT(WalkTo(a, {18, 0, 10}, 12.0f), 12.0f) << "the walk goes on across both re-creations";
}

TEST_F(NavMeshAgentTest, AgentsSentToOnePointKeepTheirDistance) {
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 3; ++i) {
        // The agents start 0.6 m apart, closer than their two radii, so the spacing measured at
        // the end must come from the simulation.
        agents.push_back(MakeAgent({2.0f + 0.6f * float(i), 0, 2}));
        ASSERT_TRUE(agents.back()->SetDestination({4, 0, 18}));
    }
    Step(60 * 12);
    float closest = 1e9f;
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j) closest = std::min(closest, FlatDistance(Pos(agents[i]), Pos(agents[j])));
    // Avoidance alone lets them settle touching (two radii, 0.8 m); separation holds them apart.
    EXPECT_GT(closest, 0.95f);
}

TEST_F(NavMeshAgentTest, OffMeshAgentJoinsOnceMovedOntoTheMesh) {
    // The capture has to exist before MakeAgent, because the warning comes while the agent is
    // being created.
    LogCapture log;
    NavMeshAgent* a = MakeAgent({50, 0, 50});
    EXPECT_EQ(log.Count(LogType::Warning, "not close enough"), 1);
    EXPECT_FALSE(a->IsOnNavMesh());
    EXPECT_FALSE(a->SetDestination({5, 0, 5}));
    Step(5);
    // Still one warning in total: an agent waiting off the mesh does not repeat it every frame.
    EXPECT_EQ(log.Count(LogType::Warning), 1);
    a->GetTransform()->SetPosition({3, 0, 3});
    Step();
    EXPECT_TRUE(a->IsOnNavMesh());
    EXPECT_TRUE(a->SetDestination({5, 0, 5}));
}

TEST_F(NavMeshAgentTest, CrowdCapacityIsSettable) {
    module_->SetMaxAgents(2);
    MakeAgent({2, 0, 2});
    MakeAgent({4, 0, 2});
    LogCapture log;
    NavMeshAgent* third = MakeAgent({6, 0, 2});
    EXPECT_FALSE(third->IsOnNavMesh());
    EXPECT_EQ(log.Count(LogType::Warning, "crowd is full"), 1);
    // Raising the limit seats the waiting agent at once, without a Step.
    module_->SetMaxAgents(3);
    EXPECT_TRUE(third->IsOnNavMesh());
    EXPECT_EQ(module_->AgentsOnMesh(), 3);
}

TEST_F(NavMeshAgentTest, NewMeshReplacesThePlacements) {
    NavMeshAgent* a = MakeAgent({2, 0, 10});
    ASSERT_TRUE(a->SetDestination({18, 0, 10}));
    Step(10);
    // Agents are seated on the new mesh right away, but a path planned on the old one is dropped
    // and must be requested again.
    Install({Floor(30.0f)});
    EXPECT_TRUE(a->IsOnNavMesh());
    EXPECT_FALSE(a->HasPath());
    ASSERT_TRUE(a->SetDestination({25, 0, 25}));
    NavMesh::RemoveAllNavMeshData();
    EXPECT_FALSE(a->IsOnNavMesh());
    // Nothing is asserted here; the frames only have to run with an agent whose mesh is gone.
    Step(5);
}

TEST_F(NavMeshAgentTest, SteadyWalkingAllocatesNothing) {
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 20; ++i) {
        // Four columns by five rows, each agent heading for the point mirrored through (10, 10).
        // Agent 7 is in column 3, row 1: it starts at (3.7, 2.2) and goes to (16.3, 17.8).
        NavMeshAgent* a = MakeAgent({1.0f + float(i % 4) * 0.9f, 0, 1.0f + float(i / 4) * 1.2f});
        agents.push_back(a);
        ASSERT_TRUE(a->SetDestination({19.0f - float(i % 4) * 0.9f, 0, 19.0f - float(i / 4) * 1.2f}));
    }
    // Path planning and other start-up work happen in these frames, before allocations are
    // counted.
    Step(10);
    NavMeshPath path;
    NavMeshHit hit;
    Vector3 corners[8];
    for (int frame = 0; frame < 200; ++frame) {
        // A fresh counter each frame covers the Step and the queries after it, so a failure names
        // the exact frame.
        testsupport::AllocationCounter counter;
        Step();
        // Queries game code makes every frame write into caller buffers.
        NavMeshAgent* a = agents[size_t(frame) % agents.size()];
        NavMesh::CalculatePath(a->NextPosition(), {19, 0, 10}, NavMesh::AllAreas, path);
        NavMesh::SamplePosition(a->NextPosition() + Vector3(0, 1, 0), hit, 2.0f, NavMesh::AllAreas);
        NavMesh::Raycast(a->NextPosition(), {19, 0, 10}, hit, NavMesh::AllAreas);
        a->SamplePathPosition(NavMesh::AllAreas, 5.0f, hit);
        a->GetPathCorners(corners);
        // After all 210 frames an agent has covered at most 12.25 m (3.5 s at 3.5 m/s), while the
        // shortest trip is about 15 m, so none has arrived.
        EXPECT_GT(a->RemainingDistance(), 0.0f);
        ASSERT_EQ(counter.Count(), 0) << "frame " << frame;
    }
    // Zero allocations would mean little for a crowd standing still, so at least 16 of the 20 must
    // be moving.
    int walking = 0;
    for (NavMeshAgent* a : agents) walking += a->Velocity().Magnitude() > 0.5f ? 1 : 0;
    EXPECT_GT(walking, 15);
}

}  // namespace
}  // namespace engine::test
