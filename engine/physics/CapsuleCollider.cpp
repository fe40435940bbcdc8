/*
 * Checks each capsule parameter before storing it, then calls ShapeChanged() so that a live
 * physics world can follow. A number that is not finite, or an axis outside 0 to 2, is logged and
 * leaves both the old value and the world untouched.
 */
#include "engine/physics/CapsuleCollider.h"

#include <cmath>

#include "engine/platform/Log.h"

namespace engine {

void CapsuleCollider::SetCenter(const Vector3& center) {
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) {
        Log::Errorf("CapsuleCollider center must be finite, got {}", center.ToString());
        return;
    }
    center_ = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    if (!std::isfinite(radius)) {
        Log::Errorf("CapsuleCollider radius must be finite, got {}", radius);
        return;
    }
    // The sign is dropped without a warning, so -0.5 is stored as 0.5.
    radius_ = std::fabs(radius);
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (!std::isfinite(height)) {
        Log::Errorf("CapsuleCollider height must be finite, got {}", height);
        return;
    }
    height_ = std::fabs(height);
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int32_t direction) {
    if (direction < 0 || direction > 2) {
        Log::Errorf("CapsuleCollider direction must be 0 (X), 1 (Y) or 2 (Z), got {}", direction);
        return;
    }
    direction_ = direction;
    ShapeChanged();
}

}  // namespace engine
