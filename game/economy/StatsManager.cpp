#include "game/economy/StatsManager.h"

namespace Game::Shop {

GlobalComponent::SceneSlot<StatsManager> StatsManager::instance{"StatsManager"};

StatsManager* StatsManager::Instance() { return instance.Get(); }

void StatsManager::Awake() { instance.Claim(this); }

void StatsManager::OnDestroy() { instance.Release(this); }

float StatsManager::GetPlayerStat(StatsList) const { return 1; }

}  // namespace Game::Shop
