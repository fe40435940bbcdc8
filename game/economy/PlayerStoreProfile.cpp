#include "game/economy/PlayerStoreProfile.h"

#include "game/core/BaseProfile.h"
#include "game/core/NewGameWipe.h"

namespace Game::Shop {

void PlayerStoreProfile::ClearLoadout() { GlobalComponent::BaseProfile::ClearValue(loadoutSavingKey); }

namespace {
[[maybe_unused]] const bool loadoutWiped = GlobalComponent::NewGameWipe::Register(600, "PlayerStoreProfile.ClearLoadout", [] {
    PlayerStoreProfile::ClearLoadout();
    return GlobalComponent::NewGameWipe::AfterWipe{};
});
}  // namespace

}  // namespace Game::Shop
