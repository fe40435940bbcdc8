/*
 * Checks how the player's counters, such as money, gems, experience and level, are loaded,
 * clamped, announced to listeners and saved. A test changes counters through the manager or its
 * static shortcuts, then compares the live value with the text in PlayerPrefs, since the two may
 * differ until a save is due. The level test adds a LevelManager that works on the same counters,
 * the new-game test goes through the menu, and the quit tests go through the engine.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/BaseProfile.h"
#include "game/economy/LevelManager.h"
#include "game/core/MenuPanelManager.h"
#include "game/economy/Achievement.h"
#include "game/economy/IQuitWeaponRelease.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/quests/GameEventManager.h"
#include "tests/game/core/CoreTestFixture.h"

using namespace Game::GlobalComponent;

namespace {

// Goes to the preferences directly, under the prefixed key the manager uses, so a test can tell a
// missing save from a wrong one.
class PlayerInfoTest : public coretest::CoreTest {
protected:
    // Runs one frame after adding the component, so start-up work is over before a test touches a
    // counter. The component belongs to its game object; callers must not delete it.
    PlayerInfoManager* MakeManager() {
        auto* go = engine::GameObject::Create("PlayerInfoManager");
        auto* m = go->AddComponent<PlayerInfoManager>();
        Frame();
        return m;
    }
    // The marker for an absent key keeps "not saved yet" apart from a saved 0.
    static std::string Stored(PlayerInfoType t) {
        const std::string key = "v1_3_" + PlayerInfoManager::SavedKey(t);
        return engine::PlayerPrefs::HasKey(key) ? engine::PlayerPrefs::GetString(key) : std::string("<none>");
    }
    // The saved form of an int counter.
    static std::string IntText(int32_t v) {
        // Tests compare exact text, so field order and spacing matter.
        return "{\"$content\":" + std::to_string(v) + ",\"$type\":\"System.Int32\"}";
    }
    // Writes the text as it is, without the wrapper IntText builds, so bare numbers and broken
    // text can be planted.
    static void Store(PlayerInfoType t, const std::string& text) {
        engine::PlayerPrefs::SetString("v1_3_" + PlayerInfoManager::SavedKey(t), text);
    }
};

TEST_F(PlayerInfoTest, FreshStartValuesAndFirstLevelNeed) {
    auto* m = MakeManager();
    EXPECT_EQ(PlayerInfoManager::Money(), 0);
    EXPECT_EQ(PlayerInfoManager::Gems(), 0);
    EXPECT_EQ(PlayerInfoManager::Experience(), 0);
    EXPECT_EQ(PlayerInfoManager::Level(), 1);
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 0);
    EXPECT_EQ(m->GetMaxValue(PlayerInfoType::Money), 2147000000);
    EXPECT_EQ(m->GetMaxValue(PlayerInfoType::LvL), 50);
    auto* lm = engine::GameObject::Create("Level")->AddComponent<LevelManager>();
    // Each level needs a tenth more than the one before, from a base of 1000: 1100 to leave level
    // 1, then 1210, then 1331.
    EXPECT_EQ(lm->ExpForNextLevel, 1100);
    EXPECT_EQ(lm->CalculateExpForLvl(2, 1000), 1210);
    EXPECT_EQ(lm->CalculateExpForLvl(3, 1000), 1331);
    // Loading writes nothing.
    EXPECT_EQ(Stored(PlayerInfoType::Money), "<none>");
}

TEST_F(PlayerInfoTest, StoredValuesLoadClampedAndCorruptOnesFallBack) {
    struct Case {
        PlayerInfoType type;
        std::string stored;
        int32_t expected;
    };
    // A number beyond a limit loads as that limit, even 9999999999, which does not fit in an
    // int32_t. Text that is no number gives the counter's starting value, 0 for gems but 1 for the
    // level.
    const std::vector<Case> cases{
        {PlayerInfoType::Money, "2147000500", 2147000000},
        {PlayerInfoType::Money, "9999999999", 2147000000},
        {PlayerInfoType::LvL, "0", 1},
        {PlayerInfoType::LvL, "77", 50},
        {PlayerInfoType::Gems, "-5", 0},
        {PlayerInfoType::TotalSpentMoney, "-2000000", -1000000},
        {PlayerInfoType::Gems, "not json", 0},
        {PlayerInfoType::LvL, "\"x\"", 1},
    };
    for (const Case& c : cases) {
        Reset();
        // The old engine goes before the next is built; assigning straight over it would construct
        // the new one while the old still exists.
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{true});
        // Must come before MakeManager, which is when the stored text is loaded.
        Store(c.type, c.stored);
        auto* m = MakeManager();
        EXPECT_EQ(m->GetInfoValue(c.type), c.expected) << c.stored;
        // A corrupt value is left in the store until a real write replaces it.
        EXPECT_EQ(Stored(c.type), c.stored);
    }
}

TEST_F(PlayerInfoTest, SaveStepRuleAndFullSaveCatchUp) {
    auto* m = MakeManager();
    // A rise is written once it reaches 100: 99 stays in memory, and 1 more brings it to the step.
    m->ChangeInfoValue(PlayerInfoType::Money, 99);
    EXPECT_EQ(Stored(PlayerInfoType::Money), "<none>");
    m->ChangeInfoValue(PlayerInfoType::Money, 1);
    EXPECT_EQ(Stored(PlayerInfoType::Money), IntText(100));
    // 70 is only 30 away from the stored 100, so the store keeps the older figure for now.
    m->ChangeInfoValue(PlayerInfoType::Money, -30);
    EXPECT_EQ(Stored(PlayerInfoType::Money), IntText(100));
    m->ChangeInfoValue(PlayerInfoType::Experience, 42);
    EXPECT_EQ(Stored(PlayerInfoType::Experience), "<none>");
    // Rises and falls below the step reach the store at the full save (pause, quit, scene change).
    m->SaveAllInfoValues();
    EXPECT_EQ(Stored(PlayerInfoType::Money), IntText(70));
    EXPECT_EQ(Stored(PlayerInfoType::Experience), IntText(42));
    // The full save gives no key to a counter that was not changed.
    EXPECT_EQ(Stored(PlayerInfoType::Gems), "<none>");
    m->ChangeInfoValue(PlayerInfoType::Money, 5);
    // A rise of 5 is below the step, so the stored 75 can only come from the pause. The 80 below
    // comes from the scene unload in the same way.
    m->OnApplicationPause(true);
    EXPECT_EQ(Stored(PlayerInfoType::Money), IntText(75));
    m->ChangeInfoValue(PlayerInfoType::Money, 5);
    m->OnPlaySceneUnloaded("Game_light_final");
    EXPECT_EQ(Stored(PlayerInfoType::Money), IntText(80));
}

TEST_F(PlayerInfoTest, ClampingAndListenersInOrder) {
    auto* m = MakeManager();
    std::vector<std::string> calls;
    m->AddOnValueChangedEvent(PlayerInfoType::Gems, [&](int32_t v) { calls.push_back("a" + std::to_string(v)); });
    // The null listener makes no call and does not disturb the order of the two around it.
    m->AddOnValueChangedEvent(PlayerInfoType::Gems, nullptr);
    m->AddOnValueChangedEvent(PlayerInfoType::Gems, [&](int32_t v) { calls.push_back("b" + std::to_string(v)); });
    // 0 + 2000000 stops at 1000000, and 1000000 - 3000000 stops at 0. Listeners receive the
    // clamped value.
    m->ChangeInfoValue(PlayerInfoType::Gems, 2000000);
    m->ChangeInfoValue(PlayerInfoType::Gems, -3000000);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1000000", "b1000000", "a0", "b0"}));
    // The last change is the amount asked for, not the 1000000 by which the counter really fell.
    EXPECT_EQ(m->Item(PlayerInfoType::Gems).GetLastValueChange(), -3000000);
}

// Screens rebuilt with each scene listen through their owner: a destroyed owner's listener is
// never called and no longer kept, so the manager, which outlives them, does not fill up.
TEST_F(PlayerInfoTest, AnOwnedListenerGoesWithItsOwner) {
    auto* m = MakeManager();
    std::vector<std::string> calls;
    for (int round = 0; round < 3; ++round) {
        engine::GameObject* screen = engine::GameObject::Create("Screen");
        // The round number is copied because the loop variable moves on; the list of calls is
        // shared by reference.
        m->AddOnValueChangedEvent(PlayerInfoType::Money, *screen, [&calls, round](int32_t v) {
            calls.push_back(std::to_string(round) + ":" + std::to_string(v));
        });
        EXPECT_EQ(m->ListenerCount(PlayerInfoType::Money), size_t(1)) << round;
        m->ChangeInfoValue(PlayerInfoType::Money, 1);
        engine::DestroyImmediate(screen);
        m->ChangeInfoValue(PlayerInfoType::Money, 1);
        EXPECT_EQ(m->ListenerCount(PlayerInfoType::Money), size_t(0));
    }
    // Three rounds of two changes add 6. The first change of a round is heard, giving start + 1, +
    // 3 and + 5; the second comes after the owner is gone.
    const int32_t start = m->GetInfoValue(PlayerInfoType::Money) - 6;
    EXPECT_EQ(calls, (std::vector<std::string>{"0:" + std::to_string(start + 1), "1:" + std::to_string(start + 3),
                                               "2:" + std::to_string(start + 5)}));
}

TEST_F(PlayerInfoTest, BookkeepingListenersOfPlayScenes) {
    auto* m = MakeManager();
    // Loading a play scene registers the listeners that keep the received totals; without it those
    // totals would not move.
    m->OnPlaySceneLoaded("Menu");
    PlayerInfoManager::AddGems(ItemGainType::Shop, 5);
    PlayerInfoManager::AddGems(ItemGainType::Shop, 0);
    EXPECT_EQ(PlayerInfoManager::Gems(), 5);
    EXPECT_EQ(PlayerInfoManager::AllRecievedGems(), 5);
    // Only rises count as received, so going from 5 to 2 leaves the total at 5.
    PlayerInfoManager::SetGems(PlayerInfoManager::Gems() - 3);
    EXPECT_EQ(PlayerInfoManager::AllRecievedGems(), 5);
    PlayerInfoManager::AddMoneys(ItemGainType::Task, 250);
    // Spending is recorded apart from the balance, as a negative number. The SetMoney that follows
    // takes the same 100 from the balance and must not record it again.
    m->AddSpendMoney(-100);
    PlayerInfoManager::SetMoney(PlayerInfoManager::Money() - 100);
    EXPECT_EQ(PlayerInfoManager::TotalReceivedMoney(), 250);
    EXPECT_EQ(PlayerInfoManager::TotalSpentMoney(), -100);
    // Leaving the scene drops every list; other scenes register nothing.
    m->OnPlaySceneUnloaded("Menu");
    m->OnPlaySceneLoaded("PerformanceDetecting");
    PlayerInfoManager::AddGems(ItemGainType::Shop, 5);
    EXPECT_EQ(PlayerInfoManager::AllRecievedGems(), 5);
}

// An achievement that notes the levels it hears of.
struct LevelNotes : Achievement {
    // Borrowed from the test. It is null until set, and an event that arrives before then is
    // dropped.
    std::vector<int32_t>* out = nullptr;
    void GetLevelEvent(int32_t level) override {
        if (out) out->push_back(level);
    }
};

TEST_F(PlayerInfoTest, ExperienceLevelUpsAndTheTop) {
    auto* m = MakeManager();
    auto* lm = engine::GameObject::Create("Level")->AddComponent<LevelManager>();
    std::vector<int32_t> events;
    int levelUps = 0;
    // Level-ups reach the achievements through the game event bus.
    engine::GameObject* bus = engine::GameObject::Create("GameEventManager");
    // The bus stays inactive until the achievement is beneath it and its list is set, so
    // everything is in place when it is switched on.
    bus->SetActive(false);
    engine::GameObject* child = engine::GameObject::Create("LevelAchievement");
    child->GetTransform()->SetParent(bus->GetTransform(), false);
    child->AddComponent<LevelNotes>()->out = &events;
    bus->AddComponent<Qwest::GameEventManager>();
    bus->SetActive(true);
    lm->OnLevelUpAction += [&] { ++levelUps; };
    // 2500 pays for two levels: 2500 - 1100 leaves 1400, 1400 - 1210 leaves 190, and 190 is short
    // of the 1331 needed next. Each level brings one upgrade point and one event.
    lm->AddExperience(2500);
    EXPECT_EQ(PlayerInfoManager::Level(), 3);
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 2);
    EXPECT_EQ(PlayerInfoManager::Experience(), 190);
    EXPECT_EQ(lm->ExpForNextLevel, 1331);
    EXPECT_EQ(events, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(levelUps, 2);

    m->SetInfoValue(PlayerInfoType::LvL, 49, true);
    events.clear();
    // The first call goes from 49 to 50. The second cannot raise the level, yet it still adds an
    // upgrade point and reports 50 again, so the points go from 2 to 4.
    lm->LevelUp();
    lm->LevelUp();
    EXPECT_EQ(PlayerInfoManager::Level(), 50);
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 4);
    EXPECT_EQ(events, (std::vector<int32_t>{50, 50}));
}

TEST_F(PlayerInfoTest, SecondCopyRemovesItselfAndSavesNothing) {
    auto* first = MakeManager();
    first->ChangeInfoValue(PlayerInfoType::Gems, 3);
    auto* go = engine::GameObject::Create("Second");
    auto* second = go->AddComponent<PlayerInfoManager>();
    // Called before the frame runs, so the call reaches the duplicate while the first manager is
    // the instance.
    second->SaveAllInfoValues();
    Frame();
    EXPECT_EQ(PlayerInfoManager::Instance(), first);
    EXPECT_EQ(PlayerInfoManager::Gems(), 3);
}

TEST_F(PlayerInfoTest, NewGameKeepsGemsAndTotalsInTheStore) {
    auto* m = MakeManager();
    m->OnPlaySceneLoaded("Menu");
    PlayerInfoManager::AddGems(ItemGainType::Shop, 40);
    // Lowers the balance to 10 but not the 40 received. The new game starts from the received
    // total, so both the store and the live counter show 40 afterwards.
    PlayerInfoManager::SetGems(10);
    PlayerInfoManager::AddMoneys(ItemGainType::Task, 500);
    m->AddSpendMoney(-300);
    PlayerInfoManager::SetTotalTimeInGame(77);
    m->SetInfoValue(PlayerInfoType::LvL, 7, true);
    m->SaveAllInfoValues();
    // The menu's new game: the wipe, then the kept counters written back.
    engine::GameObject::Create("Menu")->AddComponent<MenuPanelManager>()->ResetSaves();
    EXPECT_EQ(Stored(PlayerInfoType::Gems), IntText(40));
    EXPECT_EQ(Stored(PlayerInfoType::AllReceivedGems), IntText(40));
    EXPECT_EQ(Stored(PlayerInfoType::TotalReceivedMoney), IntText(500));
    EXPECT_EQ(Stored(PlayerInfoType::TotalSpentMoney), IntText(-300));
    EXPECT_EQ(Stored(PlayerInfoType::TotalTimeInGame), IntText(77));
    EXPECT_EQ(Stored(PlayerInfoType::Money), "<none>");
    EXPECT_EQ(Stored(PlayerInfoType::LvL), "<none>");
    // The live counters follow the wiped store without a new manager; a missing level key reads as
    // 1.
    EXPECT_EQ(PlayerInfoManager::Gems(), 40);
    EXPECT_EQ(PlayerInfoManager::Level(), 1);
    EXPECT_EQ(PlayerInfoManager::Money(), 0);
}

// Stands in for the player's release: notes each call and what the store held at that moment.
struct RecordingRelease : IQuitWeaponRelease {
    std::vector<std::string> calls;
    void DeInitDefaultWeaponController() override {
        const std::string key = "v1_3_" + PlayerInfoManager::SavedKey(PlayerInfoType::Money);
        calls.push_back(engine::PlayerPrefs::HasKey(key) ? engine::PlayerPrefs::GetString(key) : "<none>");
        // What the weapon settles on release is in the save that follows.
        PlayerInfoManager::Instance()->ChangeInfoValue(PlayerInfoType::Money, 5);
    }
};

TEST_F(PlayerInfoTest, QuitReleasesTheDefaultWeaponBeforeTheFullSave) {
    RecordingRelease release;
    IQuitWeaponRelease* before = IQuitWeaponRelease::Install(&release);
    // Puts the earlier hook back however the test ends. Being declared after the release object,
    // it is destroyed first, so no pointer to a dead local stays installed.
    struct Restore {
        IQuitWeaponRelease* before;
        ~Restore() { IQuitWeaponRelease::Install(before); }
    } restore{before};

    auto* m = MakeManager();
    m->ChangeInfoValue(PlayerInfoType::Money, 50);  // below the save step: not written yet
    // A second copy quitting releases nothing.
    engine::GameObject::Create("Second")->AddComponent<PlayerInfoManager>()->OnApplicationQuit();
    EXPECT_TRUE(release.calls.empty());

    E().Quit();
    EXPECT_EQ(release.calls, std::vector<std::string>{"<none>"}) << "the release ran after the save, or not once";
    // The 50 held in memory plus the 5 added during the release. The sum is below the save step,
    // so only the full save can have written it.
    EXPECT_EQ(Stored(PlayerInfoType::Money), IntText(55));
}

TEST_F(PlayerInfoTest, QuitWithoutAReleaseOnlySaves) {
    // A hook left installed could change the balance during the quit, so the test stops here if
    // there is one.
    ASSERT_EQ(IQuitWeaponRelease::Current(), nullptr);
    auto* m = MakeManager();
    m->ChangeInfoValue(PlayerInfoType::Money, 50);
    E().Quit();
    EXPECT_EQ(Stored(PlayerInfoType::Money), IntText(50));
}

}  // namespace
