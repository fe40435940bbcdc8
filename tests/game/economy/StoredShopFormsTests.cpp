// The shop's stored forms as literal texts: the ownership arrays, the trial lists, the day's
// sales and the power-up times.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/Random.h"
#include "engine/platform/DeviceClock.h"
#include "engine/platform/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/BaseProfile.h"
#include "game/economy/GameItemPowerUp.h"
#include "tests/game/economy/ShopFixture.h"

using namespace shoptest;

namespace {

using StoredShopFormsTest = shoptest::ShopTest;
using Entries = std::vector<std::pair<std::string, std::string>>;

// Builds the stored text of a wrapped number: Int(60) gives
// {"$content":60,"$type":"System.Int32"}. The type name has to match the stored width, so 64-bit
// times pass System.Int64 themselves.
std::string Int(int64_t v, const char* type = "System.Int32") {
    return "{\"$content\":" + std::to_string(v) + ",\"$type\":\"" + type + "\"}";
}

// Compares the raw preference texts without going through BaseProfile, so the keys must carry the
// v1_3_ prefix that BaseProfile puts in front.
void ExpectStored(const Entries& entries) {
    for (const auto& [key, text] : entries) EXPECT_EQ(engine::PlayerPrefs::GetString(key), text) << key;
}

// Ownership is kept as two pairs of arrays, one for coin items and one for gem items, where the
// same index links an id to its amount. The test pins the texts, the single commit for a save and
// the handling of arrays that differ in length.
TEST_F(StoredShopFormsTest, TheFourOwnershipArraysAreParallelIntArraysInTableOrder) {
    // The last argument makes one purchase count as 2, so giving the ammo twice stores 4. The
    // third argument marks a gem item, which sends the wings to the Gems arrays.
    auto* ammo = Item(7, 5, false, 0, 2);
    auto* hat = Item(3, 5);
    auto* wings = Item(12, 5, true);
    OpenShop();
    // The ammo is given before the hat, yet id 7 is stored after id 3: the arrays follow the order
    // of the ids, not of the purchases.
    shop->Give(ItemGainType::Shop, ammo, true);
    shop->Give(ItemGainType::Shop, ammo, true);
    shop->Give(ItemGainType::Shop, hat, true);
    shop->Give(ItemGainType::Shop, wings, true);
    ExpectStored({
        {"v1_3_BoughtItemsKeysLength", Int(2)},
        {"v1_3_BoughtItemsKeys0", Int(3)},
        {"v1_3_BoughtItemsKeys1", Int(7)},
        {"v1_3_BoughtItemsValuesLength", Int(2)},
        {"v1_3_BoughtItemsValues0", Int(1)},
        {"v1_3_BoughtItemsValues1", Int(4)},
        {"v1_3_GemsBoughtItemsKeysLength", Int(1)},
        {"v1_3_GemsBoughtItemsKeys0", Int(12)},
        {"v1_3_GemsBoughtItemsValuesLength", Int(1)},
        {"v1_3_GemsBoughtItemsValues0", Int(1)},
    });
    // A new item's key and its amount reach the disk in one transaction, never one without the other.
    const int64_t saves = engine::PlayerPrefs::Current().CommittedSaves();
    ShopManager::BoughtItemsCoins[20] = 1;
    ShopManager::SaveBI();
    EXPECT_EQ(engine::PlayerPrefs::Current().CommittedSaves() - saves, 1);
    // The extra item is removed and saved again, so the mismatch below concerns ids 3 and 7 alone.
    ShopManager::BoughtItemsCoins.erase(20);
    ShopManager::SaveBI();
    // A keys array longer than its amounts reads the missing amounts as 0.
    engine::PlayerPrefs::SetString("v1_3_BoughtItemsValuesLength", Int(1));
    engine::LogCapture log;
    // Two keys but one amount are read: id 3 keeps its 1, and id 7 stays in the table with 0
    // instead of being dropped. The mismatch is logged once, as the gem arrays still agree.
    ShopManager::LoadBI();
    EXPECT_EQ(ShopManager::BoughtItemsCoins, (std::map<int32_t, int32_t>{{3, 1}, {7, 0}}));
    EXPECT_EQ(log.Count(engine::LogType::Error, "differ in length"), 1);
}

// A trial is kept in two lists of underscore-separated texts, id and amount in one, id, start time
// and length in the other. The first half pins what TryGive writes, the second feeds the loader
// damaged texts.
TEST_F(StoredShopFormsTest, TrialListsAreWrittenAsTextsAndMalformedEntriesAreSkipped) {
    auto* wings = Item(81, 900);
    auto* rockets = Item(92, 900, false, 0, 5);
    OpenShop();
    // The number given with the entry is the trial's length; it comes back as the last part of the
    // time text, as in "81_1700000000_60".
    Entry(wings, 60);
    Entry(rockets, 30);
    Clock(1700000000);
    shop->TryGive(wings, true);
    shop->TryGive(rockets, true);
    // These keys carry no v1_3_ prefix and the count is a plain integer, so the trial lists are
    // read from the preferences directly and not through BaseProfile.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TryItemListLenghtKey_QOR", -1), 2);
    EXPECT_EQ(engine::PlayerPrefs::GetString("TryItemListKey_QOR0"), "81_1");
    EXPECT_EQ(engine::PlayerPrefs::GetString("TryItemListKey_QOR1"), "92_5");
    EXPECT_EQ(engine::PlayerPrefs::GetString("TryItemListTimeKey_QOR0"), "81_1700000000_60");
    EXPECT_EQ(engine::PlayerPrefs::GetString("TryItemListTimeKey_QOR1"), "92_1700000000_30");

    // Each pair holds the amount text and the time text for one index. "oops" lacks its second
    // part and "6_100" its third, so both are rejected; "7_x_extra" has parts enough, and its
    // unreadable amount becomes 0.
    const std::vector<std::pair<std::string, std::string>> stored{
        {"5_2", "5_100_10"},      // sound
        {"oops", "6_100"},       // both malformed
        {"", ""},                 // skipped silently
        {"7_x_extra", "7_y_20"},  // parts that do not parse read as 0
    };
    // The loader goes by this count, so it has to match the rows written below; index 4 is then
    // beyond it.
    engine::PlayerPrefs::SetInt("TryItemListLenghtKey_QOR", int32_t(stored.size()));
    for (std::size_t i = 0; i < stored.size(); ++i) {
        engine::PlayerPrefs::SetString("TryItemListKey_QOR" + std::to_string(i), stored[i].first);
        engine::PlayerPrefs::SetString("TryItemListTimeKey_QOR" + std::to_string(i), stored[i].second);
    }
    engine::PlayerPrefs::SetString("TryItemListKey_QOR4", "9_9");  // stale, above the count
    engine::LogCapture log;
    ShopManager::LoadTryItem();
    EXPECT_EQ(ShopManager::BoughtItemsTry, (std::map<int32_t, int32_t>{{5, 2}, {7, 0}}));
    ASSERT_EQ(ShopManager::BoughtItemsTryTime.size(), 2u);
    EXPECT_EQ(ShopManager::BoughtItemsTryTime.at(5).startTime, 100u);
    EXPECT_EQ(ShopManager::BoughtItemsTryTime.at(5).ContinuedTime, 10u);
    // Only the unreadable part falls back to 0: "7_y_20" loses its start time but keeps its length
    // of 20.
    EXPECT_EQ(ShopManager::BoughtItemsTryTime.at(7).startTime, 0u);
    EXPECT_EQ(ShopManager::BoughtItemsTryTime.at(7).ContinuedTime, 20u);
    EXPECT_EQ(log.Count(engine::LogType::Error, "LoadTryItem Error !!"), 1);
    EXPECT_EQ(log.Count(engine::LogType::Error, "BoughtItemsTryTime Error !!"), 1);
    // A total of two shows that the empty texts and the unreadable parts of id 7 log nothing.
    EXPECT_EQ(log.Count(engine::LogType::Error), 2);
}

// The draw happens once and is stored with its day. A later Init on that day reads it back, and a
// new day replaces it. The items below are set up so that all but two are ruled out for different
// reasons.
TEST_F(StoredShopFormsTest, TheDaysSalesAreDrawnOnceADayAndStoredAsADictionary) {
    // The clock is pinned so that the hour added later stays within the same day and the further
    // 86400 seconds reach the next one.
    engine::DeviceClock::SetForTest(1700000000, 8 * 3600);
    std::vector<GameItem*> catalogue;
    catalogue.push_back(Item(1, 100));  // first entry: never drawn
    Item(2, 0);                         // free
    Item(3, 100)->ShopVariables.isDivision = true;
    Item(4, 100)->ShopVariables.HideInShop = true;
    Item(5, 100);
    Item(6, 100);
    Item(7, 100);
    ShopManager::BoughtItemsCoins[7] = 1;
    // Ownership is filled in by hand without opening the shop, so the loaded flag is set by hand
    // as well.
    ShopManager::biLoaded = true;
    engine::Random::InitState(11);
    items->Init();
    auto* sales = engine::GameObject::Create("Sales")->AddComponent<SalesManager>();
    // With a single possible discount, a drawn item gets 20 whatever the random choice.
    sales->SalesValues = {20};
    sales->Init();
    // Item 1 is first, 2 is free, 3 is a division, 4 is hidden and 7 is owned, which leaves 5 and
    // 6.
    EXPECT_EQ(SalesManager::currentSales, (std::map<int32_t, int32_t>{{5, 20}, {6, 20}}));
    EXPECT_EQ(engine::PlayerPrefs::GetString("v1_3_CurrentSales"),
              R"({"$content":[{"Key":5,"Value":20},{"Key":6,"Value":20}],"$type":"System.Collections.Generic.Dictionary`2[[System.Int32],[System.Int32]]"})");
    EXPECT_EQ(engine::PlayerPrefs::GetString("v1_3_SalesUpdateTime"), Int(SalesManager::Today(), "System.Int64"));
    EXPECT_FLOAT_EQ(sales->GetSale(5), 20);
    EXPECT_FLOAT_EQ(sales->GetSale(1), 0);

    // Later the same day the stored ones hold, even for an item owned meanwhile.
    ShopManager::BoughtItemsCoins[5] = 1;
    // Clearing the static table and starting a second component means the sales checked next must
    // have come from the store.
    SalesManager::currentSales.clear();
    auto* again = engine::GameObject::Create("Sales")->AddComponent<SalesManager>();
    engine::DeviceClock::AdvanceForTest(3600);
    again->Init();
    EXPECT_EQ(SalesManager::currentSales, (std::map<int32_t, int32_t>{{5, 20}, {6, 20}}));
    // The next day draws afresh.
    engine::DeviceClock::AdvanceForTest(86400);
    again->UpdateSales();
    // Item 5 has been owned since the previous draw, so a fresh one has to leave it out; the old
    // table would still contain it.
    EXPECT_FALSE(SalesManager::currentSales.contains(5));
    // The pinned clock is shared by the whole process, so it is released before other tests run.
    engine::DeviceClock::ResetToSystem();
}

// The duration is stored as a 32-bit number and the cooldown's start as a 64-bit file time, each
// under a key ending in the item's id. The clock is pinned because the start time is compared
// exactly.
TEST_F(StoredShopFormsTest, PowerUpTimesAreAnIntAndALongFileTime) {
    engine::DeviceClock::SetForTest(1700000000, 0);
    auto* powerUp = Item<GameItemPowerUp>(40, 10);
    powerUp->Cooldawn = 600;
    OpenShop();
    shop->Give(ItemGainType::Shop, powerUp, true);
    // A file time counts ticks of 100 nanoseconds from 1601, so the Unix seconds are multiplied by
    // 10,000,000 and shifted by the distance between the two epochs.
    const int64_t now = int64_t(1700000000) * 10'000'000 + engine::DeviceClock::FileTimeEpochOffsetTicks;
    ExpectStored({
        {"v1_3_duration40", Int(60)},
        {"v1_3_cdStart40", Int(now - 600, "System.Int64")},
    });
    engine::DeviceClock::ResetToSystem();
}

}  // namespace
