#pragma once
// Base of every collider: trigger flag, enabled flag, material, bounds and the attached body.
#include <memory>

#include "engine/math/Bounds.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/object/Component.h"
#include "engine/physics/ColliderKind.h"
#include "engine/physics/PhysicMaterial.h"

namespace engine {

class Rigidbody;
struct RaycastHit;

namespace detail {
struct ColliderState;
class PhysicsWorld;
}  // namespace detail

class Collider : public Component {
public:
    Collider() = default;
    // The copy is a new collider out of the world; it shares the original's material asset.
    Collider(const Collider&) = default;
    ~Collider() override;

    virtual ColliderKind Kind() const = 0;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    // A solid collider on a rigid body's child that stays out of the body's compound: an object
    // of its own that follows its Transform, never meets its own body, adds no mass, and
    // reports its contacts as the body's (hit zones on an animated character, say).
    bool StandsApart() const { return standsApart_; }
    void SetStandsApart(bool apart);
    float ContactOffset() const { return contactOffset_; }
    void SetContactOffset(float offset);

    // The shared asset (null: the default material).
    const std::shared_ptr<PhysicMaterial>& SharedMaterial() const { return material_.shared; }
    void SetSharedMaterial(std::shared_ptr<PhysicMaterial> material);
    // This collider's own material: the shared one is copied on first access.
    std::shared_ptr<PhysicMaterial> Material();
    void SetMaterial(std::shared_ptr<PhysicMaterial> material);
    // The material contacts use.
    const PhysicMaterial& EffectiveMaterial() const;

    // World bounds; empty (zero size at the origin) when the collider is out of the world.
    engine::Bounds GetBounds() const;
    // Nearest point of the collider to position (position itself when inside a convex collider).
    Vector3 ClosestPoint(const Vector3& position) const;
    Vector3 ClosestPointOnBounds(const Vector3& position) const;
    // The nearest rigid body up the parents, this object included.
    Rigidbody* AttachedRigidbody() const;
    // This collider alone, with the same rules as Physics::Raycast.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    bool InWorld() const { return runtime_.state != nullptr; }
    detail::ColliderState* State() const { return runtime_.state; }

protected:
    // Derived setters call this after a shape parameter changed.
    void ShapeChanged();

private:
    friend class detail::PhysicsWorld;
    // The material in use; an instance material (made by Material()) stays the copy's own.
    struct MaterialSlot {
        std::shared_ptr<PhysicMaterial> shared;
        bool own = false;
        MaterialSlot() = default;
        MaterialSlot(const MaterialSlot& o);
        MaterialSlot& operator=(const MaterialSlot&) = delete;
    };
    struct Runtime {
        detail::ColliderState* state = nullptr;  // the world's record while in play
    };
    NotCopied<Runtime> runtime_;
    bool enabled_ = true;
    bool isTrigger_ = false;
    bool standsApart_ = false;
    float contactOffset_ = 0.01f;
    MaterialSlot material_;
};

}  // namespace engine
