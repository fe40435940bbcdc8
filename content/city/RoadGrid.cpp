/*
 * Answers whether a road joins two neighbouring junctions; indices off the grid give false, so
 * callers can probe i - 1 or j - 1 unchecked.
 */
#include "content/city/RoadGrid.h"

#include <algorithm>

namespace Content {

bool RoadGrid::HasSegmentX(int32_t i, int32_t j) const {
    if (i < 0 || j < 0 || i + 1 >= CountX() || j >= CountZ()) return false;
    return std::find(gaps.begin(), gaps.end(), Gap{i, j, true}) == gaps.end();
}

bool RoadGrid::HasSegmentZ(int32_t i, int32_t j) const {
    if (i < 0 || j < 0 || i >= CountX() || j + 1 >= CountZ()) return false;
    return std::find(gaps.begin(), gaps.end(), Gap{i, j, false}) == gaps.end();
}

}  // namespace Content
