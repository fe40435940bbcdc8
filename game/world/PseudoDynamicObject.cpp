/*
 * Gives a still prop a rigid body on request, pushes it with an impulse, and from then on caps its
 * speed in each fixed step.
 */
#include "game/world/PseudoDynamicObject.h"

#include "engine/object/GameObject.h"
#include "engine/physics/Rigidbody.h"

namespace Game::World {

void PseudoDynamicObject::ReplaceOnDynamic(const engine::Vector3& force, const engine::Vector3& direction) {
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    if (!body) {
        body = GetGameObject()->AddComponent<engine::Rigidbody>();
        // A body that was already there keeps its own mass.
        body->SetMass(Mass);
    }
    body->SetIsKinematic(false);
    dynamic = true;
    if (force == engine::Vector3::Zero()) return;
    const engine::Vector3 at = GetTransform()->Position() + direction;
    body->AddForceAtPosition(force, at, engine::ForceMode::Impulse);
}

void PseudoDynamicObject::FixedUpdate() {
    if (!dynamic) return;
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    if (!body) return;
    const engine::Vector3 v = body->Velocity();
    // Keeps the direction and shortens the length: at 60 with MaxSpeed 30, the velocity is halved.
    if (v.Magnitude() > MaxSpeed) body->SetVelocity(v.Normalized() * MaxSpeed);
}

}  // namespace Game::World
