/*
 * Stores a new sphere centre or radius and then calls ShapeChanged; a non-finite value is logged
 * and leaves the old shape in place.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

#include "engine/platform/Log.h"

namespace engine {

void SphereCollider::SetCenter(const Vector3& center) {
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) {
        Log::Errorf("SphereCollider center must be finite, got {}", center.ToString());
        return;
    }
    center_ = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    if (!std::isfinite(radius)) {
        Log::Errorf("SphereCollider radius must be finite, got {}", radius);
        return;
    }
    if (radius < 0) Log::Warning(fmt::format("SphereCollider radius {} is negative; using {}", radius, -radius));
    // fabs also turns -0.0, which passes the test above without a warning, into 0.
    radius_ = std::fabs(radius);
    ShapeChanged();
}

}  // namespace engine
