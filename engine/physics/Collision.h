#pragma once
// What a collision callback receives, from the point of view of its receiver.
#include <array>
#include <cstdint>
#include <span>

#include "engine/math/Vector3.h"
#include "engine/object/Handle.h"
#include "engine/physics/ContactPoint.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

class Collision {
public:
    static constexpr int32_t kMaxContacts = 8;

    // The other side of the pair.
    Collider* GetCollider() const;
    GameObject* GetGameObject() const;
    Rigidbody* GetRigidbody() const;
    // The other side's body transform, else its collider's.
    Transform* GetTransform() const;

    int32_t ContactCount() const { return count_; }
    const ContactPoint& GetContact(int32_t index) const;
    std::span<const ContactPoint> Contacts() const { return {contacts_.data(), size_t(count_)}; }
    // Sum of the normal impulses (N·s) the solver gave the receiver this step, along the normal.
    const Vector3& Impulse() const { return impulse_; }
    // Other's velocity minus the receiver's at the first contact, before the solver.
    const Vector3& RelativeVelocity() const { return relativeVelocity_; }

    // Filled by the physics module.
    void Reset();
    void SetOther(Collider* collider, Rigidbody* body);
    void AddContact(const ContactPoint& contact);
    void SetImpulse(const Vector3& impulse) { impulse_ = impulse; }
    void SetRelativeVelocity(const Vector3& v) { relativeVelocity_ = v; }

private:
    Handle<Collider> collider_;
    Handle<Rigidbody> rigidbody_;
    std::array<ContactPoint, kMaxContacts> contacts_{};
    int32_t count_ = 0;
    Vector3 impulse_;
    Vector3 relativeVelocity_;
};

}  // namespace engine
