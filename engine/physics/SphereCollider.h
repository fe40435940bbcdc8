/*
 * A collider shape given by a centre and a radius, changed through setters that refuse non-finite
 * values.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    ColliderKind Kind() const override { return ColliderKind::Sphere; }
    const Vector3& Center() const { return center_; }
    void SetCenter(const Vector3& center);
    float Radius() const { return radius_; }
    void SetRadius(float radius);

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

}  // namespace engine
