/*
 * Holds the settings common to all colliders and answers geometric queries about a single one.
 * Setters that notify the current PhysicsWorld store the new value first, so the world can read it
 * during the call. Queries need the world's record in runtime_.state: they call Sync() to bring
 * the world up to date, then use the record's shape. Without a world or a record they fall back to
 * empty bounds, the position passed in, or a miss.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"

namespace engine {

using detail::PhysicsWorld;

// An instance material is cloned, so editing the copy's material leaves the original's alone; a
// shared asset is just referenced again.
Collider::MaterialSlot::MaterialSlot(const MaterialSlot& o)
    : shared(o.own && o.shared ? std::make_shared<PhysicMaterial>(*o.shared) : o.shared), own(o.own) {}

Collider::~Collider() {
    // The world's record points back at this collider, so the world has to forget it before the
    // object is gone.
    if (runtime_.state)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->Forget(*this);
}

void Collider::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->ColliderEnabledChanged(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->ColliderTriggerChanged(*this);
}

void Collider::SetStandsApart(bool apart) {
    if (standsApart_ == apart) return;
    standsApart_ = apart;
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->ColliderTriggerChanged(*this);
}

void Collider::SetContactOffset(float offset) {
    if (!std::isfinite(offset) || offset < 0) {
        Log::Errorf("Collider contactOffset must be a positive number, got {}", offset);
        return;
    }
    // Zero passes the check above but is raised to 1e-5, so the stored offset is always greater
    // than zero.
    contactOffset_ = std::max(offset, 1e-5f);
}

void Collider::SetSharedMaterial(std::shared_ptr<PhysicMaterial> material) {
    material_.shared = std::move(material);
    material_.own = false;
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->ColliderMaterialChanged(*this);
}

std::shared_ptr<PhysicMaterial> Collider::Material() {
    // The clone is made once and later calls return the same instance. With no shared material the
    // default one is cloned, so the result is never null.
    if (!material_.own) {
        const PhysicMaterial& from = material_.shared ? *material_.shared : PhysicMaterial::Default();
        material_.shared = std::make_shared<PhysicMaterial>(from);
        material_.shared->SetName(from.Name() + " (Instance)");
        material_.own = true;
    }
    return material_.shared;
}

void Collider::SetMaterial(std::shared_ptr<PhysicMaterial> material) {
    material_.shared = std::move(material);
    // A null material clears own, which lets the next Material() call clone the default instead of
    // returning null.
    material_.own = material_.shared != nullptr;
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->ColliderMaterialChanged(*this);
}

const PhysicMaterial& Collider::EffectiveMaterial() const {
    return material_.shared ? *material_.shared : PhysicMaterial::Default();
}

engine::Bounds Collider::GetBounds() const {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w || !runtime_.state) return engine::Bounds();
    w->Sync();
    // The record is tested again after Sync(), in case the update removed it or left it without an
    // owner.
    if (!runtime_.state || !runtime_.state->owner || !runtime_.state->Usable()) return engine::Bounds();
    btVector3 mn, mx;
    runtime_.state->shape.shape->getAabb(w->ChildWorldTransform(*runtime_.state), mn, mx);
    engine::Bounds b;
    b.SetMinMax(detail::FromBt(mn), detail::FromBt(mx));
    return b;
}

Vector3 Collider::ClosestPoint(const Vector3& position) const {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w || !runtime_.state) {
        Log::Warning(fmt::format("ClosestPoint on {}, which is not in the physics world", ToString()));
        return position;
    }
    w->Sync();
    if (!runtime_.state) return position;
    return detail::FromBt(w->Queries().ClosestPoint(*runtime_.state, detail::ToBt(position)));
}

Vector3 Collider::ClosestPointOnBounds(const Vector3& position) const { return GetBounds().ClosestPoint(position); }

Rigidbody* Collider::AttachedRigidbody() const {
    // A record with a body gives the answer directly; otherwise the parents are searched, starting
    // at this object.
    if (runtime_.state && runtime_.state->body) return runtime_.state->body->rigidbody;
    for (Transform* t = GetTransform(); t; t = t->Parent())
        if (Rigidbody* rb = t->GetGameObject()->GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w || !runtime_.state) return false;
    const float len = ray.direction.Magnitude();
    // The negated comparison also refuses a NaN length, and a near-zero one never reaches the
    // division below.
    if (!(len > 1e-12f) || std::isnan(maxDistance) || maxDistance < 0) return false;
    w->Sync();
    if (!runtime_.state) return false;
    // The direction is normalised, so (0, 0, 2) is cast as (0, 0, 1) and maxDistance is a true
    // distance, not a multiple of the direction's length.
    return w->Queries().CastCollider(*runtime_.state, detail::ToBt(ray.origin), detail::ToBt(ray.direction / len), 0.0f,
                                     std::min(maxDistance, Physics::kMaxQueryDistance), hit);
}

void Collider::ShapeChanged() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->ColliderShapeChanged(*this);
}

}  // namespace engine
