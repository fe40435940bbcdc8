/*
 * Checks the streets of generated cities against the ground they lie on: the road and sidewalk
 * graphs, the junctions' arms, the lanes, the crossings and the traffic lights. The tests take the
 * small or the full city layout and follow its indices from junctions to graph nodes and from
 * lanes to segments, so those lists must stay in step with each other. A plan test against the
 * road pieces tells carriageway from sidewalk, and the ground height confirms it by the raised
 * kerb. Directions are compared through dot and cross products, which keeps the checks independent
 * of the way a street runs.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "content/city/CityMetrics.h"
#include "tests/content/city/CityLayoutCache.h"

namespace {

using namespace Content;
using engine::Vector3;
using M = CityMetrics;

// Works in plan, ignoring the point's height, and counts junction pieces as carriageway too.
bool OnCarriageway(const CityLayout& L, const Vector3& p) {
    for (const RoadPiece& r : L.roadPieces)
        if (r.rect.Contains(p.x, p.z)) return true;
    return false;
}

void ExpectTwoWayAndConnected(const RoadGraph& g, float spacer, int32_t lines) {
    ASSERT_FALSE(g.nodes.empty());
    // Reaching every node from node 0 proves full connection only together with the reverse link
    // checked for each link below. Node 0 must exist, hence the assertion before it.
    EXPECT_EQ(g.Reachable(0).size(), g.nodes.size());
    for (size_t n = 0; n < g.nodes.size(); ++n) {
        EXPECT_EQ(g.nodes[n].lineCount, lines);
        for (const RoadGraphLink& l : g.nodes[n].links) {
            EXPECT_NE(l.target, int32_t(n));
            EXPECT_TRUE(g.HasLink(l.target, int32_t(n))) << n << " -> " << l.target;
            EXPECT_FLOAT_EQ(l.spacerLineWidth, spacer);
            // Streets run along the grid.
            const Vector3 d = g.nodes[size_t(l.target)].position - g.nodes[n].position;
            EXPECT_TRUE(std::fabs(d.x) < 1e-3f || std::fabs(d.z) < 1e-3f);
        }
    }
}

TEST(RoadNetwork, GraphsAreConnectedTwoWayAndFollowTheGrid) {
    for (const CityLayout* L : {&citytest::SmallCity(), &citytest::FullCity()}) {
        const RoadNetwork& net = L->network;
        ExpectTwoWayAndConnected(net.roads, M::kSpacerWidth, M::kLanesPerDirection);
        ExpectTwoWayAndConnected(net.sidewalks, 0.0f, M::kSidewalkLanes);
        // One link per arm: a three-armed junction must have exactly three neighbours in the road
        // graph.
        for (const RoadJunction& j : net.junctions)
            EXPECT_EQ(int32_t(net.roads.nodes[size_t(j.node)].links.size()), j.ArmCount());
        // Sidewalk corners stand on the raised sidewalk.
        for (const RoadGraphNode& n : net.sidewalks.nodes) {
            EXPECT_FALSE(OnCarriageway(*L, n.position)) << n.position.ToString();
            EXPECT_NEAR(L->GroundHeightAt(n.position.x, n.position.z), M::kKerbHeight, 1e-3f);
        }
    }
}

TEST(RoadNetwork, TheParkGapLeavesTJunctionsAndNoRoadThroughThePark) {
    const CityLayout& L = citytest::FullCity();
    ASSERT_EQ(L.grid.gaps.size(), 1u);
    // Gap (i, j) is the stretch between junctions (i, j) and (i, j + 1), so the arms facing each
    // other across it are both gone.
    const RoadGrid::Gap g = L.grid.gaps[0];
    const RoadJunction& south = L.network.junctions[size_t(L.grid.JunctionIndex(g.i, g.j))];
    const RoadJunction& north = L.network.junctions[size_t(L.grid.JunctionIndex(g.i, g.j + 1))];
    EXPECT_FALSE(south.arms & ArmBit(Arm::North));
    EXPECT_FALSE(north.arms & ArmBit(Arm::South));
    EXPECT_FALSE(L.network.roads.HasLink(south.node, north.node));
    const GroundRect& park = L.blocks[size_t(L.parkBlock)].platform;
    EXPECT_TRUE(park.Contains(south.position.x, (south.position.z + north.position.z) * 0.5f));
}

TEST(RoadNetwork, LanesKeepToTheRightOfTheCentreLine) {
    const RoadNetwork& net = citytest::SmallCity().network;
    ASSERT_EQ(net.lanes.size(), net.segments.size() * 2 * M::kLanesPerDirection);
    for (const RoadLane& lane : net.lanes) {
        const RoadSegment& s = net.segments[size_t(lane.segment)];
        const Vector3 dir = (lane.end - lane.start).Normalized();
        const Vector3 segDir = (s.to - s.from).Normalized();
        EXPECT_NEAR(Vector3::Dot(dir, segDir), lane.forward ? 1.0f : -1.0f, 1e-4f);
        // Signed distance to the right of travel.
        const Vector3 right = Vector3::Cross(Vector3::Up(), dir);
        // Only the sideways part counts, so measuring from the segment's start also works for a
        // lane that begins at its far end. The right turns round with the travel direction, which
        // makes the offset positive both ways.
        const float offset = Vector3::Dot(lane.start - s.from, right);
        // Lane numbers start at 1 next to the spacer: lane 1 is centred half a lane width beyond
        // it, a lane 2 one and a half.
        EXPECT_NEAR(offset, M::kSpacerWidth + (float(lane.number) - 0.5f) * M::kLaneWidth, 1e-3f);
        EXPECT_TRUE(OnCarriageway(citytest::SmallCity(), lane.start));
    }
}

TEST(RoadNetwork, CrossingsJoinSidewalkCornersAcrossTheRoad) {
    const CityLayout& L = citytest::FullCity();
    const RoadNetwork& net = L.network;
    int expected = 0;
    for (const RoadJunction& j : net.junctions) expected += j.ArmCount();
    ASSERT_EQ(int(net.crossings.size()), expected);
    for (const PedestrianCrossing& c : net.crossings) {
        EXPECT_TRUE(net.sidewalks.HasLink(c.sidewalkFrom, c.sidewalkTo));
        EXPECT_TRUE(OnCarriageway(L, c.center));
        // Kerb to kerb: both ends land on sidewalk.
        for (float side : {-1.0f, 1.0f}) {
            // Half the length reaches the kerb, and the extra 0.5 steps past it onto the sidewalk.
            const Vector3 end = c.center + c.walkDirection * (side * (c.length * 0.5f + 0.5f));
            EXPECT_FALSE(OnCarriageway(L, end)) << end.ToString();
            EXPECT_NEAR(L.GroundHeightAt(end.x, end.z), M::kKerbHeight, 1e-3f);
        }
        // Across the arm, never along it.
        EXPECT_NEAR(Vector3::Dot(c.walkDirection, ArmDirection(c.arm)), 0.0f, 1e-5f);
    }
}

TEST(RoadNetwork, TrafficLightsStandAtBusyJunctionsBesideTheIncomingLanes) {
    const CityLayout& L = citytest::FullCity();
    const RoadNetwork& net = L.network;
    std::vector<int> perJunction(net.junctions.size(), 0);
    for (const TrafficLightSite& t : net.trafficLights) {
        const RoadJunction& j = net.junctions[size_t(t.junction)];
        ASSERT_GE(j.ArmCount(), 3);
        EXPECT_TRUE(j.arms & ArmBit(t.arm));
        ++perJunction[size_t(t.junction)];
        EXPECT_FALSE(OnCarriageway(L, t.polePosition));
        EXPECT_NEAR(L.GroundHeightAt(t.polePosition.x, t.polePosition.z), M::kKerbHeight, 1e-3f);
        EXPECT_TRUE(OnCarriageway(L, t.stopLineCenter));
        // The stop box lies on the incoming side: right of cars heading into the junction.
        const Vector3 travel = -ArmDirection(t.arm);
        // Travel is opposite to the arm's direction because the arm points away from the junction.
        EXPECT_GT(Vector3::Dot(t.stopLineCenter - j.position, Vector3::Cross(Vector3::Up(), travel)), 0.0f);
        EXPECT_EQ(t.redFirst, t.arm == Arm::North || t.arm == Arm::South);
    }
    // A junction of three arms has three lights and one of four has four; with fewer than three
    // arms it has none.
    for (size_t k = 0; k < net.junctions.size(); ++k)
        EXPECT_EQ(perJunction[k], net.junctions[k].ArmCount() >= 3 ? net.junctions[k].ArmCount() : 0);
}

}  // namespace
