#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    ColliderKind Kind() const override { return ColliderKind::Box; }
    const Vector3& Center() const { return center_; }
    void SetCenter(const Vector3& center);
    const Vector3& Size() const { return size_; }
    // Negative components are taken as their absolute value, with a warning.
    void SetSize(const Vector3& size);

private:
    Vector3 center_;
    Vector3 size_ = Vector3::One();
};

}  // namespace engine
