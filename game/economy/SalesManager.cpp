/*
 * Keeps a table of item ids and sale percentages that is redrawn when the day changes. Init reads
 * the saved date and calls UpdateSales, which either restores the stored table or draws a new one
 * and stores it with today's date. Both GetSale overloads only look up that table. It is static,
 * so it outlives the component and is emptied by the process reset.
 */
#include "game/economy/SalesManager.h"

#include <string>

#include "engine/math/Random.h"
#include "engine/platform/DeviceClock.h"
#include "engine/platform/Log.h"
#include "game/core/BaseProfile.h"
#include "game/core/TimeManager.h"
#include "game/economy/ItemsManager.h"
#include "game/economy/ShopManager.h"

namespace Game::Shop {

using GlobalComponent::BaseProfile;

std::map<int32_t, int32_t> SalesManager::currentSales;
GlobalComponent::FoundByType<SalesManager> SalesManager::instance{"SalesManager"};

namespace {
struct SalesTable final : GlobalComponent::ProcessState {
    void Reset() override { SalesManager::currentSales.clear(); }
} salesTable;

// Rejected draws don't lower the remaining count, so without this cap a catalogue with too few
// eligible items would loop forever. Reaching it leaves fewer sales than SalesCount.
constexpr int32_t MaxDraws = 10000;
}  // namespace

SalesManager* SalesManager::Instance() { return instance.Get(); }

void SalesManager::OnDestroy() { instance.Release(this); }

// Clearing the time of day makes every call on one local date return the same tick count.
int64_t SalesManager::Today() {
    engine::DateTime midnight = engine::DeviceClock::LocalNow();
    midnight.hour = midnight.minute = midnight.second = midnight.millisecond = 0;
    return int64_t(midnight.ToUnixSeconds()) * engine::DeviceClock::TicksPerSecond +
           engine::DeviceClock::FileTimeEpochOffsetTicks;
}

void SalesManager::Init() {
    if (inited) return;
    lastSalesUpdateTime = BaseProfile::ResolveValue<int64_t>("SalesUpdateTime", 0);
    // Only the stored entry gets today's date; the member is left at 0, and that is what
    // UpdateSales tests next.
    if (lastSalesUpdateTime == 0) BaseProfile::StoreValue(Today(), "SalesUpdateTime");
    UpdateSales();
    inited = true;
}

void SalesManager::UpdateSales() {
    // On the same day the stored table is reused, so a restart doesn't reroll the sales. With no
    // stored table it stays empty.
    if (!GlobalComponent::TimeManager::AnotherDay(lastSalesUpdateTime)) {
        currentSales.clear();
        if (BaseProfile::HasKey("CurrentSales"))
            currentSales = BaseProfile::ResolveValueWitoutDefault<std::map<int32_t, int32_t>>("CurrentSales");
    } else {
        currentSales.clear();
        const Items::ItemsManager* items = Items::ItemsManager::Instance();
        std::vector<const Items::GameItem*> catalogue;
        if (items)
            for (const auto& [id, item] : items->Items) catalogue.push_back(item.Get());
        const int32_t n = int32_t(catalogue.size());
        int32_t remaining = SalesCount;
        // The first catalogue entry is never drawn.
        for (int32_t draw = 0; remaining > 0 && n > 1 && !SalesValues.empty() && draw < MaxDraws; ++draw) {
            // The upper bound is exclusive: a catalogue of five entries can yield indexes 1 to 4.
            // This is why the loop needs n above 1.
            const Items::GameItem* item = catalogue[engine::Random::Range(1, n)];
            // The null test must come first, as the later ones read the item. The last one keeps a
            // repeated draw from using up a second sale or changing a percentage already given.
            if (!item || ShopManager::BoughtAlredy(item) || item->ShopVariables.isDivision ||
                item->ShopVariables.HideInShop || item->ShopVariables.price == 0 || currentSales.contains(item->ID))
                continue;
            currentSales[item->ID] = SalesValues[engine::Random::Range(0, int32_t(SalesValues.size()))];
            --remaining;
        }
        BaseProfile::StoreValue(currentSales, "CurrentSales");
        // Updating the member along with the stored date lets later calls in this session compare
        // against the day of this draw.
        lastSalesUpdateTime = Today();
        BaseProfile::StoreValue(lastSalesUpdateTime, "SalesUpdateTime");
    }
    if (!DebugLog) return;
    const Items::ItemsManager* items = Items::ItemsManager::Instance();
    for (const auto& [id, percent] : currentSales) {
        const Items::GameItem* item = items ? items->GetItem(id) : nullptr;
        engine::Log::Info(std::to_string(percent) + " sale for item " + (item ? item->ShopVariables.Name : std::to_string(id)));
    }
}

// Returns the percentage as stored, so 20 comes back as 20.0 and not 0.2; an item without a sale
// gives 0.
float SalesManager::GetSale(int32_t itemID) const {
    const auto at = currentSales.find(itemID);
    return at == currentSales.end() ? 0.0f : float(at->second);
}

// The sprite is cleared first, so a caller reusing its pointer never keeps the tag of an earlier
// item.
int32_t SalesManager::GetSale(int32_t itemID, std::shared_ptr<engine::Sprite>& sprite) const {
    sprite.reset();
    const auto at = currentSales.find(itemID);
    if (at == currentSales.end()) return 0;
    // A sale of 20 picks sprite 1. A value such as 25 has no tag, and a short sprite list may lack
    // one; the percentage is still returned, with a null sprite.
    const int32_t tag = at->second == 10 ? 0 : at->second == 20 ? 1 : at->second == 30 ? 2 : -1;
    if (tag >= 0 && tag < int32_t(SalesSprites.size())) sprite = SalesSprites[tag];
    return at->second;
}

}  // namespace Game::Shop
