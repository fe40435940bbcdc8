#include "game/economy/ShopManager.h"

#include "game/core/BaseProfile.h"

namespace Game::Shop {

using GlobalComponent::BaseProfile;

void ShopManager::ClearBI(bool coinsOnly) {
    BaseProfile::ClearArray<int32_t>("BoughtItemsKeys");
    if (!coinsOnly) BaseProfile::ClearArray<int32_t>("GemsBoughtItemsKeys");
}

}  // namespace Game::Shop
