/*
 * Keeps a path's corners in a fixed buffer, where a query writes the corners first and then calls
 * Set to publish their count and status.
 */
#include "engine/navigation/NavMeshPath.h"

#include <algorithm>

namespace engine {

const char* NavMeshPathStatusName(NavMeshPathStatus status) {
    switch (status) {
        case NavMeshPathStatus::PathComplete: return "PathComplete";
        case NavMeshPathStatus::PathPartial: return "PathPartial";
        case NavMeshPathStatus::PathInvalid: return "PathInvalid";
    }
    // Reached only by a value outside the enum.
    return "PathInvalid";
}

// At least two slots, enough for a start and an end.
NavMeshPath::NavMeshPath(int32_t capacity) : corners_(size_t(std::max(capacity, 2))) {}

int32_t NavMeshPath::GetCornersNonAlloc(std::span<Vector3> out) const {
    const int32_t n = std::min<int32_t>(count_, int32_t(out.size()));
    std::copy_n(corners_.begin(), n, out.begin());
    return n;
}

float NavMeshPath::Length() const {
    // Fewer than two corners give 0.
    float total = 0.0f;
    for (int32_t i = 1; i < count_; ++i) total += Vector3::Distance(corners_[size_t(i - 1)], corners_[size_t(i)]);
    return total;
}

void NavMeshPath::ClearCorners() {
    count_ = 0;
    status_ = NavMeshPathStatus::PathInvalid;
}

void NavMeshPath::Set(NavMeshPathStatus status, int32_t count) {
    status_ = status;
    // Clamped so that Corners cannot span past the buffer.
    count_ = std::clamp<int32_t>(count, 0, Capacity());
}

}  // namespace engine
