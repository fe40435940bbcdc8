/*
 * Start caches the components, the pull-back distance and the first reference point. Each
 * FixedUpdate with a body then measures the way from previousPosition, asks NearestOther what lies
 * on it, and either runs the trigger's handlers or moves the body back. Such a step ends by
 * storing time and position, tested or not, so the next one measures one step only.
 */
#include "game/player/DontGoThroughThings.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace Game::Character {

using engine::Vector3;

void DontGoThroughThings::Start() {
    offset = Vector3(0, 1, 0);
    myRigidbody = GetComponent<engine::Rigidbody>();
    myCollider = GetComponent<engine::Collider>();
    controller = GetComponent<AnimationController>();
    if (engine::Rigidbody* body = myRigidbody.Get()) previousPosition = body->Position() + offset;
    if (engine::Collider* collider = myCollider.Get()) {
        const Vector3 e = collider->GetBounds().extents;
        minimumExtent = std::min({e.x, e.y, e.z});
    }
    // A smallest half-size of 0.5 with skinWidth 0.1 gives a pull-back of 0.45.
    partialExtent = minimumExtent * (1 - skinWidth);
    previousTime = engine::Time::FixedTime();
}

void DontGoThroughThings::SetPrevPostion() {
    if (engine::Rigidbody* body = myRigidbody.Get()) previousPosition = body->Position();
}

void DontGoThroughThings::FixedUpdate() {
    engine::Rigidbody* body = myRigidbody.Get();
    if (!body) return;
    const float now = engine::Time::FixedTime();
    const Vector3 movement = body->Position() + offset - previousPosition;
    const AnimationController* state = controller.Get();
    const bool onGround = state && state->AnimOnGround;
    const float length = movement.Magnitude();
    // The length test also keeps the division by length below away from zero.
    if (!onGround && now - previousTime < minDeltaTime && length > 0) {
        const engine::RaycastHit* hit = NearestOther(movement, length);
        if (hit) {
            engine::Collider* other = hit->collider.Get();
            if (other && other->IsTrigger()) {
                RunTriggerEntry(*other);
            } else {
                // Steps back from the hit along the path: moving along +x into a hit at x = 10
                // with partialExtent 0.45 puts x at 9.55.
                body->SetPosition(hit->point - movement / length * partialExtent);
                const Vector3 v = body->Velocity();
                if (v.SqrMagnitude() > kMaxCorrectedSpeed * kMaxCorrectedSpeed)
                    body->SetVelocity(v.Normalized() * kMaxCorrectedSpeed);
            }
        }
    }
    previousTime = now;
    // Read after any correction, so the next path starts where the body was put and not behind the
    // wall.
    previousPosition = body->Position() + offset;
}

// The nearest hit along the path that is not a part of this body (its sensors and hit zones
// lie on the path of a fast fall).
const engine::RaycastHit* DontGoThroughThings::NearestOther(const Vector3& movement, float length) {
    // The result points into hits_, so it holds only until the next cast.
    const int32_t n = engine::Physics::RaycastNonAlloc(previousPosition, movement, hits_, length, layerMask.value);
    const engine::Rigidbody* mine = myRigidbody.Get();
    const engine::Transform* self = GetTransform();
    for (int32_t i = 0; i < n; ++i) {
        const engine::Collider* c = hits_[size_t(i)].collider.Get();
        // Without the test of mine, a collider with no attached body would equal a null mine and
        // be skipped.
        if (!c || (mine && c->AttachedRigidbody() == mine)) continue;
        if (c->GetTransform()->IsChildOf(self)) continue;
        return &hits_[size_t(i)];
    }
    return nullptr;
}

// A trigger jumped over between two steps still fires, with this body as the one entering.
void DontGoThroughThings::RunTriggerEntry(engine::Collider& trigger) {
    engine::Collider* mine = myCollider.Get();
    if (!mine) return;
    engine::GameObject* go = trigger.GetGameObject();
    const size_t count = go->Components().size();
    // A handler may change the list: components it adds are not called, and the second test stops
    // at a shortened list.
    for (size_t i = 0; i < count && i < go->Components().size(); ++i) {
        engine::Component* c = go->Components()[i].get();
        if (!c || c->IsDestroyed()) continue;
        auto* b = dynamic_cast<engine::Behaviour*>(c);
        if (b && b->IsActiveAndEnabled()) b->OnTriggerEnter(*mine);
    }
}

}  // namespace Game::Character
