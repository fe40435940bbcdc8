#include "game/npc/RagdollDrowning.h"

#include "engine/math/Mathf.h"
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
    engine::Rigidbody* body = hipsTransform ? hipsTransform->GetGameObject()->GetComponent<engine::Rigidbody>() : nullptr;
    hips = engine::Handle<engine::Rigidbody>(body);
    if (body) body->SetVelocity(Vector3::Zero());
}

void RagdollDrowning::FixedUpdate() {
    if (!isInit) return;
    engine::Rigidbody* body = hips.Get();
    if (!body) return;
    engine::Transform* t = body->GetTransform();
    const Character::PlayerManager* pm = Character::PlayerManager::Instance();
    if (pm && !pm->OnPlayerSignline(t)) {
        // Out of sight: back to the pool (it ignores what it does not own).
        isInit = false;
        if (auto* pool = GlobalComponent::PoolManager::Existing()) pool->ReturnToPool(GetGameObject());
        return;
    }
    body->AddForce(Vector3::Up() * (FloatingForce * (waterHight - t->Position().y)));
    Vector3 v = body->Velocity();
    v.x = engine::Mathf::Clamp(v.x, -ClampVelocity, ClampVelocity);
    v.z = engine::Mathf::Clamp(v.z, -ClampVelocity, ClampVelocity);
    body->SetVelocity(v);
    Vector3 w = body->AngularVelocity();
    w.y = 0;
    body->SetAngularVelocity(w);
    const Vector3 p = t->Position();
    t->SetPosition(Vector3::Lerp(p, Vector3(p.x, waterHight, p.z), engine::Time::DeltaTime()));
}

}  // namespace Game::NPC
