#include "game/player/PlayerManager.h"

#include <algorithm>

#include "engine/object/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/object/Objects.h"
#include "engine/platform/Log.h"
#include "game/player/HitEntity.h"
#include "game/player/Human.h"

namespace Game::Character {

GlobalComponent::SceneSlot<PlayerManager> PlayerManager::instance{"PlayerManager"};

PlayerManager* PlayerManager::Instance() { return instance.Get(); }

void PlayerManager::Awake() { instance.Claim(this); }

void PlayerManager::OnDestroy() { instance.Release(this); }

void PlayerManager::Start() {
    if (!defaultRagdollInstance.Get()) {
        defaultRagdollInstance = engine::Handle<engine::GameObject>(MakeRagdoll());
        playerRagdollInstance = defaultRagdollInstance;
    }
}

engine::GameObject* PlayerManager::MakeRagdoll() {
    const auto* human = dynamic_cast<const Human*>(Player.Get());
    engine::GameObject* original = human ? human->Ragdoll.Get() : nullptr;
    if (!original) return nullptr;
    engine::GameObject* copy = engine::Instantiate(original);
    copy->SetActive(false);
    return copy;
}

engine::GameObject* PlayerManager::PlayerRagdoll() {
    if (!playerRagdollInstance.Get()) {
        playerRagdollInstance = engine::Handle<engine::GameObject>(MakeRagdoll());
        if (!defaultRagdollInstance.Get()) defaultRagdollInstance = playerRagdollInstance;
    }
    return playerRagdollInstance.Get();
}

bool PlayerManager::OnPlayerSignline(const engine::Transform* target) const {
    const HitEntity* player = Player.Get();
    if (!player || !target) return true;
    const engine::Vector3 from = player->GetTransform()->Position() + player->NPCShootVectorOffset();
    const engine::Vector3 d = target->Position() - from;
    const float distance = d.Magnitude();
    if (distance <= 0) return true;
    return !engine::Physics::Raycast(from, d / distance, distance, PlayerSignlineMask);
}

bool PlayerManager::OnPlayerSignline(const HitEntity* target, float maxDistance) const {
    const HitEntity* player = Player.Get();
    if (!player || !target) return true;
    const engine::Vector3 from = player->GetTransform()->Position() + player->NPCShootVectorOffset();
    const engine::Vector3 to = target->GetTransform()->Position() + target->NPCShootVectorOffset();
    const engine::Vector3 d = to - from;
    const float distance = d.Magnitude();
    if (distance <= 0) return true;
    return !engine::Physics::Raycast(from, d / distance, std::min(distance, maxDistance), PlayerSignlineMask);
}

}  // namespace Game::Character
