// The upgradable stats with their saved levels, the stamina gauge they size, and the saved
// loadout.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "content/character/UpgradeListContent.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/BaseProfile.h"
#include "game/economy/Loadout.h"
#include "game/economy/PlayerStoreProfile.h"
#include "game/economy/StatsManager.h"
#include "tests/game/core/CoreTestFixture.h"

namespace {

using Game::GlobalComponent::BaseProfile;
using Game::Shop::Loadout;
using Game::Shop::PlayerStoreProfile;
using Game::Shop::StatsList;
using Game::Shop::StatsManager;

using StatsTest = coretest::CoreTest;

// Each case rewrites the stored level and runs Init again on the same component, so the gauge has
// to be resized from the store and not from what the previous case left. A level outside the table
// is clamped to the nearest end, logged as an error and written back corrected.
TEST_F(StatsTest, StoredLevelsPickTheTableValueAndOnesOutsideTheTableAreClamped) {
    auto* stats = engine::GameObject::Create("Player")->AddComponent<StatsManager>();
    stats->upgradeValues = Content::PlayerUpgradeList();
    struct Case {
        const char* label;
        std::optional<int32_t> stored;
        int32_t level;
        float stamina;  // the player's table: 100, 120, ... 200
        // No value here means the key must still be missing after Init: falling back to level 0
        // for an absent key is not a correction and stores nothing.
        std::optional<int32_t> storedAfter;
        int errors;
    };
    // The table climbs by 20 a level from 100, so level 3 gives 100 + 3 * 20 = 160. Level 9 lies
    // past the top one, 5, and becomes 5 with 200; -2 becomes 0 with 100. Both cost one error.
    const Case cases[] = {
        {"absent", std::nullopt, 0, 100, std::nullopt, 0},
        {"within", 3, 3, 160, 3, 0},
        {"the top", 5, 5, 200, 5, 0},
        {"above", 9, 5, 200, 5, 1},
        {"below", -2, 0, 100, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        BaseProfile::ClearValue("Stamina");
        if (c.stored) BaseProfile::StoreValue(*c.stored, "Stamina");
        // The capture opens after the store was prepared, so its count covers this Init alone.
        engine::LogCapture log;
        stats->Init();
        EXPECT_EQ(log.Count(engine::LogType::Error), c.errors);
        EXPECT_EQ(StatsManager::GetStat(StatsList::Stamina), c.level);
        EXPECT_FLOAT_EQ(stats->GetPlayerStat(StatsList::Stamina), c.stamina);
        EXPECT_FLOAT_EQ(stats->stamina.Max, c.stamina);
        EXPECT_FLOAT_EQ(stats->stamina.Current, c.stamina);
        // The regeneration fills an empty gauge in 60 seconds whatever its size, for example 160 /
        // 60, about 2.67 a second.
        EXPECT_FLOAT_EQ(stats->stamina.RegenPerSecond, c.stamina / 60);
        if (c.storedAfter) {
            EXPECT_EQ(BaseProfile::GetValue<int32_t>("Stamina"), *c.storedAfter);
        } else {
            EXPECT_FALSE(BaseProfile::HasKey("Stamina"));
        }
    }
}

// Saving a level stores it and resets the gauge in one step, while UpdateStats(false) leaves the
// current amount alone. The second half covers the bonus added to a table value and the reading of
// a stat with no table.
TEST_F(StatsTest, SavingALevelRefillsStaminaToTheNewMaximumAndBonusesAddOnTop) {
    auto* stats = engine::GameObject::Create("Player")->AddComponent<StatsManager>();
    stats->upgradeValues = Content::PlayerUpgradeList();
    StatsManager::SaveStat(StatsList::Stamina, 2);
    // SaveStat is static and Init was not called here, so this confirms which component the save
    // worked on.
    EXPECT_EQ(StatsManager::Instance(), stats);
    // Level 2 gives a maximum of 140, and 140 - 70 leaves the 70 checked next.
    stats->stamina.Change(-70);
    EXPECT_FLOAT_EQ(stats->stamina.Current, 70);
    // Without a reset the gauge keeps what it has.
    stats->UpdateStats(false);
    EXPECT_FLOAT_EQ(stats->stamina.Current, 70);

    StatsManager::SaveStat(StatsList::Stamina, 3);
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("Stamina"), 3);
    EXPECT_FLOAT_EQ(stats->stamina.Max, 160);
    // The gauge stood at 70, so 160 shows a refill to the new maximum and not just a raised limit.
    EXPECT_FLOAT_EQ(stats->stamina.Current, 160);
    EXPECT_FLOAT_EQ(stats->stamina.RegenPerSecond, 160.f / 60);

    // The table value is 1, as the read after the reset shows, and 1 + 0.25 gives 1.25.
    stats->upgradeValues.GetStatMas(StatsList::MeleeWeaponDamage)->bonusvalue = 0.25f;
    EXPECT_FLOAT_EQ(stats->GetPlayerStat(StatsList::MeleeWeaponDamage), 1.25f);
    stats->upgradeValues.ResetBonusValues();
    EXPECT_FLOAT_EQ(stats->GetPlayerStat(StatsList::MeleeWeaponDamage), 1);
    // Every stat the game reads is in the player's tables; one the tables lack reads 0.
    for (const auto& [stat, name] : Game::Shop::StatsListNames) {
        if (stat == StatsList::none) continue;
        EXPECT_NE(stats->upgradeValues.GetStatMas(stat), nullptr) << name;
    }
    stats->upgradeValues = Game::Shop::UpgradeList();
    EXPECT_FLOAT_EQ(stats->GetPlayerStat(StatsList::MeleeWeaponAttackSpeed), 0);
}

using LoadoutTest = coretest::CoreTest;

// A slot key is the prefix followed by the decimal index, with more than one digit allowed.
// Reading it back needs the whole key to match: a missing number, trailing text or another prefix
// gives no slot instead of a guess such as 3 for "WeaponSlot3x".
TEST_F(LoadoutTest, WeaponSlotKeysReadBackOnlyInTheirOwnForm) {
    EXPECT_EQ(Loadout::KeyFromWeaponSlot(0), "WeaponSlot0");
    EXPECT_EQ(Loadout::KeyFromWeaponSlot(12), "WeaponSlot12");
    struct Case {
        const char* key;
        std::optional<int32_t> slot;
    };
    for (const Case& c : {Case{"WeaponSlot3", 3}, Case{"WeaponSlot12", 12}, Case{"WeaponSlot", std::nullopt},
                          Case{"WeaponSlot3x", std::nullopt}, Case{"Weapon3", std::nullopt},
                          Case{"HeadID", std::nullopt}}) {
        EXPECT_EQ(Loadout::WeaponSlotFromKey(c.key), c.slot) << c.key;
    }
}

// The steps depend on their order: a load with nothing stored creates the empty loadout, a save
// writes the edited one, and a second load has to bring it back after the live object was blanked.
TEST_F(LoadoutTest, TheLoadoutStoresAsItsRecordAndANewOneStartsEmpty) {
    {
        engine::LogCapture log;
        PlayerStoreProfile::LoadLoadout();
        EXPECT_EQ(log.Count(engine::LogType::Warning, "Cant find saved loadout. Creating new one."), 1);
    }
    // This is a reference to the live static loadout, not a copy, so the checks for emptiness must
    // come before the edits below.
    const Loadout& fresh = PlayerStoreProfile::CurrentLoadout;
    EXPECT_TRUE(fresh.Weapons.empty());
    EXPECT_EQ(fresh.Skin.size(), 24u);
    for (std::string_view key : Loadout::SkinKeys) EXPECT_EQ(fresh.Skin.at(std::string(key)), 0) << key;
    EXPECT_EQ(fresh.ActiveSuperpowers, (std::array<int32_t, 3>{}));
    EXPECT_EQ(fresh.PasiveSuperpowers, (std::array<int32_t, 5>{}));

    PlayerStoreProfile::CurrentLoadout.Weapons["WeaponSlot1"] = 7;
    // A slot holding 0 is still an entry: it is written to the text and comes back on load.
    PlayerStoreProfile::CurrentLoadout.Weapons["WeaponSlot3"] = 0;
    PlayerStoreProfile::CurrentLoadout.Skin["HatID"] = 40;
    PlayerStoreProfile::CurrentLoadout.Skin["BodyID"] = 40;
    PlayerStoreProfile::CurrentLoadout.ActiveSuperpowers = {5, 0, 0};
    PlayerStoreProfile::SaveLoadout();
    const std::string text = engine::PlayerPrefs::GetString("v1_3_Loadout");
    EXPECT_NE(text.find(R"("Weapons":{"WeaponSlot1":7,"WeaponSlot3":0})"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("$type":"Loadout")"), std::string::npos) << text;

    // Blanking the live loadout first means the values checked below can come from the store
    // alone.
    PlayerStoreProfile::CurrentLoadout = Loadout::New();
    PlayerStoreProfile::LoadLoadout();
    const Loadout& back = PlayerStoreProfile::CurrentLoadout;
    EXPECT_EQ(back.Weapons, (std::map<std::string, int32_t>{{"WeaponSlot1", 7}, {"WeaponSlot3", 0}}));
    EXPECT_EQ(back.Skin.at("HatID"), 40);
    EXPECT_EQ(back.ActiveSuperpowers[0], 5);
    // The same skin under two keys is one worn item.
    EXPECT_EQ(back.GetEquipedSkinIDs(), (std::vector<int32_t>{40}));
    // 24 skin entries plus two weapon slots make 26, zeros included; the eight superpower slots
    // would bring it to 34.
    EXPECT_EQ(back.AllValues().size(), 26u);

    PlayerStoreProfile::ClearLoadout();
    EXPECT_FALSE(BaseProfile::HasKey("Loadout"));
}

}  // namespace
