#pragma once
// The city's streets as a grid: centre lines of the north-south roads (x) and of the
// east-west roads (z), junctions at every crossing of two lines, and the few grid
// segments left out (where two blocks merge).
#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"

namespace Content {

struct RoadGrid {
    std::vector<float> x;  // west to east
    std::vector<float> z;  // south to north
    // Segments left out, as (i, j, alongX): alongX joins junction (i, j) to (i + 1, j),
    // otherwise (i, j) to (i, j + 1).
    struct Gap {
        int32_t i = 0, j = 0;
        bool alongX = false;
        bool operator==(const Gap&) const = default;
    };
    std::vector<Gap> gaps;

    int32_t CountX() const { return int32_t(x.size()); }
    int32_t CountZ() const { return int32_t(z.size()); }
    int32_t JunctionIndex(int32_t i, int32_t j) const { return j * CountX() + i; }
    engine::Vector3 JunctionPosition(int32_t i, int32_t j) const { return {x[size_t(i)], 0.0f, z[size_t(j)]}; }
    // Whether the east-west segment from (i, j) to (i + 1, j) is a road.
    bool HasSegmentX(int32_t i, int32_t j) const;
    // Whether the north-south segment from (i, j) to (i, j + 1) is a road.
    bool HasSegmentZ(int32_t i, int32_t j) const;
};

}  // namespace Content
