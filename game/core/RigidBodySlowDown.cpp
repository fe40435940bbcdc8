/*
 * Limits a body in two independent steps each frame: its velocity against MainRigidbody, then its
 * distance from the parent. Start records the parent and the starting distance that Update
 * measures against.
 */
#include "game/core/RigidBodySlowDown.h"

#include "engine/math/Vector3.h"
#include "engine/object/GameObject.h"

namespace Game::GlobalComponent {

void RigidBodySlowDown::Start() {
    rigidbody_ = GetComponent<engine::Rigidbody>();
    engine::Transform* t = GetTransform();
    parrantTransform_ = t->Parent();
    if (engine::Transform* parent = parrantTransform_.Get())
        StartDistanceToParant_ = engine::Vector3::Distance(t->Position(), parent->Position());
}

void RigidBodySlowDown::Update() {
    engine::Rigidbody* body = rigidbody_.Get();
    if (body) {
        if (const engine::Rigidbody* main = MainRigidbody.Get()) {
            const engine::Vector3 mainVelocity = main->Velocity();
            // The difference is taken as vectors, so direction counts too; past the limit the main
            // body's velocity is copied whole.
            if ((mainVelocity - body->Velocity()).Magnitude() > MaxSpeed) body->SetVelocity(mainVelocity);
        }
    }
    engine::Transform* parent = parrantTransform_.Get();
    if (!parent) return;
    engine::Transform* t = GetTransform();
    const engine::Vector3 from = parent->Position();
    distanceToParrant_ = engine::Vector3::Distance(t->Position(), from);
    // With a starting distance of 2, drift up to 3 is left alone; at 3.5 the object returns to 2,
    // which leaves slack before the next correction.
    if (distanceToParrant_ <= 1.5f * StartDistanceToParant_) return;
    if (body) body->Sleep();
    t->SetPosition(from + (t->Position() - from).Normalized() * StartDistanceToParant_);
    if (body) body->WakeUp();
}

}  // namespace Game::GlobalComponent
