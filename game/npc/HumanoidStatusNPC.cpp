#include "game/npc/HumanoidStatusNPC.h"

#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "game/core/PoolManager.h"
#include "game/player/Human.h"

namespace Game::NPC {

void HumanoidStatusNPC::ReplaceOnRagdoll(bool, engine::GameObject*& initedRagdoll) {
    initedRagdoll = nullptr;
    engine::GameObject* prefab = RagdollPrefab.Get();
    GlobalComponent::PoolManager* pool = GlobalComponent::PoolManager::Existing();
    if (!prefab || !pool) {
        engine::Log::Error(GetGameObject()->Name() + " has no ragdoll to fall as");
        return;
    }
    const engine::Transform* self = GetTransform();
    engine::GameObject* rd = pool->GetFromPool(prefab, self->Position(), self->Rotation());
    if (!rd) return;
    currentRagdoll = engine::Handle<engine::GameObject>(rd);
    initedRagdoll = rd;
    GetGameObject()->SetActive(false);
}

void HumanoidStatusNPC::ReplaceOnRagdoll(bool canWakeUp, const engine::Vector3& force) {
    engine::GameObject* rd = nullptr;
    ReplaceOnRagdoll(canWakeUp, rd);
    engine::Transform* hips = GetRagdollHips();
    if (engine::Rigidbody* body = hips ? hips->GetGameObject()->GetComponent<engine::Rigidbody>() : nullptr)
        body->AddForce(force, engine::ForceMode::Impulse);
}

engine::Transform* HumanoidStatusNPC::GetRagdollHips() const {
    engine::GameObject* rd = currentRagdoll.Get();
    if (!rd) return nullptr;
    if (engine::Transform* hips = rd->GetTransform()->Find(Character::Human::kRagdollRootBone)) return hips;
    const engine::Rigidbody* first = rd->GetComponentInChildren<engine::Rigidbody>();
    return first ? first->GetTransform() : nullptr;
}

}  // namespace Game::NPC
