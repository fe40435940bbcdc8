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

Collider::Collider(const Collider& o)
    : Component(o),
      enabled_(o.enabled_),
      isTrigger_(o.isTrigger_),
      ownMaterial_(o.ownMaterial_),
      contactOffset_(o.contactOffset_),
      sharedMaterial_(o.sharedMaterial_) {
    // An instance material stays the copy's own.
    if (ownMaterial_ && o.sharedMaterial_) sharedMaterial_ = std::make_shared<PhysicMaterial>(*o.sharedMaterial_);
}

Collider::~Collider() {
    if (state_)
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

void Collider::SetContactOffset(float offset) {
    if (!std::isfinite(offset) || offset < 0) {
        Log::Errorf("Collider contactOffset must be a positive number, got {}", offset);
        return;
    }
    contactOffset_ = std::max(offset, 1e-5f);
}

void Collider::SetSharedMaterial(std::shared_ptr<PhysicMaterial> material) {
    sharedMaterial_ = std::move(material);
    ownMaterial_ = false;
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->ColliderMaterialChanged(*this);
}

std::shared_ptr<PhysicMaterial> Collider::Material() {
    if (!ownMaterial_) {
        const PhysicMaterial& from = sharedMaterial_ ? *sharedMaterial_ : PhysicMaterial::Default();
        sharedMaterial_ = std::make_shared<PhysicMaterial>(from);
        sharedMaterial_->SetName(from.Name() + " (Instance)");
        ownMaterial_ = true;
    }
    return sharedMaterial_;
}

void Collider::SetMaterial(std::shared_ptr<PhysicMaterial> material) {
    sharedMaterial_ = std::move(material);
    ownMaterial_ = sharedMaterial_ != nullptr;
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->ColliderMaterialChanged(*this);
}

const PhysicMaterial& Collider::EffectiveMaterial() const {
    return sharedMaterial_ ? *sharedMaterial_ : PhysicMaterial::Default();
}

engine::Bounds Collider::GetBounds() const {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w || !state_) return engine::Bounds();
    w->Sync();
    if (!state_ || !state_->owner || !state_->Usable()) return engine::Bounds();
    btVector3 mn, mx;
    state_->shape.shape->getAabb(w->ChildWorldTransform(*state_), mn, mx);
    engine::Bounds b;
    b.SetMinMax(detail::FromBt(mn), detail::FromBt(mx));
    return b;
}

Vector3 Collider::ClosestPoint(const Vector3& position) const {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w || !state_) {
        Log::Warning(fmt::format("ClosestPoint on {}, which is not in the physics world", ToString()));
        return position;
    }
    w->Sync();
    if (!state_) return position;
    return detail::FromBt(w->Queries().ClosestPoint(*state_, detail::ToBt(position)));
}

Vector3 Collider::ClosestPointOnBounds(const Vector3& position) const { return GetBounds().ClosestPoint(position); }

Rigidbody* Collider::AttachedRigidbody() const {
    if (state_ && state_->body) return state_->body->rigidbody;
    for (Transform* t = GetTransform(); t; t = t->Parent())
        if (Rigidbody* rb = t->GetGameObject()->GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w || !state_) return false;
    const float len = ray.direction.Magnitude();
    if (!(len > 1e-12f) || std::isnan(maxDistance) || maxDistance < 0) return false;
    w->Sync();
    if (!state_) return false;
    return w->Queries().CastCollider(*state_, detail::ToBt(ray.origin), detail::ToBt(ray.direction / len), 0.0f,
                                     std::min(maxDistance, Physics::kMaxQueryDistance), hit);
}

void Collider::ShapeChanged() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->ColliderShapeChanged(*this);
}

}  // namespace engine
