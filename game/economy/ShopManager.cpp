#include "game/economy/ShopManager.h"

#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Log.h"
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
bool ShopManager::biLoaded = false;
engine::Delegate<void()> ShopManager::ShopOpeningEvent;
engine::Delegate<void()> ShopManager::ShopCloseningEvent;

namespace {
// The tables are class-wide: they outlive any shop object.
void LoadTable(std::map<int32_t, int32_t>& table, std::string_view keysKey, std::string_view valuesKey) {
    const auto keys = BaseProfile::ResolveArray<int32_t>(keysKey);
    const auto values = BaseProfile::ResolveArray<int32_t>(valuesKey);
    if (!keys) return;
    if (!values || values->size() != keys->size())
        engine::Log::Error(std::string(keysKey) + " and " + std::string(valuesKey) + " differ in length; missing amounts read as 0");
    for (std::size_t i = 0; i < keys->size(); ++i) table[(*keys)[i]] = values && i < values->size() ? (*values)[i] : 0;
}

void StoreTable(const std::map<int32_t, int32_t>& table, std::string_view keysKey, std::string_view valuesKey) {
    std::vector<int32_t> keys, values;
    keys.reserve(table.size());
    values.reserve(table.size());
    for (const auto& [id, amount] : table) {
        keys.push_back(id);
        values.push_back(amount);
    }
    BaseProfile::StoreArray(keys, keysKey);
    BaseProfile::StoreArray(values, valuesKey);
}

struct ShopTables final : GlobalComponent::ProcessState {
    void Reset() override {
        ShopManager::BoughtItemsCoins.clear();
        ShopManager::BoughtItemsGems.clear();
        ShopManager::BoughtItemsTry.clear();
        ShopManager::BoughtItemsTryTime.clear();
        ShopManager::biLoaded = false;
        ShopManager::ShopOpeningEvent.Clear();
        ShopManager::ShopCloseningEvent.Clear();
    }
} shopTables;
}  // namespace

bool ShopManager::BoughtAlredy(const Items::GameItem* item) {
    if (!item) return false;
    const std::map<int32_t, int32_t>& table = item->ShopVariables.gemPrice ? BoughtItemsGems : BoughtItemsCoins;
    return table.contains(item->ID);
}

void ShopManager::LoadBI() {
    if (biLoaded) return;
    biLoaded = true;
    LoadTable(BoughtItemsCoins, "BoughtItemsKeys", "BoughtItemsValues");
    LoadTable(BoughtItemsGems, "GemsBoughtItemsKeys", "GemsBoughtItemsValues");
}

void ShopManager::SaveBI() {
    StoreTable(BoughtItemsCoins, "BoughtItemsKeys", "BoughtItemsValues");
    StoreTable(BoughtItemsGems, "GemsBoughtItemsKeys", "GemsBoughtItemsValues");
}

int32_t ShopManager::GetBIValue(int32_t id, bool inGems) {
    LoadBI();
    const std::map<int32_t, int32_t>& table = inGems ? BoughtItemsGems : BoughtItemsCoins;
    const auto at = table.find(id);
    return at == table.end() ? 0 : at->second;
}

void ShopManager::SetBIValue(int32_t id, int32_t amount) {
    LoadBI();
    BoughtItemsCoins[id] = amount;
    SaveBI();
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
