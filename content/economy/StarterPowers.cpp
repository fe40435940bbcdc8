#include "content/economy/StarterPowers.h"

#include "engine/platform/Log.h"
#include "game/core/BaseProfile.h"
#include "game/economy/PlayerStoreProfile.h"
#include "game/economy/ShopManager.h"

namespace Content {

using Game::Shop::ShopManager;

bool StarterPowers::LoadoutStored() {
    return Game::GlobalComponent::BaseProfile::HasKey(Game::Shop::PlayerStoreProfile::loadoutSavingKey);
}

void StarterPowers::Start() {
    if (!NewGame) return;
    ShopManager* shop = ShopManager::Instance();
    if (!shop) {
        engine::Log::Error("StarterPowers: no shop manager, the new game starts without powers");
        return;
    }
    for (const auto& handle : Powers) {
        Game::Items::GameItemAbility* power = handle.Get();
        if (!power) continue;
        if (!ShopManager::BoughtAlredy(power)) shop->Give(Game::GlobalComponent::ItemGainType::Unknow, power, false);
        // Put on directly until the equipping rules take abilities into their slots.
        power->Enable();
    }
}

}  // namespace Content
