/*
 * Cuts the six frustum planes out of a world-to-clip matrix, then lets callers reject boxes that
 * lie wholly behind one of them.
 */
#include "engine/render/GeometryUtility.h"

#include <cmath>

#include "engine/render/Camera.h"

namespace engine {

namespace {
Plane MakePlane(const Vector4& p) {
    const Vector3 n(p.x, p.y, p.z);
    const float len = n.Magnitude();
    Plane out;
    // A zero-length normal keeps Plane's default values instead of dividing by zero.
    if (len > 0) {
        out.normal = n / len;
        out.distance = p.w / len;
    }
    return out;
}
}  // namespace

std::array<Plane, 6> GeometryUtility::CalculateFrustumPlanes(const Camera& camera) {
    return CalculateFrustumPlanes(camera.WorldToClipMatrix());
}

std::array<Plane, 6> GeometryUtility::CalculateFrustumPlanes(const Matrix4x4& m) {
    const Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    // A visible point has -w <= x <= w, so w + x >= 0 gives the left plane and w - x >= 0 the
    // right.
    return {MakePlane(r3 + r0), MakePlane(r3 - r0), MakePlane(r3 + r1),
            MakePlane(r3 - r1), MakePlane(r3 + r2), MakePlane(r3 - r2)};
}

bool GeometryUtility::TestPlanesAABB(std::span<const Plane> planes, const Bounds& b) {
    for (const Plane& p : planes) {
        // The box corner furthest along the normal decides.
        const float r = b.extents.x * std::fabs(p.normal.x) + b.extents.y * std::fabs(p.normal.y) +
                        b.extents.z * std::fabs(p.normal.z);
        if (p.GetDistanceToPoint(b.center) + r < 0) return false;
    }
    // A box outside the frustum but behind no single plane still passes.
    return true;
}

}  // namespace engine
