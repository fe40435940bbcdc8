/*
 * Point, box and ray tests that work on the corners from Min and Max, so a change to centre or
 * extents shows in the next call.
 */
#include "engine/math/Bounds.h"

#include <cmath>
#include <limits>
#include <utility>

namespace engine {

bool Bounds::Contains(const Vector3& p) const {
    const Vector3 lo = Min();
    const Vector3 hi = Max();
    // A NaN coordinate fails its comparisons and counts as outside.
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    const Vector3 a0 = Min(), a1 = Max(), b0 = o.Min(), b1 = o.Max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Slab test: intersect the ray's parameter range with each axis's pair of faces.
    const Vector3 lo = Min();
    const Vector3 hi = Max();
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        const float o = ray.origin[axis];
        const float d = ray.direction[axis];
        // A ray parallel to this pair of faces never crosses them, so it either misses or leaves
        // the range unchanged, and the division is avoided.
        if (std::fabs(d) < 1e-12f) {
            if (o < lo[axis] || o > hi[axis]) {
                distance = 0.0f;
                return false;
            }
            continue;
        }
        float t0 = (lo[axis] - o) / d;
        float t1 = (hi[axis] - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > tNear) tNear = t0;
        if (t1 < tFar) tFar = t1;
        // The ranges no longer overlap, or the box lies wholly behind the origin. For x faces at
        // -1 and 1, an origin at -3 heading +x gives 2 to 4, so distance becomes 2.
        if (tNear > tFar || tFar < 0.0f) {
            distance = 0.0f;
            return false;
        }
    }
    // A zero direction from inside never sets tNear.
    distance = std::isfinite(tNear) ? tNear : 0.0f;
    return true;
}

}  // namespace engine
