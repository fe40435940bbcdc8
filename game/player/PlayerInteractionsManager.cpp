#include "game/player/PlayerInteractionsManager.h"

namespace Game::Character {

GlobalComponent::SceneSlot<PlayerInteractionsManager> PlayerInteractionsManager::instance{"PlayerInteractionsManager"};

PlayerInteractionsManager* PlayerInteractionsManager::Instance() { return instance.Get(); }

void PlayerInteractionsManager::Awake() { instance.Claim(this); }

void PlayerInteractionsManager::OnDestroy() { instance.Release(this); }

}  // namespace Game::Character
