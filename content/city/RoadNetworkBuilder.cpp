/*
 * Turns a street grid into car and sidewalk graphs plus the lanes, crossings and traffic lights
 * laid over them. The steps build on each other: junctions come first, segments read their
 * positions, sidewalk corners are added four to a junction, and only then can sidewalks and
 * crossings link those corners. Indices are computed rather than looked up, so the order in which
 * nodes are added is part of the contract.
 */
#include "content/city/RoadNetworkBuilder.h"

#include <array>
#include <cmath>
#include <utility>

#include "content/city/CityMetrics.h"

namespace Content {
namespace {

using engine::Vector3;
using M = CityMetrics;
using C = RoadNetworkBuilder::Corner;

constexpr std::array<Arm, 4> kArms{Arm::North, Arm::East, Arm::South, Arm::West};

// The corners on either side of an arm, in the order a crossing over it is walked.
std::pair<C, C> FlankingCorners(Arm a) {
    switch (a) {
        case Arm::North: return {C::NorthWest, C::NorthEast};
        case Arm::South: return {C::SouthWest, C::SouthEast};
        case Arm::East: return {C::SouthEast, C::NorthEast};
        case Arm::West: return {C::SouthWest, C::NorthWest};
    }
    return {C::NorthEast, C::NorthEast};
}

Vector3 CornerOffset(C c) {
    const float d = M::kSidewalkOffset;
    switch (c) {
        case C::NorthEast: return {d, 0, d};
        case C::SouthEast: return {d, 0, -d};
        case C::SouthWest: return {-d, 0, -d};
        case C::NorthWest: return {-d, 0, d};
    }
    return {};
}

float YawOf(const Vector3& dir) { return std::atan2(dir.x, dir.z) * engine::Mathf::Rad2Deg; }

// Three or more arms give 40. Two opposite arms count as a straight road and get the city limit,
// as do dead ends; two arms at a right angle are a bend and get 30. North and East make bits 3,
// which is neither 5 (north-south) nor 10 (east-west), so 30.
float JunctionSpeedLimit(int32_t arms, uint8_t bits) {
    if (arms >= 3) return 40.0f;
    const bool straight = bits == (ArmBit(Arm::North) | ArmBit(Arm::South)) ||
                          bits == (ArmBit(Arm::East) | ArmBit(Arm::West));
    return straight || arms < 2 ? M::kCitySpeedLimit : 30.0f;
}

}  // namespace

RoadNetwork RoadNetworkBuilder::Build(const RoadGrid& grid) {
    RoadNetwork net;
    const int32_t nx = grid.CountX(), nz = grid.CountZ();
    // With fewer than two lines either way there is no block to enclose, and the network stays
    // empty.
    if (nx < 2 || nz < 2) return net;

    // Junctions and their arms.
    for (int32_t j = 0; j < nz; ++j)
        for (int32_t i = 0; i < nx; ++i) {
            RoadJunction jn;
            jn.position = grid.JunctionPosition(i, j);
            if (grid.HasSegmentZ(i, j)) jn.arms |= ArmBit(Arm::North);
            if (grid.HasSegmentX(i, j)) jn.arms |= ArmBit(Arm::East);
            if (grid.HasSegmentZ(i, j - 1)) jn.arms |= ArmBit(Arm::South);
            if (grid.HasSegmentX(i - 1, j)) jn.arms |= ArmBit(Arm::West);
            // One node per junction, in the same row order as JunctionIndex, is what makes node,
            // junction and grid index equal. The arms must be complete by now because the speed
            // limit depends on them.
            jn.node = net.roads.AddNode(jn.position, M::kLanesPerDirection, JunctionSpeedLimit(jn.ArmCount(), jn.arms));
            net.junctions.push_back(jn);
        }

    // Segments, their car links and lanes.
    auto addSegment = [&](int32_t a, int32_t b) {
        RoadSegment s;
        s.fromJunction = a;
        s.toJunction = b;
        s.from = net.junctions[size_t(a)].position;
        s.to = net.junctions[size_t(b)].position;
        net.roads.LinkBoth(net.junctions[size_t(a)].node, net.junctions[size_t(b)].node, M::kSpacerWidth);
        const int32_t index = int32_t(net.segments.size());
        net.segments.push_back(s);
        const Vector3 d = (s.to - s.from).Normalized();
        const Vector3 right = Vector3::Cross(Vector3::Up(), d);
        for (int32_t n = 1; n <= M::kLanesPerDirection; ++n) {
            // Distance from the centre line to the middle of lane n: lane 1 lies half a lane width
            // beyond the spacer, lane 2 one and a half.
            const float off = M::kSpacerWidth + (float(n) - 0.5f) * M::kLaneWidth;
            RoadLane f{index, n, true, s.from + d * M::kCarriagewayHalfWidth + right * off,
                       s.to - d * M::kCarriagewayHalfWidth + right * off};
            // The opposite lane swaps its ends and negates the offset, which puts it on the right
            // of cars driving from `to` to `from`.
            RoadLane r{index, n, false, s.to - d * M::kCarriagewayHalfWidth - right * off,
                       s.from + d * M::kCarriagewayHalfWidth - right * off};
            net.lanes.push_back(f);
            net.lanes.push_back(r);
        }
    };
    for (int32_t j = 0; j < nz; ++j)
        for (int32_t i = 0; i < nx; ++i) {
            // Segments run west to east or south to north, never the other way; the corner pairs
            // linked below rely on it.
            if (grid.HasSegmentX(i, j)) addSegment(grid.JunctionIndex(i, j), grid.JunctionIndex(i + 1, j));
            if (grid.HasSegmentZ(i, j)) addSegment(grid.JunctionIndex(i, j), grid.JunctionIndex(i, j + 1));
        }

    // Sidewalk corners: every junction has four, all on land.
    const float kerb = M::kKerbHeight;
    // The corners are listed in the order of their enum values, as SidewalkNode computes 4 k + q
    // without a lookup.
    for (const RoadJunction& jn : net.junctions)
        for (C c : {C::NorthEast, C::SouthEast, C::SouthWest, C::NorthWest}) {
            Vector3 p = jn.position + CornerOffset(c);
            p.y = kerb;
            net.sidewalks.AddNode(p, M::kSidewalkLanes, std::numeric_limits<float>::max());
        }

    // Sidewalks along each segment, one per side.
    for (const RoadSegment& s : net.segments) {
        const bool alongX = std::fabs(s.to.x - s.from.x) > std::fabs(s.to.z - s.from.z);
        if (alongX) {
            net.sidewalks.LinkBoth(SidewalkNode(s.fromJunction, C::NorthEast), SidewalkNode(s.toJunction, C::NorthWest), 0);
            net.sidewalks.LinkBoth(SidewalkNode(s.fromJunction, C::SouthEast), SidewalkNode(s.toJunction, C::SouthWest), 0);
        } else {
            net.sidewalks.LinkBoth(SidewalkNode(s.fromJunction, C::NorthEast), SidewalkNode(s.toJunction, C::SouthEast), 0);
            net.sidewalks.LinkBoth(SidewalkNode(s.fromJunction, C::NorthWest), SidewalkNode(s.toJunction, C::SouthWest), 0);
        }
    }

    // Around each junction: a crossing over every arm, plain sidewalk where there is none;
    // traffic lights where three or more roads meet.
    for (int32_t k = 0; k < int32_t(net.junctions.size()); ++k) {
        const RoadJunction& jn = net.junctions[size_t(k)];
        for (Arm a : kArms) {
            const auto [c0, c1] = FlankingCorners(a);
            const int32_t n0 = SidewalkNode(k, c0), n1 = SidewalkNode(k, c1);
            // Linked before the arm is tested, so the four corners form a closed ring around every
            // junction, with or without roads.
            net.sidewalks.LinkBoth(n0, n1, 0);
            if (!(jn.arms & ArmBit(a))) continue;
            const Vector3 dir = ArmDirection(a);
            PedestrianCrossing x;
            x.junction = k;
            x.arm = a;
            // The same offset as the corners, so the crossing's centre lies midway between the two
            // nodes it joins.
            x.center = jn.position + dir * M::kSidewalkOffset;
            x.walkDirection = (net.sidewalks.nodes[size_t(n1)].position - net.sidewalks.nodes[size_t(n0)].position);
            x.walkDirection.y = 0;
            x.walkDirection = x.walkDirection.Normalized();
            x.length = 2 * M::kCarriagewayHalfWidth;
            x.width = M::kSidewalkWidth;
            x.sidewalkFrom = n0;
            x.sidewalkTo = n1;
            net.crossings.push_back(x);

            if (jn.ArmCount() < 3) continue;
            // Cars come in along this arm, heading back into the junction; the light
            // stands on their right beyond the crossing.
            const Vector3 travel = -dir;
            // On the north arm cars travel south, so right points west and the pole lands at the
            // north-west corner.
            const Vector3 right = Vector3::Cross(Vector3::Up(), travel);
            TrafficLightSite t;
            t.junction = k;
            t.arm = a;
            t.polePosition = jn.position + dir * (M::kRoadHalfWidth + 0.6f) + right * (M::kCarriagewayHalfWidth + 0.7f);
            t.polePosition.y = kerb;
            // The yaw follows the arm outwards, against the traffic: 0 for north, 90 for east, 180
            // for south, -90 for west.
            t.yaw = YawOf(dir);
            const float lanes = M::kLanesPerDirection * M::kLaneWidth;
            t.stopLineCenter = jn.position + dir * (M::kRoadHalfWidth + 1.0f) +
                               right * (M::kSpacerWidth + lanes * 0.5f) + Vector3(0, 1.0f, 0);
            // Lanes run along the box's x on every arm, so on an east or west arm it spans the
            // road only once turned by yaw. At 2 high and centred at 1, it stands on the ground.
            t.stopLineSize = Vector3(lanes, 2.0f, 0.6f);
            t.redFirst = a == Arm::North || a == Arm::South;
            net.trafficLights.push_back(t);
        }
    }
    return net;
}

}  // namespace Content
