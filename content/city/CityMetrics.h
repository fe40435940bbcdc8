#pragma once
// Fixed dimensions of the demo city, in metres. x runs east, z north, y up.
#include <cstdint>

namespace Content {

struct CityMetrics {
    // Car lanes match the traffic code's default lane width.
    static constexpr float kLaneWidth = 3.0f;
    static constexpr int32_t kLanesPerDirection = 2;
    // From a road's centre line to the inner edge of its first lane on either side.
    static constexpr float kSpacerWidth = 0.25f;
    static constexpr float kGutterWidth = 0.5f;
    static constexpr float kCarriagewayHalfWidth = kSpacerWidth + kLanesPerDirection * kLaneWidth + kGutterWidth;
    static constexpr float kSidewalkWidth = 4.5f;
    // Centre line to the block edge (carriageway plus one sidewalk).
    static constexpr float kRoadHalfWidth = kCarriagewayHalfWidth + kSidewalkWidth;
    // Sidewalks, blocks and the quay stand this high above the carriageway.
    static constexpr float kKerbHeight = 0.15f;
    // Sidewalk centre line, from the road's centre line.
    static constexpr float kSidewalkOffset = kCarriagewayHalfWidth + kSidewalkWidth * 0.5f;
    // Pedestrian lanes per direction on the sidewalk graph.
    static constexpr int32_t kSidewalkLanes = 2;
    static constexpr float kCitySpeedLimit = 60.0f;  // km/h

    static constexpr float kWaterSurfaceY = -1.2f;
    static constexpr float kSeabedY = -8.0f;
    static constexpr float kQuayDepth = 30.0f;        // water edge to the shore road's carriageway
    static constexpr float kBorderWidth = 18.0f;      // outer sidewalk, verge and wall beyond the ring road
    static constexpr float kBoundaryWallHeight = 3.0f;

    static constexpr float kGroundStoreyHeight = 4.2f;
    static constexpr float kParapetHeight = 0.9f;

    // Subway stairwells: street level down to the platform level.
    static constexpr float kStairwellDepth = 4.2f;
    static constexpr float kStairwellWidth = 3.6f;
    static constexpr float kStairwellLength = 11.0f;
};

}  // namespace Content
