// The records and enumerations the economy stores, through the registry the game builds.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/BaseProfile.h"
#include "game/economy/Achievement.h"
#include "game/economy/HolidaysManager.h"
#include "game/economy/SuicideAchievmentDethType.h"
#include "tests/game/core/CoreTestFixture.h"

using namespace Game::GlobalComponent;

namespace {

using StoredRecordsTest = coretest::CoreTest;

// The record is stored under the component's own achievementName, which is left at its default
// here. The text does not follow the constructor's argument order: 3 and 10 are passed second and
// third but written third and fourth, after both flags.
TEST_F(StoredRecordsTest, AnAchievementRecordStoresTheWorkedExampleAndReadsBack) {
    auto* achievement = engine::GameObject::Create("Achievement")->AddComponent<Achievement>();
    achievement->achiveParams = Achievement::SaveLoadAchievmentStruct(false, 3, 10, false);
    BaseProfile::StoreValue(achievement->achiveParams, achievement->achievementName);

    EXPECT_EQ(engine::PlayerPrefs::GetString("v1_3_NoNameAchievment"),
              R"({"isDone":false,"rewardDone":false,"achiveCounter":3,"achiveTarget":10,"$type":"Achievement+SaveLoadAchievmentStruct"})");
    const auto back = BaseProfile::GetValue<Achievement::SaveLoadAchievmentStruct>("NoNameAchievment");
    EXPECT_FALSE(back.isDone);
    EXPECT_FALSE(back.rewardDone);
    EXPECT_EQ(back.achiveCounter, 3);
    EXPECT_EQ(back.achiveTarget, 10);
}

// An array is stored as one entry per element, with the index appended straight to the key, so the
// holiday key ending in KEY gets KEY0 and KEY1.
TEST_F(StoredRecordsTest, HolidayClaimsAndWantedDeathCausesStoreAsArraysAndReadBack) {
    const std::string holiday = "2024/2/10QOR_HOLIDAYS_KEY";
    BaseProfile::StoreArray(std::vector<HolidaysManager::RewardState>{{true}, {false}}, holiday);
    BaseProfile::StoreArray(
        std::vector<SuicideAchievmentDethType>{SuicideAchievmentDethType::Falling, SuicideAchievmentDethType::Shooting},
        "SuicideAchievmentdeathYouNeed");

    // A record writes its fields beside the type name, while an enumeration value is wrapped in
    // $content by its name, not its number. Renaming an enumerator or changing a stored type name
    // would therefore no longer match saved texts.
    const std::vector<std::pair<std::string, std::string>> entries{
        {"v1_3_" + holiday + "0", R"({"isReward":true,"$type":"HolidaysManager+RewardState"})"},
        {"v1_3_" + holiday + "1", R"({"isReward":false,"$type":"HolidaysManager+RewardState"})"},
        {"v1_3_SuicideAchievmentdeathYouNeed0", R"({"$content":"Falling","$type":"SuicideAchievment+DethType"})"},
        {"v1_3_SuicideAchievmentdeathYouNeed1", R"({"$content":"Shooting","$type":"SuicideAchievment+DethType"})"},
    };
    for (const auto& [key, text] : entries) EXPECT_EQ(engine::PlayerPrefs::GetString(key), text) << key;

    const auto claims = BaseProfile::ResolveArray<HolidaysManager::RewardState>(holiday);
    // These two stop the test before an empty result is dereferenced or a missing element is
    // indexed.
    ASSERT_TRUE(claims.has_value());
    ASSERT_EQ(claims->size(), 2u);
    EXPECT_TRUE((*claims)[0].isReward);
    EXPECT_FALSE((*claims)[1].isReward);
    // The optional is compared with the vector directly; an empty optional is unequal, so a failed
    // read fails here too.
    EXPECT_EQ(BaseProfile::ResolveArray<SuicideAchievmentDethType>("SuicideAchievmentdeathYouNeed"),
              (std::vector<SuicideAchievmentDethType>{SuicideAchievmentDethType::Falling,
                                                      SuicideAchievmentDethType::Shooting}));
}

}  // namespace
