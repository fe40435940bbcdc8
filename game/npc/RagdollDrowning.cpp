/*
 * Floats a ragdoll by its hips on each physics step. Init must come first, giving the hips and the
 * water height; disabling the component stops the floating until Init is called again. Each step
 * checks visibility before moving anything, then combines a lifting force, velocity limits and a
 * direct shift of position.
 */
#include "game/npc/RagdollDrowning.h"

#include "engine/math/Mathf.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/ForceMode.h"
#include "game/core/PoolManager.h"
#include "game/player/PlayerManager.h"

namespace Game::NPC {

using engine::Vector3;

void RagdollDrowning::Init(engine::Transform* hipsTransform, float hight) {
    isInit = true;
    waterHight = hight;
    // Hips that are null or have no rigid body leave the handle empty, and FixedUpdate then does
    // nothing.
    engine::Rigidbody* body = hipsTransform ? hipsTransform->GetGameObject()->GetComponent<engine::Rigidbody>() : nullptr;
    hips = engine::Handle<engine::Rigidbody>(body);
    if (body) body->SetVelocity(Vector3::Zero());
}

// Removes this component only; the ragdoll object goes on to the pool.
void RagdollDrowning::RemoveOnReturn(engine::GameObject*) { engine::Destroy(this); }

engine::GameObject* RagdollDrowning::PooledOwner() const {
    const GlobalComponent::PoolManager* pool = GlobalComponent::PoolManager::Existing();
    if (!pool) return nullptr;
    for (engine::Transform* t = GetTransform(); t; t = t->Parent())
        if (pool->PrefabOf(t->GetGameObject())) return t->GetGameObject();
    return nullptr;
}

void RagdollDrowning::FixedUpdate() {
    if (!isInit) return;
    engine::Rigidbody* body = hips.Get();
    if (!body) return;
    engine::Transform* t = body->GetTransform();
    const Character::PlayerManager* pm = Character::PlayerManager::Instance();
    if (pm && !pm->OnPlayerSignline(t)) {
        // Out of sight: the whole ragdoll back to the pool, whose deactivation ends the floating;
        // one the pool does not own stays and floats on once it is seen again.
        if (engine::GameObject* owner = PooledOwner()) GlobalComponent::PoolManager::Existing()->ReturnToPool(owner);
        return;
    }
    // The force grows with depth: 0.5 below the surface gives 550 upwards, and above it the sign
    // turns and pulls the body down.
    body->AddForce(Vector3::Up() * (FloatingForce * (waterHight - t->Position().y)));
    Vector3 v = body->Velocity();
    // Limits sideways drift to 0.5 on each axis; vertical speed stays free for the lift.
    v.x = engine::Mathf::Clamp(v.x, -ClampVelocity, ClampVelocity);
    v.z = engine::Mathf::Clamp(v.z, -ClampVelocity, ClampVelocity);
    body->SetVelocity(v);
    Vector3 w = body->AngularVelocity();
    w.y = 0;
    body->SetAngularVelocity(w);
    const Vector3 p = t->Position();
    // Closes a fraction of the remaining height gap per step, about 2% at a 0.02 step, leaving x
    // and z alone.
    t->SetPosition(Vector3::Lerp(p, Vector3(p.x, waterHight, p.z), engine::Time::DeltaTime()));
}

}  // namespace Game::NPC
