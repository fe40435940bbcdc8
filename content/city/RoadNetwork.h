#pragma once
// The city's road and sidewalk networks as plain data: centre-line graphs with lane
// counts and spacer widths (links are directed and come in pairs for two-way roads),
// plus the geometry built on them: segments, lanes, junctions, crossings and the places
// of the traffic lights. The traffic code bakes the graphs into its road maps.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/Vector3.h"

namespace Content {

struct RoadGraphLink {
    int32_t target = -1;
    float spacerLineWidth = 0;
};

struct RoadGraphNode {
    engine::Vector3 position;
    int32_t lineCount = 1;
    // km/h; max float means no limit.
    float speedLimit = std::numeric_limits<float>::max();
    std::vector<RoadGraphLink> links;
};

struct RoadGraph {
    std::vector<RoadGraphNode> nodes;

    int32_t AddNode(const engine::Vector3& position, int32_t lineCount, float speedLimit);
    // One link each way; a repeated pair is not added twice.
    void LinkBoth(int32_t a, int32_t b, float spacerLineWidth);
    bool HasLink(int32_t from, int32_t to) const;
    int32_t LinkCount() const;
    // Index of the node nearest to a point on the ground plane, -1 when empty.
    int32_t NearestNode(const engine::Vector3& point) const;
    // Nodes reachable from `start` (breadth first), including it.
    std::vector<int32_t> Reachable(int32_t start) const;
};

// Arms of a junction, one bit per compass direction.
enum class Arm : uint8_t { North = 1, East = 2, South = 4, West = 8 };
constexpr uint8_t ArmBit(Arm a) { return uint8_t(a); }
// Unit vector pointing out of the junction along an arm.
engine::Vector3 ArmDirection(Arm a);

struct RoadJunction {
    int32_t node = -1;  // in RoadNetwork::roads
    engine::Vector3 position;
    uint8_t arms = 0;   // ArmBit set for each road leaving
    int32_t ArmCount() const;
};

// A stretch of road between two junctions, centre line from `from` to `to`.
struct RoadSegment {
    int32_t fromJunction = -1;
    int32_t toJunction = -1;
    engine::Vector3 from;
    engine::Vector3 to;
};

// One car lane of a segment between the junction boxes, in its direction of travel
// (traffic keeps right). Lane 1 is next to the centre line.
struct RoadLane {
    int32_t segment = -1;
    int32_t number = 1;
    bool forward = true;  // from the segment's `from` towards its `to`
    engine::Vector3 start;
    engine::Vector3 end;
};

// A zebra crossing over one arm of a junction, joining two sidewalk corners.
struct PedestrianCrossing {
    int32_t junction = -1;
    Arm arm = Arm::North;
    engine::Vector3 center;
    engine::Vector3 walkDirection;  // unit, across the road
    float length = 0;               // kerb to kerb
    float width = 0;                // along the road
    int32_t sidewalkFrom = -1;      // nodes in RoadNetwork::sidewalks
    int32_t sidewalkTo = -1;
};

// A traffic light for the cars that come in along one arm of a junction.
struct TrafficLightSite {
    int32_t junction = -1;
    Arm arm = Arm::North;
    engine::Vector3 polePosition;  // on the sidewalk corner, right of the incoming cars
    float yaw = 0;                 // degrees; the lamps face the incoming cars
    engine::Vector3 stopLineCenter;
    engine::Vector3 stopLineSize;  // a box across the incoming lanes
    // Lights of crossing directions are out of step.
    bool redFirst = false;
};

struct RoadNetwork {
    RoadGraph roads;
    RoadGraph sidewalks;
    std::vector<RoadJunction> junctions;
    std::vector<RoadSegment> segments;
    std::vector<RoadLane> lanes;
    std::vector<PedestrianCrossing> crossings;
    std::vector<TrafficLightSite> trafficLights;
};

}  // namespace Content
