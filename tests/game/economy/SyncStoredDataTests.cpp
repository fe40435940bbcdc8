/*
 * Checks the conversion that old stored progress goes through when the menu starts. A test that
 * needs old data writes it to the profile store before its first MenuStart, which brings up the
 * counters and a new converter and runs two frames. Results are then read from the counters, the
 * store or both. The stored version key decides the outcome: without it the money and experience
 * are scaled by the exchange rates, with it the progress is left as it is.
 */
#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/BaseProfile.h"
#include "game/core/MenuPanelManager.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/economy/SyncStoredData.h"
#include "game/economy/WeaponNameList.h"
#include "tests/game/core/CoreTestFixture.h"

using namespace Game::GlobalComponent;

namespace {

class SyncStoredDataTest : public coretest::CoreTest {
protected:
    // One menu start: the counters, then the conversion's start step.
    SyncStoredData* MenuStart(float moneyRate = 0.5f, float expRate = 0.25f) {
        // The counters outlive a second call, while the converter is new each time, so a repeated
        // menu start meets counters that already hold values.
        if (!PlayerInfoManager::Instance())
            engine::GameObject::Create("PlayerInfoManager")->AddComponent<PlayerInfoManager>();
        auto* sync = engine::GameObject::Create("Sync")->AddComponent<SyncStoredData>();
        // The rates must be in place before the frames run, since the conversion happens during
        // them.
        sync->MoneyExchangeRate = moneyRate;
        sync->ExpExchangeRate = expRate;
        Frames(2);
        return sync;
    }
};

TEST_F(SyncStoredDataTest, FreshInstallRecordsTheVersionAndConvertsNothing) {
    MenuStart();
    EXPECT_EQ(engine::PlayerPrefs::GetString("VersionKey"), SyncStoredData::CurrentDataVersion);
    EXPECT_EQ(PlayerInfoManager::Money(), 0);
}

TEST_F(SyncStoredDataTest, OldDataIsConvertedOnceWithWeaponRefunds) {
    BaseProfile::StoreValue<int32_t>(1000, "MoneyPlayerInfo");
    BaseProfile::StoreValue<int32_t>(800, "ExperiencePlayerInfo");
    BaseProfile::StoreValue<int32_t>(3, "UpgradePointsPlayerInfo");
    BaseProfile::StoreValue<bool>(true, std::string(Game::Shop::WeaponNameListNames[0].second));
    BaseProfile::StoreValue<bool>(true, std::string(Game::Shop::WeaponNameListNames[1].second));
    auto* sync = MenuStart();
    // Two owned weapons add 6000 in refunds to the stored 1000, and only then is the rate applied:
    // 7000 * 0.5 = 3500. Experience becomes 800 * 0.25 = 200, and upgrade points are not scaled.
    EXPECT_EQ(sync->currentMoney, 7000);
    EXPECT_EQ(PlayerInfoManager::Money(), 3500);
    EXPECT_EQ(PlayerInfoManager::Experience(), 200);
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 3);
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("MoneyPlayerInfo"), 3500);
    // The next start sees the version and leaves the progress alone.
    PlayerInfoManager::Instance()->ChangeInfoValue(PlayerInfoType::Money, 10);
    MenuStart();
    // A second conversion would have halved the money again, to 1755.
    EXPECT_EQ(PlayerInfoManager::Money(), 3510);
}

TEST_F(SyncStoredDataTest, ProgressAfterANewGameSurvivesTheNextMenuStart) {
    BaseProfile::StoreValue<int32_t>(1000, "MoneyPlayerInfo");
    MenuStart();
    auto* panels = engine::GameObject::Create("Panels")->AddComponent<MenuPanelManager>();
    panels->ResetSaves();
    // The reset has to leave the version key in place; otherwise the next start would treat the
    // 900 earned afterwards as old data and cut it to 450.
    EXPECT_EQ(engine::PlayerPrefs::GetString("VersionKey"), SyncStoredData::CurrentDataVersion);
    PlayerInfoManager::Instance()->ChangeInfoValue(PlayerInfoType::Money, 900);
    PlayerInfoManager::Instance()->SaveAllInfoValues();
    MenuStart();
    EXPECT_EQ(PlayerInfoManager::Money(), 900);
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("MoneyPlayerInfo"), 900);
}

TEST_F(SyncStoredDataTest, AConversionKeepsTheGemsAndLifetimeTotalsInTheStore) {
    BaseProfile::StoreValue<int32_t>(1000, "MoneyPlayerInfo");
    BaseProfile::StoreValue<int32_t>(7, "GemsPlayerInfo");
    BaseProfile::StoreValue<int32_t>(40, "AllReceivedGemsPlayerInfo");
    BaseProfile::StoreValue<int32_t>(5000, "TotalReceivedMoneyPlayerInfo");
    BaseProfile::StoreValue<int32_t>(300, "TotalSpentMoneyPlayerInfo");
    BaseProfile::StoreValue<int32_t>(77, "TotalTimeInGamePlayerInfo");
    MenuStart();
    // The counters and the store agree, and the next save changes nothing.
    PlayerInfoManager::Instance()->SaveAllInfoValues();
    // The gem count ends at the lifetime total of 40, not at the 7 that were held.
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("GemsPlayerInfo"), 40);
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("AllReceivedGemsPlayerInfo"), 40);
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("TotalSpentMoneyPlayerInfo"), 300);
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("TotalTimeInGamePlayerInfo"), 77);
    // Only a lower bound is fixed here, as the conversion may add to the received total; the next
    // check ties the exact figure to the counter.
    EXPECT_GE(BaseProfile::GetValue<int32_t>("TotalReceivedMoneyPlayerInfo"), 5000);
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("TotalReceivedMoneyPlayerInfo"), PlayerInfoManager::TotalReceivedMoney());
    EXPECT_EQ(PlayerInfoManager::Gems(), 40);
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("MoneyPlayerInfo"), 500);
    EXPECT_EQ(engine::PlayerPrefs::GetString("VersionKey"), SyncStoredData::CurrentDataVersion);
}

}  // namespace
