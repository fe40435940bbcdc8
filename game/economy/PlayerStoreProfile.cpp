#include "game/economy/PlayerStoreProfile.h"

#include "game/core/BaseProfile.h"

namespace Game::Shop {

void PlayerStoreProfile::ClearLoadout() { GlobalComponent::BaseProfile::ClearValue(loadoutSavingKey); }

}  // namespace Game::Shop
