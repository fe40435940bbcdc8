#pragma once
// Corners of a computed path, in a buffer sized once so that queries do not allocate.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

enum class NavMeshPathStatus : int32_t {
    PathComplete = 0,  // reaches the target
    PathPartial = 1,   // ends at the reachable point closest to the target
    PathInvalid = 2,
};

const char* NavMeshPathStatusName(NavMeshPathStatus status);

class NavMeshPath {
public:
    static constexpr int32_t kDefaultCapacity = 256;
    explicit NavMeshPath(int32_t capacity = kDefaultCapacity);

    NavMeshPathStatus Status() const { return status_; }
    std::span<const Vector3> Corners() const { return {corners_.data(), size_t(count_)}; }
    int32_t CornerCount() const { return count_; }
    int32_t Capacity() const { return int32_t(corners_.size()); }
    // Copies at most out.size() corners; returns how many.
    int32_t GetCornersNonAlloc(std::span<Vector3> out) const;
    // Sum of the corner-to-corner distances.
    float Length() const;
    void ClearCorners();

    // For the queries that fill it.
    Vector3* MutableCorners() { return corners_.data(); }
    void Set(NavMeshPathStatus status, int32_t count);

private:
    std::vector<Vector3> corners_;
    int32_t count_ = 0;
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
};

}  // namespace engine
