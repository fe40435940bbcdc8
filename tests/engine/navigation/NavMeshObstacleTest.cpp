/*
 * Tests how obstacles cut holes into a baked mesh and how paths and agents react. Each test bakes
 * a world with Install, places an obstacle through MakeObstacle, steps frames, and then looks at
 * the result through path and sample queries. The stepping matters: a change to an obstacle
 * reaches the queries through the frame update, so a query made straight after the change still
 * sees the old mesh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "NavigationTestWorld.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/object/Objects.h"

namespace engine::test {
namespace {

class NavMeshObstacleTest : public NavigationWorld {
protected:
    NavMeshObstacle* MakeObstacle(const Vector3& position, const Vector3& size, bool onlyStationary = false) {
        GameObject* go = GameObject::Create("Obstacle");
        go->GetTransform()->SetPosition(position);
        auto* o = go->AddComponent<NavMeshObstacle>();
        o->SetSize(size);
        o->SetCarveOnlyStationary(onlyStationary);
        o->SetCarving(true);
        return o;
    }

    static bool OnMesh(const Vector3& p) {
        NavMeshHit hit;
        return NavMesh::SamplePosition(p, hit, 0.1f, NavMesh::AllAreas);
    }

    // Which side of the box the path from west to east takes: +1 north, -1 south.
    static int Side() {
        // Returns 0 unless the path is complete, so neither side matches then. A partial path also
        // makes CalculatePath return true, hence the status check.
        NavMeshPath path;
        if (!NavMesh::CalculatePath({2, 0, 10}, {18, 0, 10}, NavMesh::AllAreas, path) ||
            path.Status() != NavMeshPathStatus::PathComplete)
            return 0;
        float z = 0;
        // Start and end lie on z 10 and add about nothing, so the corners at the box decide: two
        // at z 17.4 give +14.8, two at z 2.6 give -14.8.
        for (const Vector3& c : path.Corners()) z += c.z - 10.0f;
        return z > 0 ? 1 : -1;
    }
};

// Blocks the gap north (side +1) or south (-1) of the box.
Vector3 GapAt(int side) { return {10, 1, side > 0 ? 18.5f : 1.5f}; }
// Centred at z 18.5 it spans z 17 to 20, the full gap between box and floor edge.
const Vector3 kGapBlock{2, 2, 3};

bool InsideGapBlock(const Vector3& p, int side) {
    return p.x > 9.0f && p.x < 11.0f && (side > 0 ? p.z > 17.0f : p.z < 3.0f);
}

TEST_F(NavMeshObstacleTest, CarvingBlocksTheGapWithinAFewFramesAndPathsReroute) {
    Install(FloorWithBox());
    // Both ways round are equally long, so this pins the side that the test then blocks.
    ASSERT_EQ(Side(), 1);
    NavMeshObstacle* o = MakeObstacle(GapAt(1), kGapBlock);
    // The hole is cut by the frame's tile rebuilds, not at once.
    EXPECT_EQ(Side(), 1);
    // StepUntil returns 31 if the path never switches, so the check below fails on a timeout too.
    const int frames = StepUntil([&] { return Side() == -1; }, 30);
    EXPECT_LE(frames, 4);
    EXPECT_TRUE(o->IsCarved());

    o->GetGameObject()->SetActive(false);
    EXPECT_LE(StepUntil([&] { return Side() == 1; }, 30), 4);
}

TEST_F(NavMeshObstacleTest, WalkingAgentReroutesAroundANewObstacle) {
    Install(FloorWithBox());
    NavMeshAgent* a = MakeAgent({2, 0, 10});
    ASSERT_TRUE(a->SetDestination({18, 0, 10}));
    Step(30);
    // Block the gap it is heading for.
    const int side = a->GetTransform()->Position().z > 10.0f ? 1 : -1;
    // The agent must be clearly off the centre line, or the side taken above would mean little.
    ASSERT_GT(std::fabs(a->GetTransform()->Position().z - 10.0f), 0.5f);
    MakeObstacle(GapAt(side), kGapBlock);
    std::vector<Vector3> track;
    const int frames = StepUntil(
        [&] {
            // Runs once after every stepped frame, so the track holds one position per frame.
            track.push_back(a->GetTransform()->Position());
            return FlatDistance(track.back(), {18, 0, 10}) < 0.2f;
        },
        60 * 15);
    EXPECT_LE(frames, 60 * 15);
    EXPECT_FALSE(PolylineEntersBox(track, 0.0f));
    for (const Vector3& p : track) ASSERT_FALSE(InsideGapBlock(p, side)) << p.ToString();
}

TEST_F(NavMeshObstacleTest, CarvesOnlyOnceStationary) {
    Install({Floor()});
    NavMeshObstacle* o = MakeObstacle({10, 1, 10}, {2, 2, 2}, true);
    Step(3);
    EXPECT_TRUE(o->IsCarved());  // placed at rest
    EXPECT_FALSE(OnMesh({10, 0, 10}));

    Transform* t = o->GetTransform();
    // Moves of 0.15 m per frame are above the threshold, so the hole must stay away for all 4.5 m.
    for (int i = 0; i < 30; ++i) {
        t->SetPosition(t->Position() + Vector3(0.15f, 0, 0));
        Step();
        ASSERT_FALSE(o->IsCarved()) << "frame " << i;
    }
    Step(3);
    EXPECT_TRUE(OnMesh({10, 0, 10}));
    // At rest again: a hole after CarvingTimeToStationary (0.5 s).
    const int frames = StepUntil([&] { return o->IsCarved(); }, 120);
    // 0.5 s is 30 frames, of which 3 passed in the Step above, so about 27 remain.
    EXPECT_GE(frames, 25);
    EXPECT_LE(frames, 33);
    Step(3);
    EXPECT_FALSE(OnMesh(t->Position() - Vector3(0, 1, 0)));

    // Small moves below the threshold keep the hole.
    t->SetPosition(t->Position() + Vector3(0.05f, 0, 0));
    Step();
    EXPECT_TRUE(o->IsCarved());
}

TEST_F(NavMeshObstacleTest, HoleShapeFollowsShapeRotationAndScale) {
    struct Case {
        const char* what;
        NavMeshObstacleShape shape;
        Vector3 size;
        float yaw;
        float parentScale;
        // Both points are at floor height. The box scaled 2 has a half width of 1 m, plus 0.4 m,
        // so its hole ends at x 6.4, between 6.0 and 6.9. Unscaled it would end at 5.9.
        Vector3 carved, free;
    };
    // Centred on (5, 1, 10); holes grow by the 0.4 m agent radius.
    const Case cases[] = {
        // Yaw turns local +z towards +x: the bar runs from south-west to north-east.
        {"bar turned 45 degrees", NavMeshObstacleShape::Box, {0.4f, 2, 8}, 45.0f, 1.0f, {7, 0, 12}, {3, 0, 12}},
        {"bar turned -45 degrees", NavMeshObstacleShape::Box, {0.4f, 2, 8}, -45.0f, 1.0f, {3, 0, 12}, {7, 0, 12}},
        {"box under a parent scaled 2", NavMeshObstacleShape::Box, {1, 1, 1}, 0.0f, 2.0f, {6.0f, 0, 10}, {6.9f, 0, 10}},
        {"capsule of radius 1", NavMeshObstacleShape::Capsule, {}, 0.0f, 1.0f, {6.0f, 0, 10}, {6.9f, 0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Install({Floor()});
        GameObject* parent = GameObject::Create("Parent");
        parent->GetTransform()->SetLocalScale(Vector3::One() * c.parentScale);
        NavMeshObstacle* o = MakeObstacle({5, 1, 10}, c.size);
        o->SetShape(c.shape);
        // Set for the boxes too: a scaled box that used this radius would reach x 7.4 and cover
        // its free point.
        o->SetRadius(1.0f);
        o->SetHeight(2.0f);
        o->GetTransform()->SetParent(parent->GetTransform(), false);
        // Set after parenting, so the centre is (5, 1, 10) whatever the parent's scale does to the
        // position.
        o->GetTransform()->SetPositionAndRotation({5, 1, 10}, Quaternion::Euler(0, c.yaw, 0));
        Step(4);
        EXPECT_FALSE(OnMesh(c.carved));
        EXPECT_TRUE(OnMesh(c.free));
        Destroy(parent);
        Step();
    }
}

TEST_F(NavMeshObstacleTest, ObstacleThatDoesNotCarveLeavesTheMeshAlone) {
    Install({Floor()});
    NavMeshObstacle* o = MakeObstacle({10, 1, 10}, {2, 2, 2});
    // Turned off before the first frame, so no hole has been cut yet.
    o->SetCarving(false);
    Step(4);
    EXPECT_FALSE(o->IsCarved());
    EXPECT_TRUE(OnMesh({10, 0, 10}));
    o->SetCarving(true);
    Step(4);
    EXPECT_FALSE(OnMesh({10, 0, 10}));
    // Destroys the component alone; the hole must close although its game object stays.
    Destroy(o);
    Step(4);
    EXPECT_TRUE(OnMesh({10, 0, 10}));
}

}  // namespace
}  // namespace engine::test
