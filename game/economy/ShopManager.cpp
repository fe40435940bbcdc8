#include "game/economy/ShopManager.h"

#include "game/core/BaseProfile.h"
#include "game/core/NewGameWipe.h"
#include "game/economy/StatsList.h"
#include "game/economy/WeaponNameList.h"

namespace Game::Shop {

using GlobalComponent::BaseProfile;

void ShopManager::ClearBI(bool coinsOnly) {
    BaseProfile::ClearArray<int32_t>("BoughtItemsKeys");
    if (!coinsOnly) BaseProfile::ClearArray<int32_t>("GemsBoughtItemsKeys");
}

namespace {

// The wipe deletes the stat and weapon keys first, then the bought items.
[[maybe_unused]] const bool statKeysWiped = GlobalComponent::NewGameWipe::Register(100, "StatsList keys", [] {
    for (const auto& [value, name] : StatsListNames) BaseProfile::ClearValue(name);
    return GlobalComponent::NewGameWipe::AfterWipe{};
});
[[maybe_unused]] const bool weaponKeysWiped = GlobalComponent::NewGameWipe::Register(200, "WeaponNameList keys", [] {
    for (const auto& [value, name] : WeaponNameListNames) BaseProfile::ClearValue(name);
    return GlobalComponent::NewGameWipe::AfterWipe{};
});
[[maybe_unused]] const bool boughtItemsWiped = GlobalComponent::NewGameWipe::Register(500, "ShopManager.ClearBI", [] {
    ShopManager::ClearBI(false);
    return GlobalComponent::NewGameWipe::AfterWipe{};
});

}  // namespace

}  // namespace Game::Shop
