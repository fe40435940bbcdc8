// The new-game wipe and the subsystems' clear calls it makes.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "game/core/BaseProfile.h"
#include "game/core/NewGameWipe.h"
#include "game/economy/HolidaysManager.h"
#include "game/economy/OffLineManager.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/economy/PlayerStoreProfile.h"
#include "game/economy/ProtectManager.h"
#include "game/economy/ShopManager.h"
#include "game/npc/FactionsManager.h"
#include "game/vehicles/GarageManager.h"
#include "game/world/CollectionPickUpsManager.h"
#include "tests/game/core/JsonTestTypes.h"
#include "tests/support/ProcessReset.h"

namespace JsonTests {
namespace {

using engine::PlayerPrefs;
using namespace Game::GlobalComponent;

class NewGameWipeTest : public ProfileFixture {
protected:
    // The tests change static counters and HolidaysManager::FullKey, which outlive the fixture
    // object, so process state is reset before the base class finishes.
    void TearDown() override {
        testsupport::ResetProcessState();
        ProfileFixture::TearDown();
    }

    // Fills the store with entries for each subsystem the wipe covers. BaseProfile puts "v1_3_"
    // before its keys, and an array takes one entry per element plus a Length. BoughtItemsKeys
    // with two items therefore makes three entries: Keys0, Keys1 and KeysLength.
    static void StoreProgress() {
        BaseProfile::StoreValue<int32_t>(3, "Health");
        BaseProfile::StoreValue<int32_t>(2, "none");
        BaseProfile::StoreValue(true, "SuperKick");
        BaseProfile::StoreValue(true, "Glock");
        BaseProfile::StoreValue(std::map<std::string, bool>{{"Q1", true}}, "QwestStatus");
        BaseProfile::StoreValue(false, "QwestArrow");
        BaseProfile::SetSkipTraining(true);
        BaseProfile::StoreArray(std::vector<int32_t>{101, 102}, "BoughtItemsKeys");
        BaseProfile::StoreArray(std::vector<int32_t>{1, 1}, "BoughtItemsValues");
        BaseProfile::StoreArray(std::vector<int32_t>{201}, "GemsBoughtItemsKeys");
        BaseProfile::StoreValue(Loadout{}, "Loadout");
        BaseProfile::StoreArray(std::vector<int32_t>{4, 6}, "PlayerRelationsFactions");
        BaseProfile::StoreArray(std::vector<float>{-2.5f, 1.0f}, "PlayerRelationsValues");
        // The stored number follows the counter's type, so a mix-up between counters would show in
        // the value.
        for (const auto& [type, name] : PlayerInfoTypeNames) {
            BaseProfile::StoreValue<int32_t>(static_cast<int32_t>(type) + 10, PlayerInfoManager::SavedKey(type));
        }
        BaseProfile::StoreValue(VehicleList::Tank, "MainVehicle");
        BaseProfile::StoreArray(std::vector<bool>{true, false}, "Collections");
        // FullKey has to be set before the array is stored, because ClearData later finds the
        // holiday entries through the same static key.
        HolidaysManager::FullKey = "2026/12/24QOR_HOLIDAYS_KEY";
        BaseProfile::StoreArray(std::vector<int32_t>{1}, HolidaysManager::FullKey);
        BaseProfile::StoreValue<int32_t>(8, "QualityLevel");
        BaseProfile::SetSoundVolume(0.5f);
        // These two go straight to PlayerPrefs and so have no version prefix, which means a wipe
        // working only on prefixed keys would miss them.
        PlayerPrefs::SetString("VersionKey", "1.3");
        PlayerPrefs::SetInt("HP_RECOVERY_KEY_QOR_V1", 2);
        PlayerPrefs::Save();
    }
};

TEST_F(NewGameWipeTest, LeavesNoEntryBehindAndResetsTheInMemoryCounters) {
    StoreProgress();
    ProtectManager::useHpRecoveryCount = 2;
    ProtectManager::useStamainaRecoveryCount = 1;
    OffLineManager::curTick = 99;
    OffLineManager::curUseTime = 30;
    // Guards the check below: with an empty store, a count of 0 after the wipe would prove
    // nothing.
    ASSERT_GT(PlayerPrefs::Current().KeyCount(), 40u);

    // Sound volume and quality level are stored above and go too, since the count must drop to 0.
    // The static counters live outside the store, so they are checked one by one.
    BaseProfile::ClearBaseProfileWithoutSystemSettings();
    EXPECT_EQ(PlayerPrefs::Current().KeyCount(), 0u);
    EXPECT_EQ(ProtectManager::useHpRecoveryCount, 0);
    EXPECT_EQ(ProtectManager::useStamainaRecoveryCount, 0);
    EXPECT_EQ(OffLineManager::curTick, 0u);
    EXPECT_EQ(OffLineManager::curUseTime, 0);
    EXPECT_FALSE(OffLineManager::saveData);

    // The wipe reaches the disk with the next save; afterwards every setting reads its default.
    PlayerPrefs::Save();
    // The stored volume was 0.5, so reading 1.0 shows that the default is back.
    EXPECT_EQ(BaseProfile::SoundVolume(), 1.0f);
    EXPECT_EQ(BaseProfile::ResolveValue<int32_t>("QualityLevel", 8), 8);
    EXPECT_FALSE(BaseProfile::SkipTraining());
}

// Each row runs one subsystem's clear call on a full store and compares what was deleted, zeroed
// and kept. Clearing an array deletes its elements but leaves the Length entry at 0, so later
// reads find an empty array.
TEST_F(NewGameWipeTest, EachClearCallTouchesOnlyItsOwnKeys) {
    struct Case {
        const char* what;
        std::function<void()> clear;
        std::vector<std::string> gone;      // entries deleted
        std::vector<std::string> zeroed;    // array lengths stored as 0
        std::vector<std::string> kept;      // entries left alone
    };
    // ClearBI(true) leaves the gem purchases alone, while false clears them as well; both leave
    // the BoughtItemsValues entries in place. ClearPlayerInfo removes money, experience, level and
    // upgrade points but keeps the lifetime totals.
    const std::vector<Case> cases = {
        {"shop, coins and gems", [] { Game::Shop::ShopManager::ClearBI(false); },
         {"v1_3_BoughtItemsKeys0", "v1_3_BoughtItemsKeys1", "v1_3_GemsBoughtItemsKeys0"},
         {"v1_3_BoughtItemsKeysLength", "v1_3_GemsBoughtItemsKeysLength"},
         {"v1_3_BoughtItemsValues0", "v1_3_BoughtItemsValuesLength"}},
        {"shop, coins only", [] { Game::Shop::ShopManager::ClearBI(true); },
         {"v1_3_BoughtItemsKeys0", "v1_3_BoughtItemsKeys1"},
         {"v1_3_BoughtItemsKeysLength"},
         {"v1_3_GemsBoughtItemsKeys0"}},
        {"loadout", [] { Game::Shop::PlayerStoreProfile::ClearLoadout(); }, {"v1_3_Loadout"}, {}, {"v1_3_Health"}},
        {"faction standing", [] { FactionsManager::ClearPlayerRelations(); },
         {"v1_3_PlayerRelationsFactions0", "v1_3_PlayerRelationsFactions1", "v1_3_PlayerRelationsValues0",
          "v1_3_PlayerRelationsValues1"},
         {"v1_3_PlayerRelationsFactionsLength", "v1_3_PlayerRelationsValuesLength"},
         {}},
        {"own vehicle", [] { Game::Vehicle::GarageManager::ClearVehicleKey(); }, {"v1_3_MainVehicle"}, {}, {}},
        {"collections", [] { CollectionPickUpsManager::ClearTakenCollections(); },
         {"v1_3_Collections0", "v1_3_Collections1"},
         {"v1_3_CollectionsLength"},
         {}},
        {"holiday rewards", [] { HolidaysManager::ClearData(); },
         {"v1_3_2026/12/24QOR_HOLIDAYS_KEY0"},
         {"v1_3_2026/12/24QOR_HOLIDAYS_KEYLength"},
         {}},
        {"counters", [] { PlayerInfoManager::ClearPlayerInfo(); },
         {"v1_3_MoneyPlayerInfo", "v1_3_ExperiencePlayerInfo", "v1_3_LvLPlayerInfo", "v1_3_UpgradePointsPlayerInfo"},
         {},
         {"v1_3_AllReceivedGemsPlayerInfo", "v1_3_TotalReceivedMoneyPlayerInfo", "v1_3_TotalSpentMoneyPlayerInfo",
          "v1_3_TotalTimeInGamePlayerInfo"}},
    };
    for (const Case& c : cases) {
        // Emptying the store first gives each row the same starting point, so the result of one
        // clear call cannot hide a fault in the next.
        PlayerPrefs::DeleteAll();
        StoreProgress();
        const std::size_t before = PlayerPrefs::Current().KeyCount();
        c.clear();
        for (const std::string& k : c.gone) EXPECT_FALSE(PlayerPrefs::HasKey(k)) << c.what << ": " << k;
        for (const std::string& k : c.zeroed) {
            // Read through PlayerPrefs to compare the stored text itself: the length is a wrapped
            // Int32 of 0, not a missing entry.
            EXPECT_EQ(PlayerPrefs::GetString(k), R"({"$content":0,"$type":"System.Int32"})") << c.what << ": " << k;
        }
        for (const std::string& k : c.kept) EXPECT_TRUE(PlayerPrefs::HasKey(k)) << c.what << ": " << k;
        // The count catches changes the lists do not name, such as an extra key deleted or added.
        // Zeroed lengths still count as entries: clearing coins and gems removes three elements,
        // so the total falls by exactly 3.
        EXPECT_EQ(PlayerPrefs::Current().KeyCount(), before - c.gone.size()) << c.what;
    }
}

// The gem balance is replaced by the lifetime total rather than deleted: 12 in hand and 40 ever
// received become 40. The lifetime total itself stays at 40, so a further new game would give the
// same amount.
TEST_F(NewGameWipeTest, ANewGameStartsWithEveryGemEverReceived) {
    BaseProfile::StoreValue<int32_t>(12, "GemsPlayerInfo");
    BaseProfile::StoreValue<int32_t>(40, "AllReceivedGemsPlayerInfo");
    PlayerInfoManager::ClearPlayerInfo();
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("GemsPlayerInfo"), 40);
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("AllReceivedGemsPlayerInfo"), 40);

    // Without a stored lifetime total the balance falls back to 0.
    PlayerPrefs::DeleteAll();
    PlayerInfoManager::ClearPlayerInfo();
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("GemsPlayerInfo"), 0);
}

// With a key set, ClearData would leave a Length entry of 0. Once FullKey is cleared there is no
// array to address, so the store must stay empty.
TEST_F(NewGameWipeTest, HolidayClearWithoutAHolidayWritesNothing) {
    HolidaysManager::FullKey.clear();
    HolidaysManager::ClearData();
    EXPECT_EQ(PlayerPrefs::Current().KeyCount(), 0u);
}

TEST_F(NewGameWipeTest, StepsRunInTheOrderOfTheOldCallList) {
    // The subsystems register their own steps; this is the order the wipe always called them in,
    // with the version record that follows every new game last.
    const std::vector<std::string_view> expected = {
        "StatsList keys",
        "WeaponNameList keys",
        "QwestProfileList keys",
        "SkipTraining",
        "ShopManager.ClearBI",
        "PlayerStoreProfile.ClearLoadout",
        "FactionsManager.ClearPlayerRelations",
        "PlayerInfoManager.ClearPlayerInfo",
        "GarageManager.ClearVehicleKey",
        "CollectionPickUpsManager.ClearTakenCollections",
        "ProtectManager.ClearData",
        "OffLineManager.ClearData",
        "HolidaysManager.ClearData",
        "SyncStoredData.RecordCurrentVersion",
    };
    // Compares names, number and order together, so a step that is added, removed or moved has to
    // be reflected in the list above.
    EXPECT_EQ(NewGameWipe::StepNames(), expected);
}

// Unlike the bare wipe, which leaves no entry at all, ClearForNewGame ends with the lifetime
// counters present, the gem balance refilled from them and the version recorded.
TEST_F(NewGameWipeTest, ANewGameKeepsTheLifetimeCountersAndRecordsTheVersion) {
    StoreProgress();
    // Overwrites the number StoreProgress gave this counter, so the 40 expected in the gem balance
    // can only come from here.
    BaseProfile::StoreValue<int32_t>(40, "AllReceivedGemsPlayerInfo");
    BaseProfile::ClearForNewGame();
    PlayerPrefs::Save();
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("GemsPlayerInfo"), 40);
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("AllReceivedGemsPlayerInfo"), 40);
    // Only their presence is checked here, not their values.
    for (const char* key : {"TotalReceivedMoneyPlayerInfo", "TotalSpentMoneyPlayerInfo", "TotalTimeInGamePlayerInfo"})
        EXPECT_TRUE(BaseProfile::HasKey(key)) << key;
    EXPECT_FALSE(BaseProfile::HasKey("MoneyPlayerInfo"));
    EXPECT_FALSE(BaseProfile::HasKey("Loadout"));
    EXPECT_FALSE(BaseProfile::SkipTraining());
    // Read through PlayerPrefs because the version entry is stored without the profile's key
    // prefix.
    EXPECT_EQ(PlayerPrefs::GetString("VersionKey"), "1.3");
}

}  // namespace
}  // namespace JsonTests
