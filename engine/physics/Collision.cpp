/*
 * Describes one colliding pair to the receiver of a collision callback. An object that is reused
 * needs Reset() before SetOther() and AddContact(), because contacts are appended to those already
 * counted. The getters look up the stored handles on each call, so callers must be ready for a
 * null result.
 */
#include "engine/physics/Collision.h"

#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"

namespace engine {

Collider* Collision::GetCollider() const { return collider_.Get(); }

GameObject* Collision::GetGameObject() const {
    Collider* c = collider_.Get();
    return c ? c->GetGameObject() : nullptr;
}

Rigidbody* Collision::GetRigidbody() const { return rigidbody_.Get(); }

Transform* Collision::GetTransform() const {
    if (Rigidbody* rb = rigidbody_.Get()) return rb->GetTransform();
    Collider* c = collider_.Get();
    return c ? c->GetTransform() : nullptr;
}

const ContactPoint& Collision::GetContact(int32_t index) const {
    if (index < 0 || index >= count_) {
        Log::Errorf("Collision contact index {} out of range (count {})", index, count_);
        // A static empty contact gives the returned reference something that outlives the call.
        static const ContactPoint none;
        return none;
    }
    return contacts_[size_t(index)];
}

void Collision::Reset() {
    collider_.Reset();
    rigidbody_.Reset();
    // Old entries stay in contacts_; the zero count hides them from Contacts() and GetContact().
    count_ = 0;
    impulse_ = Vector3::Zero();
    relativeVelocity_ = Vector3::Zero();
}

void Collision::SetOther(Collider* collider, Rigidbody* body) {
    collider_ = Handle<Collider>(collider);
    rigidbody_ = Handle<Rigidbody>(body);
}

void Collision::AddContact(const ContactPoint& contact) {
    // Contacts beyond the first eight are dropped silently.
    if (count_ < kMaxContacts) contacts_[size_t(count_++)] = contact;
}

}  // namespace engine
