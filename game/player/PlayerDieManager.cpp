#include "game/player/PlayerDieManager.h"

namespace Game::Character {

GlobalComponent::SceneSlot<PlayerDieManager> PlayerDieManager::instance{"PlayerDieManager"};

}  // namespace Game::Character
