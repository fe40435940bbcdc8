#pragma once
// Builds the road and sidewalk networks of a street grid.
#include "content/city/RoadGrid.h"
#include "content/city/RoadNetwork.h"

namespace Content {

class RoadNetworkBuilder {
public:
    // Road node k is junction k (row by row from the south-west); sidewalk node
    // 4 k + q is corner q (0 north-east, 1 south-east, 2 south-west, 3 north-west) of
    // junction k. Links come in pairs, one each way.
    static RoadNetwork Build(const RoadGrid& grid);

    enum Corner : int32_t { NorthEast = 0, SouthEast = 1, SouthWest = 2, NorthWest = 3 };
    static int32_t SidewalkNode(int32_t junction, Corner corner) { return junction * 4 + corner; }
};

}  // namespace Content
