#pragma once
#include <cstdint>

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    ColliderKind Kind() const override { return ColliderKind::Capsule; }
    const Vector3& Center() const { return center_; }
    void SetCenter(const Vector3& center);
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    // Full height, caps included; below twice the radius the capsule is a sphere.
    float Height() const { return height_; }
    void SetHeight(float height);
    // Local axis of the capsule: 0 X, 1 Y, 2 Z.
    int32_t Direction() const { return direction_; }
    void SetDirection(int32_t direction);

private:
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int32_t direction_ = 1;
};

}  // namespace engine
