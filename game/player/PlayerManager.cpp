#include "game/player/PlayerManager.h"

#include <algorithm>

#include "engine/object/Transform.h"
#include "engine/physics/Physics.h"
#include "game/player/HitEntity.h"

namespace Game::Character {

GlobalComponent::SceneSlot<PlayerManager> PlayerManager::instance{"PlayerManager"};

PlayerManager* PlayerManager::Instance() { return instance.Get(); }

void PlayerManager::Awake() { instance.Claim(this); }

void PlayerManager::OnDestroy() { instance.Release(this); }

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
