/*
 * Checks the mesh queries, the area settings and the builder against small worlds whose answers
 * can be worked out by hand. Sources are baked and made current by Install, and the static NavMesh
 * calls then read that mesh, so a fixture has to install before its tests query. One fixture uses
 * the floor with the box, another a floor with a water strip. The tests placed directly on
 * NavigationWorld start with no mesh and mostly call the builder themselves. Expected positions
 * are the source geometry moved by the 0.4 m agent radius, with tolerances for the bake's
 * precision.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/platform/Log.h"
#include "NavigationTestWorld.h"

namespace engine::test {
namespace {

class NavMeshQueryTest : public NavigationWorld {
protected:
    void SetUp() override {
        // The base goes first: it creates the engine and looks up the navigation module.
        NavigationWorld::SetUp();
        Install(FloorWithBox());
    }
};

TEST_F(NavMeshQueryTest, PathGoesAroundTheBox) {
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({2, 0, 10}, {18, 0, 10}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
    const std::vector<Vector3> corners = CornersOf(path);
    // The start, two corners at one end of the box, and the goal.
    ASSERT_GE(corners.size(), 4u);
    EXPECT_LT(FlatDistance(corners.front(), {2, 0, 10}), 0.05f);
    EXPECT_LT(FlatDistance(corners.back(), {18, 0, 10}), 0.05f);
    // Around one end of the box: 2 x sqrt(5.6^2 + 7.4^2) plus the 4.8 m along it.
    EXPECT_GT(path.Length(), 22.5f);
    // The sum is about 23.4 m; a line straight through the box would be only 16 m.
    EXPECT_LT(path.Length(), 24.5f);
    // Corners alone could all lie outside while a segment cuts through the box, so the check
    // samples along the segments.
    EXPECT_FALSE(PolylineEntersBox(corners));
}

TEST_F(NavMeshQueryTest, PathToAnUnreachableIslandIsPartial) {
    // The box top is walkable but 2 m up: no way there from the floor.
    NavMeshPath path;
    // A partial path still returns true; only Status tells that the goal was not reached.
    ASSERT_TRUE(NavMesh::CalculatePath({2, 0, 10}, {10, 2, 10}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathPartial);
    // The path ends on the floor, near y 0, and not on the box top at y 2.
    EXPECT_LT(path.Corners().back().y, 0.3f);
}

TEST_F(NavMeshQueryTest, PathFailsOffTheMeshAndWithAnEmptyMask) {
    NavMeshPath path;
    // The goal is 20 m beyond the floor's far corner on both axes, so no mesh is near it.
    EXPECT_FALSE(NavMesh::CalculatePath({2, 0, 10}, {40, 0, 40}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathInvalid);
    EXPECT_EQ(path.CornerCount(), 0);
    // Both ends are on the mesh here, but a mask of 0 admits no area.
    EXPECT_FALSE(NavMesh::CalculatePath({2, 0, 10}, {18, 0, 10}, 0, path));
}

TEST_F(NavMeshQueryTest, SamplePositionSnapsToTheNearestSurface) {
    struct Case {
        const char* what;
        Vector3 source;
        float maxDistance;
        bool hit;
        Vector3 expected;
    };
    // Beside the edge, the mesh starts at x 0.4, so a source at x -1 is 1.4 m away, within its
    // limit of 2. Inside the box, the top is 1.5 m above the source, while the floor beside the
    // box is about 2.45 m away. A limit of 3 therefore picks the top, and a limit of 1 reaches
    // neither.
    const Case cases[] = {
        {"above the floor", {5, 1.5f, 5}, 2.0f, true, {5, 0, 5}},
        {"beside the floor edge", {-1, 0, 5}, 2.0f, true, {0.4f, 0, 5}},
        {"inside the box, onto its top", {10, 0.5f, 10}, 3.0f, true, {10, 2, 10}},
        {"inside the box, too far", {10, 0.5f, 10}, 1.0f, false, {}},
        {"far away", {50, 0, 50}, 5.0f, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(c.source, hit, c.maxDistance, NavMesh::AllAreas), c.hit);
        EXPECT_EQ(hit.hit, c.hit);
        if (!c.hit) continue;
        EXPECT_NEAR(hit.position.x, c.expected.x, 0.25f);
        EXPECT_NEAR(hit.position.y, c.expected.y, 0.25f);
        EXPECT_NEAR(hit.position.z, c.expected.z, 0.25f);
        // The distance is measured in 3D from the source, height included: about 1.5 for the point
        // above the floor.
        EXPECT_NEAR(hit.distance, Vector3::Distance(hit.position, c.source), 1e-3f);
        // The mask names the area of the surface found, as a single bit, not the mask that was
        // asked for.
        EXPECT_EQ(hit.mask, 1 << NavMesh::kWalkable);
        EXPECT_GT(hit.normal.y, 0.99f);
    }
    NavMeshHit hit;
    // The point lies right on the floor, so only the mask, every area except walkable, can make
    // this fail.
    EXPECT_FALSE(NavMesh::SamplePosition({5, 0, 5}, hit, 2.0f, ~(1 << NavMesh::kWalkable)));
}

TEST_F(NavMeshQueryTest, RaycastStopsAtTheBoxEdge) {
    NavMeshHit hit;
    // Raycast returns true when something blocks the way, the opposite sense to the other queries.
    ASSERT_TRUE(NavMesh::Raycast({2, 0, 10}, {18, 0, 10}, hit, NavMesh::AllAreas));
    EXPECT_TRUE(hit.hit);
    // The box side at x 8 less the agent radius of 0.4, which is 5.6 m from the start at x 2.
    EXPECT_NEAR(hit.position.x, 7.6f, 0.25f);
    EXPECT_NEAR(hit.position.z, 10.0f, 0.01f);
    EXPECT_NEAR(hit.distance, 5.6f, 0.25f);
    // The normal points back towards the start of the ray.
    EXPECT_LT(hit.normal.x, -0.99f);

    // Along the open gap south of the box it gets through.
    ASSERT_FALSE(NavMesh::Raycast({2, 0, 1.5f}, {18, 0, 1.5f}, hit, NavMesh::AllAreas));
    EXPECT_FALSE(hit.hit);
    // When nothing blocks the ray, the reported position is its end point.
    EXPECT_LT(FlatDistance(hit.position, {18, 0, 1.5f}), 0.01f);
}

TEST_F(NavMeshQueryTest, ClosestEdgeIsTheBoxSide) {
    NavMeshHit hit;
    // From x 5 the box side at 7.6 is 2.6 m away and the floor's west border at 0.4 is 4.6 m away,
    // so the box wins. From x 1.5 the distances are 6.1 and 1.1.
    ASSERT_TRUE(NavMesh::FindClosestEdge({5, 0, 10}, hit, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.x, 7.6f, 0.25f);
    EXPECT_NEAR(hit.position.z, 10.0f, 0.3f);
    EXPECT_NEAR(hit.distance, 2.6f, 0.25f);
    // Near the west border of the floor, that edge wins.
    ASSERT_TRUE(NavMesh::FindClosestEdge({1.5f, 0, 10}, hit, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.x, 0.4f, 0.25f);
}

TEST_F(NavMeshQueryTest, TriangulationLeavesTheBoxFootprintUncovered) {
    const NavMeshTriangulation tri = NavMesh::CalculateTriangulation();
    ASSERT_FALSE(tri.indices.empty());
    // One area per triangle, three indices per triangle.
    ASSERT_EQ(tri.areas.size() * 3, tri.indices.size());
    for (size_t i = 0; i < tri.indices.size(); i += 3) {
        // The centroid stands for the whole triangle.
        const Vector3 c = (tri.vertices[size_t(tri.indices[i])] + tri.vertices[size_t(tri.indices[i + 1])] +
                           tri.vertices[size_t(tri.indices[i + 2])]) / 3.0f;
        // The box top is walkable and lies over the same footprint at y 2, so only triangles near
        // the floor may count.
        if (c.y < 1.0f) {
            EXPECT_FALSE(InsideBox(c)) << c.ToString();
        }
    }
}

// ---------------------------------------------------------------- areas

class NavMeshAreaTest : public NavigationWorld {
protected:
    // A water strip across the south part of the floor, x 9..11, z 0..14.
    void SetUp() override {
        NavigationWorld::SetUp();
        // The strip lies at floor height. Where the two overlap the mesh takes the water area,
        // which StripHasTheWaterArea checks.
        Install({Floor(), NavMeshBuildSource::Quad({10, 0, 7}, {2, 14}, NavMesh::kWater)});
    }
    // Every area bit set except water.
    static constexpr int32_t kNoWater = ~(1 << NavMesh::kWater);

    // Where the path crosses x = 10 (the middle of the strip).
    static std::vector<Vector3> CrossingsOfMiddle(const std::vector<Vector3>& corners) {
        std::vector<Vector3> out;
        for (size_t i = 1; i < corners.size(); ++i) {
            const Vector3 &a = corners[i - 1], &b = corners[i];
            // A positive product means both ends are on the same side of x 10. Equal x values are
            // skipped as well, since the division below would be by zero.
            if ((a.x - 10) * (b.x - 10) > 0 || a.x == b.x) continue;
            // From x 8 to x 12 the factor is 2 / 4, the midpoint. A corner exactly on x 10 is
            // reported by both of its segments, which does no harm as callers test every crossing.
            out.push_back(Vector3::Lerp(a, b, (10 - a.x) / (b.x - a.x)));
        }
        return out;
    }
};

TEST_F(NavMeshAreaTest, AreaNamesAndUnknownNames) {
    const std::pair<const char*, int32_t> table[] = {
        {"Walkable", 0}, {"Not Walkable", 1}, {"Jump", 2}, {"Water", 3}, {"walkable", -1}, {"", -1}, {"Lava", -1}};
    for (const auto& [name, area] : table) {
        // A new capture for each name, so the count belongs to that name alone. Lookup is case
        // sensitive: "walkable" gives -1 and a warning.
        LogCapture log;
        EXPECT_EQ(NavMesh::GetAreaFromName(name), area) << name;
        EXPECT_EQ(log.Count(LogType::Warning, "unknown area"), area < 0 ? 1 : 0) << name;
    }
    EXPECT_TRUE(NavMesh::SetAreaName(4, "Road"));
    EXPECT_EQ(NavMesh::GetAreaFromName("Road"), 4);
    LogCapture log;
    // The built-in name of area 3 cannot be replaced, and index 16 is refused. Each refusal logs
    // one error, and the old name stays.
    EXPECT_FALSE(NavMesh::SetAreaName(3, "Sea"));
    EXPECT_FALSE(NavMesh::SetAreaName(16, "Sky"));
    EXPECT_EQ(log.Count(LogType::Error), 2);
    EXPECT_EQ(NavMesh::GetAreaName(3), "Water");
}

TEST_F(NavMeshAreaTest, StripHasTheWaterArea) {
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({10, 0, 5}, hit, 0.5f, NavMesh::AllAreas));
    EXPECT_EQ(hit.mask, 1 << NavMesh::kWater);
    ASSERT_TRUE(NavMesh::SamplePosition({10, 0, 17}, hit, 0.5f, NavMesh::AllAreas));
    EXPECT_EQ(hit.mask, 1 << NavMesh::kWalkable);
    // The point is 1 m from either side of the strip, so walkable floor is out of reach at 0.5 m.
    EXPECT_FALSE(NavMesh::SamplePosition({10, 0, 5}, hit, 0.5f, 1 << NavMesh::kWalkable));
}

TEST_F(NavMeshAreaTest, MaskExcludingWaterGoesAroundTheStrip) {
    NavMeshPath direct, around;
    ASSERT_TRUE(NavMesh::CalculatePath({2, 0, 2}, {18, 0, 2}, NavMesh::AllAreas, direct));
    EXPECT_EQ(direct.Status(), NavMeshPathStatus::PathComplete);
    // Straight across at z 2 is 16 m.
    EXPECT_LT(direct.Length(), 16.5f);

    ASSERT_TRUE(NavMesh::CalculatePath({2, 0, 2}, {18, 0, 2}, kNoWater, around));
    EXPECT_EQ(around.Status(), NavMeshPathStatus::PathComplete);
    // Up to the strip's north end at z 14 and back down: about 2 x 13.9 + 2 m.
    EXPECT_GT(around.Length(), 27.0f);
    const std::vector<Vector3> crossings = CrossingsOfMiddle(CornersOf(around));
    // Without this the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(crossings.empty());
    for (const Vector3& c : crossings) EXPECT_GE(c.z, 14.0f) << c.ToString();
}

TEST_F(NavMeshAreaTest, CostlyWaterIsAvoidedWhenAllowed) {
    // Two metres of water now weigh about 200, far more than the detour of some 30 m round the
    // north end.
    NavMesh::SetAreaCost(NavMesh::kWater, 100.0f);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({2, 0, 2}, {18, 0, 2}, NavMesh::AllAreas, path));
    for (const Vector3& c : CrossingsOfMiddle(CornersOf(path))) EXPECT_GE(c.z, 14.0f) << c.ToString();

    LogCapture log;
    // A cost below 1 is raised to 1 with one warning, not stored as given.
    NavMesh::SetAreaCost(NavMesh::kWater, 0.5f);
    EXPECT_EQ(NavMesh::GetAreaCost(NavMesh::kWater), 1.0f);
    EXPECT_EQ(log.Count(LogType::Warning), 1);
    EXPECT_EQ(NavMesh::GetAreaCost(NavMesh::kJump), 2.0f);
}

TEST_F(NavMeshAreaTest, NotWalkableSourcesLeaveNoSurface) {
    // Replaces the mesh from SetUp. The quad lies 0.05 m above the floor and covers x and z 8 to
    // 12, so the sample at its centre is 2 m from any walkable floor.
    Install({Floor(), NavMeshBuildSource::Quad({10, 0.05f, 10}, {4, 4}, NavMesh::kNotWalkable)});
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({10, 0, 10}, hit, 0.5f, NavMesh::AllAreas));
    EXPECT_TRUE(NavMesh::SamplePosition({5, 0, 5}, hit, 0.5f, NavMesh::AllAreas));
}

// ---------------------------------------------------------------- bad input

TEST_F(NavigationWorld, BuildRejectsBadInputWithoutCrashing) {
    NavMeshBuildSource badIndex = Floor();
    // Far beyond the vertices of a single quad.
    badIndex.indices[1] = 99;
    NavMeshBuildSource badArea = Floor();
    badArea.area = 40;
    NavMeshBuildSource notFinite = Floor();
    notFinite.vertices[0].x = std::nanf("");
    NavMeshBuildSource ragged = Floor();
    // The index count is no longer a multiple of three.
    ragged.indices.pop_back();

    struct Case {
        const char* what;
        std::vector<NavMeshBuildSource> sources;
        bool builds;
        int errors;
    };
    // A rejected source logs one error, and a build left with nothing walkable logs one more. A
    // bad source alone therefore gives 2, a bad one beside a good floor gives 1 and still builds,
    // and valid input without any walkable surface gives 1.
    const Case cases[] = {
        {"no sources", {}, false, 1},
        {"an empty soup", {NavMeshBuildSource{}}, false, 1},
        {"a bad index beside a good floor", {badIndex, Floor()}, true, 1},
        {"only a bad area", {badArea}, false, 2},
        {"a non-finite vertex", {notFinite}, false, 2},
        {"indices not in threes", {ragged}, false, 2},
        {"a vertical wall only", {NavMeshBuildSource::Box(Matrix4x4::Translate({0, 1, 0}), {0, 2, 4})}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        std::shared_ptr<NavMeshData> data = NavMeshBuilder::Build(c.sources);
        EXPECT_EQ(data != nullptr, c.builds);
        EXPECT_EQ(log.Count(LogType::Error), c.errors);
    }
    LogCapture log;
    NavMeshBuildSettings bad;
    // The settings are refused with a single error, even though the floor is good.
    bad.cellSize = 0;
    EXPECT_EQ(NavMeshBuilder::Build({Floor()}, bad), nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 1);
}

TEST_F(NavigationWorld, QueriesWithoutAMeshFindNothing) {
    NavMeshHit hit;
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::SamplePosition({1, 0, 1}, hit, 5, NavMesh::AllAreas));
    EXPECT_FALSE(NavMesh::CalculatePath({1, 0, 1}, {2, 0, 2}, NavMesh::AllAreas, path));
    EXPECT_FALSE(NavMesh::FindClosestEdge({1, 0, 1}, hit, NavMesh::AllAreas));
    // With no mesh a ray counts as blocked, so this is the one query here that returns true.
    EXPECT_TRUE(NavMesh::Raycast({1, 0, 1}, {2, 0, 2}, hit, NavMesh::AllAreas));
    EXPECT_TRUE(NavMesh::CalculateTriangulation().indices.empty());
}

TEST_F(NavigationWorld, SourcesComeFromRegisteredProviders) {
    int calls = 0;
    // The provider refers to the local counter, so it is removed by its token before the test
    // ends.
    const int32_t token = NavMeshBuilder::AddSourceProvider(
        [&](const NavMeshCollectSettings& s, std::vector<NavMeshBuildSource>& out) {
            ++calls;
            out.push_back(Floor(20.0f, s.defaultArea));
            out.push_back(BoxAt({100, 1, 100}, {2, 2, 2}));  // outside the asked bounds
            NavMeshBuildSource broken = Floor();
            broken.indices[0] = -1;
            out.push_back(broken);
        });
    NavMeshCollectSettings settings;
    // The bounds hold the floor but come nowhere near the box at x 100.
    settings.bounds = Bounds({10, 0, 10}, {30, 10, 30});
    LogCapture log;
    std::vector<NavMeshBuildSource> got = NavMeshBuilder::CollectSources(settings);
    NavMeshBuilder::RemoveSourceProvider(token);
    EXPECT_EQ(calls, 1);
    // Of three sources only the floor is left: the distant box is dropped without an error, and
    // the source with index -1 accounts for the one error counted below.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].TriangleCount(), 2);
    EXPECT_EQ(log.Count(LogType::Error), 1);
    // Nothing comes back once the provider is gone, so the floor came from it.
    EXPECT_TRUE(NavMeshBuilder::CollectSources(settings).empty());
}

TEST_F(NavigationWorld, HashFollowsGeometryAndSettings) {
    const uint64_t base = NavMeshBuilder::ComputeHash(FloorWithBox(), {});
    EXPECT_EQ(NavMeshBuilder::ComputeHash(FloorWithBox(), {}), base);
    std::vector<NavMeshBuildSource> moved = FloorWithBox();
    // Moving one coordinate of one vertex by 1 cm is enough to change the hash.
    moved[1].vertices[0].x += 0.01f;
    std::vector<NavMeshBuildSource> reArea = FloorWithBox();
    reArea[1].area = NavMesh::kWater;
    NavMeshBuildSettings wider;
    wider.agentRadius = 0.5f;
    EXPECT_NE(NavMeshBuilder::ComputeHash(moved, {}), base);
    EXPECT_NE(NavMeshBuilder::ComputeHash(reArea, {}), base);
    EXPECT_NE(NavMeshBuilder::ComputeHash(FloorWithBox(), wider), base);
}

}  // namespace
}  // namespace engine::test
