#include "game/economy/ShopManager.h"

#include "game/core/BaseProfile.h"
#include "game/core/NewGameWipe.h"
#include "game/core/Singletons.h"
#include "game/economy/GameItem.h"
#include "game/economy/StatsList.h"
#include "game/economy/WeaponNameList.h"

namespace Game::Shop {

using GlobalComponent::BaseProfile;

std::map<int32_t, int32_t> ShopManager::BoughtItemsCoins;
std::map<int32_t, int32_t> ShopManager::BoughtItemsGems;
std::map<int32_t, int32_t> ShopManager::BoughtItemsTry;
std::map<int32_t, ShopManager::ItemTimeLimit> ShopManager::BoughtItemsTryTime;

namespace {
// The tables are class-wide: they outlive any shop object.
struct ShopTables final : GlobalComponent::ProcessState {
    void Reset() override {
        ShopManager::BoughtItemsCoins.clear();
        ShopManager::BoughtItemsGems.clear();
        ShopManager::BoughtItemsTry.clear();
        ShopManager::BoughtItemsTryTime.clear();
    }
} shopTables;
}  // namespace

bool ShopManager::BoughtAlredy(const Items::GameItem* item) {
    if (!item) return false;
    const std::map<int32_t, int32_t>& table = item->ShopVariables.gemPrice ? BoughtItemsGems : BoughtItemsCoins;
    return table.contains(item->ID);
}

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
