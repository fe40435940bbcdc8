// The shop's ownership tables stored after a grant, on a profile file: 200 owned items (150
// bought with money, 50 with gems), one amount changed (a stack added) or one item added and
// taken away again (a new item and a sale back), each followed by SaveBI; beside one value
// stored the same way. Printed as ms per save, with the store's transactions and rows per save.
#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "bench/support/BenchMain.h"
#include "engine/platform/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/BaseProfile.h"
#include "game/core/CoreTypes.h"
#include "game/economy/ShopManager.h"

namespace {

namespace fs = std::filesystem;
using Game::GlobalComponent::BaseProfile;
using Game::Shop::ShopManager;

constexpr int32_t kCoinItems = 150, kGemItems = 50, kExtraId = 9999;

// What one save cost the store, averaged over a benchmark's iterations.
struct StoreWork {
    double transactions = -1;
};
StoreWork oneAmount, oneItem, oneValue;

// A profile on a real file holding the 200 owned items, stored once.
class OwnedItems {
public:
    OwnedItems() : folder_(fs::temp_directory_path() / ("hero-shop-bench-" + std::to_string(::getpid()))) {
        engine::Log::SetConsoleEnabled(false);
        fs::remove_all(folder_);
        engine::PlayerPrefs::Open(folder_ / "prefs.db");
        ShopManager::BoughtItemsCoins.clear();
        ShopManager::BoughtItemsGems.clear();
        for (int32_t i = 0; i < kCoinItems; ++i) ShopManager::BoughtItemsCoins[100 + i] = 1 + i % 7;
        for (int32_t i = 0; i < kGemItems; ++i) ShopManager::BoughtItemsGems[1000 + i] = 1;
        ShopManager::biLoaded = true;
        ShopManager::SaveBI();
    }
    ~OwnedItems() {
        engine::PlayerPrefs::Close();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    static int64_t Saves() { return engine::PlayerPrefs::Current().CommittedSaves(); }

private:
    fs::path folder_;
};

void Count(benchmark::State& state, int64_t saves, StoreWork& work) {
    work.transactions = double(saves) / double(state.iterations());
    state.counters["transactions"] = work.transactions;
}

void BM_SaveBIOneAmount(benchmark::State& state) {
    OwnedItems owned;
    const int64_t before = OwnedItems::Saves();
    for (auto _ : state) {
        ++ShopManager::BoughtItemsCoins[120];
        ShopManager::SaveBI();
    }
    Count(state, OwnedItems::Saves() - before, oneAmount);
}

void BM_SaveBIItemAddedOrRemoved(benchmark::State& state) {
    OwnedItems owned;
    const int64_t before = OwnedItems::Saves();
    for (auto _ : state) {
        if (!ShopManager::BoughtItemsCoins.erase(kExtraId)) ShopManager::BoughtItemsCoins[kExtraId] = 1;
        ShopManager::SaveBI();
    }
    Count(state, OwnedItems::Saves() - before, oneItem);
}

void BM_StoreValue(benchmark::State& state) {
    OwnedItems owned;
    const int64_t before = OwnedItems::Saves();
    int32_t n = 0;
    for (auto _ : state) BaseProfile::StoreValue<int32_t>(n++, "MoneyPlayerInfo");
    Count(state, OwnedItems::Saves() - before, oneValue);
}

BENCHMARK(BM_SaveBIOneAmount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBIItemAddedOrRemoved)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreValue)->Unit(benchmark::kMillisecond);

void Summary(const benchmain::RunTimes& times) {
    const double amount = benchmain::TimeOf(times, "BM_SaveBIOneAmount");
    const double item = benchmain::TimeOf(times, "BM_SaveBIItemAddedOrRemoved");
    const double value = benchmain::TimeOf(times, "BM_StoreValue");
    if (amount < 0 || item < 0 || value < 0) return;
    std::printf("shop: SaveBI with %d owned items takes %.3f ms (%.1f transactions) after a stack, %.3f ms (%.1f "
                "transactions) after a new item; one StoreValue %.3f ms (%.1f transactions)\n",
                kCoinItems + kGemItems, amount, oneAmount.transactions, item, oneItem.transactions, value,
                oneValue.transactions);
}

const bool kRegistered = benchmain::AtStart(&Game::RegisterCoreTypes);
const bool kSummary = benchmain::AtEnd(&Summary);

}  // namespace
