/*
 * Checks the navigation mesh of the built small city: where pedestrians may cross, how paths go
 * round buildings, where water and station stairs lie, and how the bake is cached. The fixture has
 * already built the city and its navigation before each test body runs, so the tests query NavMesh
 * directly and take their coordinates from the same layout. Paths are broken into points by
 * Samples, which are then compared with road, crossing and building rectangles. The last test
 * builds navigation again through further builders, using the fixture's cache and a damaged copy
 * of it.
 */
#include <cmath>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "content/city/CityMetrics.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/platform/Log.h"
#include "tests/content/city/CitySceneFixture.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace Content;
using engine::NavMesh;
using engine::NavMeshHit;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;
using engine::Vector3;
using M = CityMetrics;

// Area masks hold one bit per area, so the area index is shifted into place. A query with this
// mask leaves out roads and water.
constexpr int32_t kPedestrian = 1 << NavMesh::kWalkable;
constexpr int32_t kWaterOnly = 1 << NavMesh::kWater;

using CityNavigation = citytest::CityScene;

// Height is ignored: a point above the road still counts as on it.
bool OnCarriageway(const CityLayout& L, const Vector3& p) {
    for (const RoadPiece& r : L.roadPieces)
        if (r.rect.Contains(p.x, p.z)) return true;
    return false;
}

// Projects the offset from the centre onto the walking direction and its horizontal perpendicular,
// so turned crossings work too. Slack widens every side: a crossing 4 wide with slack 0.5 accepts
// points up to 2.5 from its middle line.
bool OnCrossing(const CityLayout& L, const Vector3& p, float slack) {
    for (const PedestrianCrossing& c : L.network.crossings) {
        const Vector3 d = p - c.center;
        const Vector3 along = Vector3::Cross(Vector3::Up(), c.walkDirection);
        if (std::fabs(Vector3::Dot(d, c.walkDirection)) <= c.length * 0.5f + slack &&
            std::fabs(Vector3::Dot(d, along)) <= c.width * 0.5f + slack)
            return true;
    }
    return false;
}

// Points every half metre along a path.
std::vector<Vector3> Samples(const NavMeshPath& path) {
    std::vector<Vector3> out;
    const auto c = path.Corners();
    // Writing i + 1 < size keeps an empty path from wrapping the unsigned count.
    for (size_t i = 0; i + 1 < c.size(); ++i) {
        const float len = (c[i + 1] - c[i]).Magnitude();
        // A leg 1.2 long gives points at 0, 0.5 and 1.0; its end comes from the next leg's start
        // or the final push. A leg of zero length adds nothing, so there is no division by zero.
        for (float t = 0; t < len; t += 0.5f) out.push_back(Vector3::Lerp(c[i], c[i + 1], t / len));
    }
    if (!c.empty()) out.push_back(c.back());
    return out;
}

// The middle of a long street between two junctions with lights, along x.
const RoadSegment& AStreet(const CityLayout& L) {
    // The layout must have at least one segment, and the result points into it.
    const RoadSegment* best = &L.network.segments.front();
    for (const RoadSegment& s : L.network.segments) {
        const bool alongX = std::fabs(s.to.x - s.from.x) > 1;
        const bool lights = L.network.junctions[size_t(s.fromJunction)].ArmCount() >= 3 &&
                            L.network.junctions[size_t(s.toJunction)].ArmCount() >= 3;
        if (alongX && lights && (s.to - s.from).Magnitude() > (best->to - best->from).Magnitude()) best = &s;
    }
    return *best;
}

TEST_F(CityNavigation, PedestriansCrossTheStreetOnlyAtCrossings) {
    const RoadSegment& s = AStreet(City());
    const Vector3 mid = (s.from + s.to) * 0.5f;
    // The street runs along x, so moving only in z puts the two ends on opposite sidewalks.
    const Vector3 north = mid + Vector3(0, M::kKerbHeight, M::kSidewalkOffset);
    const Vector3 south = mid + Vector3(0, M::kKerbHeight, -M::kSidewalkOffset);

    NavMeshPath walk;
    ASSERT_TRUE(NavMesh::CalculatePath(north, south, kPedestrian, walk));
    ASSERT_EQ(walk.Status(), NavMeshPathStatus::PathComplete);
    // To the nearest crossing and back on the other side.
    const float toCrossing = (s.to - s.from).Magnitude() * 0.5f - M::kRoadHalfWidth;
    // A street 100 long with a road half width of 5 gives 50 - 5 = 45 to the crossing, so the walk
    // must exceed 90.
    EXPECT_GT(walk.Length(), 2 * toCrossing);
    int onRoad = 0;
    for (const Vector3& p : Samples(walk)) {
        if (!OnCarriageway(City(), p)) continue;
        ++onRoad;
        EXPECT_TRUE(OnCrossing(City(), p, 0.5f)) << p.ToString();
    }
    // Without this, a path that never touched the road would pass with nothing checked.
    EXPECT_GT(onRoad, 0);

    // Anyone allowed on the road walks straight over.
    NavMeshPath direct;
    ASSERT_TRUE(NavMesh::CalculatePath(north, south, NavMesh::AllAreas, direct));
    EXPECT_EQ(direct.Status(), NavMeshPathStatus::PathComplete);
    // The sidewalks are twice the offset apart; 2 more is allowed for small detours.
    EXPECT_LT(direct.Length(), 2 * M::kSidewalkOffset + 2.0f);
}

TEST_F(CityNavigation, TheMeshAvoidsBuildingsAndGoesAroundThem) {
    const CityLayout& L = City();
    int checked = 0;
    for (const Building& b : L.buildings) {
        const GroundRect& f = b.masses.front().footprint;
        // The search below reaches 3 from the centre. With a shorter side of at least 9 the
        // nearest wall is 4.5 away, so no mesh outside can be found by mistake.
        if (std::min(f.Width(), f.Depth()) < 9) continue;
        NavMeshHit hit;
        EXPECT_FALSE(NavMesh::SamplePosition(f.Center(M::kKerbHeight), hit, 3.0f, NavMesh::AllAreas)) << b.name;
        ++checked;
    }
    EXPECT_GT(checked, 10);

    // Across the widest building of a block: round it, never through any building.
    const Building* wide = nullptr;
    for (const Building& b : L.buildings)
        if (!wide || b.masses.front().footprint.Width() > wide->masses.front().footprint.Width()) wide = &b;
    const GroundRect& f = wide->masses.front().footprint;
    // One unit outside the west and east faces at mid depth, so the straight line between them
    // runs through the building.
    const Vector3 a(f.minX - 1.0f, M::kKerbHeight, f.CenterZ()), b(f.maxX + 1.0f, M::kKerbHeight, f.CenterZ());
    NavMeshHit ha, hb;
    ASSERT_TRUE(NavMesh::SamplePosition(a, ha, 2.0f, NavMesh::AllAreas));
    ASSERT_TRUE(NavMesh::SamplePosition(b, hb, 2.0f, NavMesh::AllAreas));
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(ha.position, hb.position, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
    // The straight line would be the width plus 2; asking for 2 more proves a detour. For a width
    // of 20, the path must exceed 24.
    EXPECT_GT(path.Length(), f.Width() + 4.0f);
    // The inset tolerates points up to 0.2 inside a wall.
    for (const Vector3& p : Samples(path))
        for (const Building& other : L.buildings)
            for (const BuildingMass& m : other.masses)
                ASSERT_FALSE(m.footprint.Inset(0.2f).Contains(p.x, p.z)) << other.name << " at " << p.ToString();
}

TEST_F(CityNavigation, TheBayIsWaterAndTheStationsAreDownTheStairs) {
    const CityLayout& L = City();
    const Vector3 bay(L.world.CenterX() + 3, M::kWaterSurfaceY, L.world.minZ + 12);
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(bay, hit, 1.0f, kWaterOnly));
    EXPECT_EQ(hit.mask, kWaterOnly);
    EXPECT_NEAR(hit.position.y, M::kWaterSurfaceY, 0.3f);
    // The same spot offers pedestrians nothing within reach.
    EXPECT_FALSE(NavMesh::SamplePosition(bay, hit, 1.0f, kPedestrian));
    EXPECT_EQ(NavMesh::GetAreaFromName(CityNavMesh::kRoadAreaName), CityNavMesh::kRoadArea);

    for (const SubwayEntrance& e : L.subways) {
        NavMeshPath path;
        ASSERT_TRUE(NavMesh::CalculatePath(e.enterPoint, e.bottom, kPedestrian, path)) << e.name;
        EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete) << e.name;
        // The path must also end close to the station floor, not merely be complete.
        EXPECT_LT((path.Corners().back() - e.bottom).Magnitude(), 0.6f) << e.name;
    }
}

TEST_F(CityNavigation, TheBakeIsReusedAndACorruptCacheIsBakedAgain) {
    CityBuilder again(layout_);
    // The fixture's own build has already left a usable cache here, so this one must load it.
    again.BuildNavigation(citytest::SharedNavCache());
    EXPECT_EQ(again.Stats().navigation, engine::NavMeshCacheResult::Loaded);
    EXPECT_FALSE(again.Stats().navigationBaked);

    engine::test::TempFolder dir("city-nav");
    const std::filesystem::path file = dir / "City.navmesh";
    // Damage a copy, since other tests and processes share the original.
    std::filesystem::copy_file(citytest::SharedNavCache(), file);
    {
        // Opening for both reading and writing keeps the existing contents, where writing alone
        // would truncate them. The enclosing block closes the stream, so the bytes are on file
        // before the builder reads it.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(40);
        f.write("garbage!garbage!garbage!", 24);
    }
    // Must exist before the build to catch its warning.
    engine::LogCapture log;
    CityBuilder repaired(layout_);
    repaired.BuildNavigation(file);
    EXPECT_EQ(repaired.Stats().navigation, engine::NavMeshCacheResult::Corrupt);
    EXPECT_TRUE(repaired.Stats().navigationBaked);
    EXPECT_GE(log.Count(engine::LogType::Warning), 1);
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition(City().FindPoint("PlayerStart")->position, hit, 1.0f, kPedestrian));
    // A third builder shows that the new bake was written back over the damaged file.
    CityBuilder reloaded(layout_);
    reloaded.BuildNavigation(file);
    EXPECT_EQ(reloaded.Stats().navigation, engine::NavMeshCacheResult::Loaded);
}

}  // namespace
