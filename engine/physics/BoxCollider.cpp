/*
 * Validates the centre and size of a box before storing them, then calls ShapeChanged() so that a
 * live physics world hears of the edit; a rejected value leaves the old one in place.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/platform/Log.h"

namespace engine {

void BoxCollider::SetCenter(const Vector3& center) {
    if (!IsFinite(center)) {
        Log::Errorf("BoxCollider center must be finite, got {}", center.ToString());
        return;
    }
    center_ = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& size) {
    if (!IsFinite(size)) {
        Log::Errorf("BoxCollider size must be finite, got {}", size.ToString());
        return;
    }
    Vector3 s(std::fabs(size.x), std::fabs(size.y), std::fabs(size.z));
    // Negative zero compares equal to zero, so it loses its sign without a warning.
    if (s.x != size.x || s.y != size.y || s.z != size.z)
        Log::Warning(fmt::format("BoxCollider size {} has negative components; using {}", size.ToString(), s.ToString()));
    size_ = s;
    ShapeChanged();
}

}  // namespace engine
