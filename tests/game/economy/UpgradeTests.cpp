// Spending upgrade points on stat levels: the player-level gate, the refusals, and a row's
// level, value and button.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/character/UpgradeListContent.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/BaseProfile.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/economy/StatIconList.h"
#include "game/economy/StatsManager.h"
#include "game/economy/UpgradeElement.h"
#include "game/economy/UpgradeManager.h"
#include "tests/game/core/CoreTestFixture.h"

namespace {

using Game::GlobalComponent::BaseProfile;
using Game::GlobalComponent::PlayerInfoManager;
using Game::Shop::PanelsList;
using Game::Shop::StatsList;
using Game::Shop::StatsManager;
using Game::Shop::UpgradeElement;
using Game::Shop::UpgradeManager;

// Fixture with live counters, a player whose stats use the shipped upgrade list, and an upgrade
// screen. Tests set points, player level and stat level through the static setters, then act
// through the manager or a row.
class Upgrades : public coretest::CoreTest {
protected:
    void SetUp() override {
        coretest::CoreTest::SetUp();
        engine::GameObject::Create("PlayerInfoManager")->AddComponent<PlayerInfoManager>();
        stats = engine::GameObject::Create("Player")->AddComponent<StatsManager>();
        // The list has to be assigned before Init, so that the stats are set up from it.
        stats->upgradeValues = Content::PlayerUpgradeList();
        stats->Init();
        manager = engine::GameObject::Create("UpgradeScreen")->AddComponent<UpgradeManager>();
    }
    // Builds a row with its own texts and button image, so a test can read back what the row
    // displays. The panel is left at its default; a test about switching groups sets it itself.
    UpgradeElement* Row(StatsList stat) {
        engine::GameObject* go = engine::GameObject::Create("Row");
        auto* row = go->AddComponent<UpgradeElement>();
        row->stat = stat;
        row->tips = engine::GameObject::Create("Tips")->AddComponent<engine::Text>();
        row->valueText = engine::GameObject::Create("Value")->AddComponent<engine::Text>();
        row->ButtonImage = engine::GameObject::Create("Button")->AddComponent<engine::Image>();
        return row;
    }
    StatsManager* stats = nullptr;
    UpgradeManager* manager = nullptr;
};

// The stat's current level is the index into the list, and the entry found there is the player
// level needed for the next step. At stat level 3 the entry is 8, so player level 4 is refused. An
// index past the end falls back to the last entry: with {1, 3} and stat level 4 the need is 3, so
// player level 2 fails and 3 passes. An empty list sets no limit.
TEST_F(Upgrades, ThePlayerLevelGateReadsTheLastEntryForLevelsBeyondAShortList) {
    UpgradeElement* row = Row(StatsList::MeleeWeaponDamage);
    struct Case {
        const char* label;
        std::vector<int32_t> needed;
        int32_t playerLevel, statLevel;
        bool allowed;
    };
    const Case cases[] = {
        {"1 to 2 needs 3", {1, 3, 5, 8, 12}, 4, 1, true},
        {"3 to 4 needs 8", {1, 3, 5, 8, 12}, 4, 3, false},
        {"from the last entry on", {1, 3, 5, 8, 12}, 12, 4, true},
        {"no list", {}, 1, 4, true},
        {"short list, below its last", {1, 3}, 2, 4, false},
        {"short list, at its last", {1, 3}, 3, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        manager->LevelPerStatLevel = c.needed;
        PlayerInfoManager::SetLevel(c.playerLevel);
        // Both levels are stored anew for each case, so no case depends on the one before it.
        StatsManager::SaveStat(row->stat, c.statLevel);
        EXPECT_EQ(manager->EnoughLevelForStatUping(*row), c.allowed);
    }
}

TEST_F(Upgrades, RaisingStaminaSpendsAPointStoresTheLevelAndRefillsTheGauge) {
    UpgradeElement* row = Row(StatsList::Stamina);
    StatsManager::SaveStat(StatsList::Stamina, 2);
    PlayerInfoManager::SetUpgradePoints(2);
    // Draining the gauge first makes the refill visible; a full gauge could not show that the
    // upgrade also restores the current value.
    stats->stamina.Change(-100);
    stats->stamina.DoFixedUpdate();  // the step amount is fixed from here on
    const float step = stats->stamina.RegenModifier();

    manager->Upgrade(*row);
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 1);
    // The level is stored as typed JSON under a prefixed key, so this check pins the save format
    // as well as the new level, 2 + 1 = 3.
    EXPECT_EQ(engine::PlayerPrefs::GetString("v1_3_Stamina"), R"({"$content":3,"$type":"System.Int32"})");
    EXPECT_FLOAT_EQ(stats->stamina.Max, 160);
    EXPECT_FLOAT_EQ(stats->stamina.Current, 160);
    // The rate follows the new maximum, so an empty gauge fills in 60 seconds at any size. The
    // step taken per fixed update was settled by the earlier DoFixedUpdate and stays as it was.
    EXPECT_FLOAT_EQ(stats->stamina.RegenPerSecond, 160.f / 60);
    EXPECT_FLOAT_EQ(stats->stamina.RegenModifier(), step);
    EXPECT_EQ(row->tips->GetText(), "3/5");
    EXPECT_EQ(row->valueText->GetText(), "160");
}

// Each case leaves one reason to refuse. Without a point, player level 20 is far above the 3
// needed. With three points, player level 2 is below the 8 that stat level 3 asks for. At stat
// level 5 both points and player level suffice, so only the cap can stop it. A refusal must leave
// the points and the stat level untouched.
TEST_F(Upgrades, AnUpgradeWithoutAPointAboveTheTopOrBelowTheLevelIsRefused) {
    UpgradeElement* row = Row(StatsList::Health);
    struct Case {
        const char* label;
        int32_t points, playerLevel, statLevel;
        const char* log;
    };
    const Case cases[] = {
        {"no point", 0, 20, 1, "Not enught upgrade points or not Enough Level For Stat Uping"},
        {"level too low", 3, 2, 3, "Not enught upgrade points or not Enough Level For Stat Uping"},
        {"at the top", 3, 20, 5, "max lvl for this stat"},
    };
    manager->LevelPerStatLevel = {1, 3, 5, 8, 12};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PlayerInfoManager::SetUpgradePoints(c.points);
        PlayerInfoManager::SetLevel(c.playerLevel);
        StatsManager::SaveStat(row->stat, c.statLevel);
        // A new capture for each case keeps the first two apart, as they expect the same message.
        // It covers both calls below, so IsCanRaise must not log that message as well.
        engine::LogCapture log;
        EXPECT_FALSE(row->IsCanRaise());
        manager->Upgrade(*row);
        EXPECT_EQ(log.Count(engine::LogType::Info, c.log), 1);
        EXPECT_EQ(PlayerInfoManager::UpgradePoints(), c.points);
        EXPECT_EQ(StatsManager::GetStat(row->stat), c.statLevel);
    }
}

// Despite the name, the point is set directly, with no change of player level.
TEST_F(Upgrades, ARowButtonDimsWithoutAPointAndLightsWhenALevelUpGrantsOne) {
    PlayerInfoManager::SetUpgradePoints(0);
    UpgradeElement* row = Row(StatsList::Stamina);
    // The row needs a frame to show its first state; a stat with no stored level reads as 0.
    Frame();
    EXPECT_FLOAT_EQ(row->ButtonImage->GetColor().a, 0.3f);
    EXPECT_EQ(row->tips->GetText(), "0/5");
    PlayerInfoManager::SetUpgradePoints(1);
    // No frame runs between the change and this check, so the row has to react to the point change
    // itself rather than wait for an update.
    EXPECT_FLOAT_EQ(row->ButtonImage->GetColor().a, 1);
}

// The row carries the group to show. Its Car value matches the second panel, whose on-object
// becomes active and off-object inactive, while the first panel gets the reverse.
TEST_F(Upgrades, SwitchingShowsTheChosenGroupAndHidesTheOthers) {
    for (PanelsList type : {PanelsList::Personage, PanelsList::Car}) {
        manager->Panels.push_back({"p", type, engine::GameObject::Create("On"), engine::GameObject::Create("Off")});
    }
    UpgradeElement* row = Row(StatsList::CarHealth);
    row->panel = PanelsList::Car;
    row->SwitchButton();
    EXPECT_FALSE(manager->Panels[0].OnState->ActiveSelf());
    EXPECT_TRUE(manager->Panels[0].OffState->ActiveSelf());
    EXPECT_TRUE(manager->Panels[1].OnState->ActiveSelf());
    EXPECT_FALSE(manager->Panels[1].OffState->ActiveSelf());
}

}  // namespace

namespace {

// Duplicate entries are allowed, and the earliest in list order wins. A stat that is missing still
// yields a usable definition, marked with the none type, so callers need no null check.
TEST(StatIconList, AStatReadsItsFirstEntryAndOneWithoutAnEntryReadsEmpty) {
    using Game::Shop::StatIconList;
    const StatIconList list({{nullptr, StatsList::Stamina, "体力"}, {nullptr, StatsList::Stamina, "second"}});
    EXPECT_EQ(list.GetDefinition(StatsList::Stamina).ShowedName(), "体力");
    EXPECT_EQ(list.GetDefinition(StatsList::Health).StatType(), StatsList::none);
    EXPECT_EQ(list.GetDefinition(StatsList::Health).ShowedName(), "");
}

}  // namespace
