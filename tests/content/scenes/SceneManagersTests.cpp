// The managers the real scenes hold, and what they do there: the game scene's object pool
// serves the message feed, and the menu runs the stored-data conversion over the counters.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "content/scenes/GameScenes.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Text.h"
#include "game/core/BaseProfile.h"
#include "game/core/GameManager.h"
#include "game/core/PoolManager.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/economy/ProtectManager.h"
#include "game/economy/SyncStoredData.h"
#include "game/hud/InGameLogManager.h"
#include "tests/game/core/GameScenesFixture.h"
#include "tests/support/HeroRun.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace Game::GlobalComponent;

// Loads real scenes through the fixture and checks counters on two sides: the text left in
// PlayerPrefs and the value the live PlayerInfoManager reports.
class SceneManagers : public coretest::GameScenesTest {
protected:
    void Load(const char* scene) {
        // A fatal failure here returns from Load only, so each test still checks for itself that
        // the managers it uses are present.
        ASSERT_TRUE(E().LoadSceneNow(scene));
        Frame();
    }
    static std::string StoredCounter(PlayerInfoType type) {
        const std::string key = "v1_3_" + PlayerInfoManager::SavedKey(type);
        return engine::PlayerPrefs::HasKey(key) ? engine::PlayerPrefs::GetString(key) : "<none>";
    }
    // The stored form is compared as exact text, so field order and spacing count: 100 gives
    // {"$content":100,"$type":"System.Int32"}.
    static std::string IntText(int32_t v) { return "{\"$content\":" + std::to_string(v) + ",\"$type\":\"System.Int32\"}"; }
};

TEST_F(SceneManagers, TheGameSceneHoldsThePoolAndTheSwitchesAndTheFeedDrawsOnThePool) {
    Load(Content::kGameScene);
    EXPECT_NE(GameManager::Instance(), nullptr);
    EXPECT_NE(PlayerInfoManager::Instance(), nullptr);
    ASSERT_NE(ProtectManager::Instance(), nullptr);
    EXPECT_FALSE(ProtectManager::Instance()->GodMode);
    PoolManager* pool = nullptr;
    // Instance() gives a reference, so there is no null to test for; the address is taken inside
    // the check and used for the rest of the test.
    ASSERT_NO_THROW(pool = &PoolManager::Instance());

    InGameLogManager& feed = InGameLogManager::Instance();
    // Both times are set before any message is registered. With them the two lines must still be
    // showing after 10 frames and be gone after 60 more.
    feed.StartedShowTime = 0.1f;
    feed.MessageLifeTime = 0.5f;
    engine::GameObject* sample = feed.TextSample->GetGameObject();
    feed.RegisterNewMessage(MessageType::Custom, "第一");
    feed.RegisterNewMessage(MessageType::Custom, "第二");
    Frames(10);
    // Fatal on a wrong count, because ShownLine(1) below needs a second line to exist.
    ASSERT_EQ(feed.ShownCount(), 2u);
    for (size_t i = 0; i < feed.ShownCount(); ++i) EXPECT_EQ(pool->PrefabOf(feed.ShownLine(i)), sample) << i;
    // Index 1 holds the message registered second, so the feed lists its lines oldest first.
    EXPECT_EQ(feed.ShownLine(1)->GetComponent<engine::Text>()->GetText(), "第二");
    // The pool's records are looked up by the sample's name, while PrefabOf above compares the
    // sample object itself.
    const auto* config = pool->FindPoolConfig(sample->Name());
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->ItemsInUse(), 2);

    // Gone from the screen, the lines wait in the pool for the next message.
    Frames(60);
    EXPECT_EQ(feed.ShownCount(), 0u);
    EXPECT_EQ(config->ItemsInUse(), 0);
    // At least two: the pool may hold spare lines besides the pair that came back.
    EXPECT_GE(pool->VacantCount(sample->Name()), 2);
}

TEST_F(SceneManagers, TheMenuHoldsTheCountersAndAFreshStartRecordsTheDataVersion) {
    Load(Content::kMenuScene);
    EXPECT_NE(PlayerInfoManager::Instance(), nullptr);
    EXPECT_NE(engine::FindObjectOfType<SyncStoredData>(), nullptr);
    EXPECT_EQ(engine::PlayerPrefs::GetString("VersionKey"), SyncStoredData::CurrentDataVersion);
    EXPECT_EQ(PlayerInfoManager::Money(), 0);
}

TEST_F(SceneManagers, TheMenuConvertsAnOldProfileAndKeepsGemsAndLifetimeTotalsInTheStore) {
    const std::vector<std::pair<PlayerInfoType, int32_t>> old{
        {PlayerInfoType::Money, 1000},          {PlayerInfoType::Gems, 7},
        {PlayerInfoType::Experience, 800},      {PlayerInfoType::UpgradePoints, 3},
        {PlayerInfoType::AllReceivedGems, 40},  {PlayerInfoType::TotalReceivedMoney, 5000},
        {PlayerInfoType::TotalSpentMoney, -300}, {PlayerInfoType::TotalTimeInGame, 77},
    };
    // Stored before the menu loads, since the conversion runs there and has to find the old
    // values.
    for (const auto& [type, value] : old) BaseProfile::StoreValue<int32_t>(value, PlayerInfoManager::SavedKey(type));

    Load(Content::kMenuScene);
    Frame();
    ASSERT_NE(PlayerInfoManager::Instance(), nullptr);
    // The counters the next start reads: scaled money and experience, the points as they were,
    // every gem ever received, and the lifetime totals.
    const std::vector<std::pair<PlayerInfoType, int32_t>> expected{
        {PlayerInfoType::Money, 100},          {PlayerInfoType::Gems, 40},
        {PlayerInfoType::Experience, 80},      {PlayerInfoType::UpgradePoints, 3},
        {PlayerInfoType::AllReceivedGems, 40}, {PlayerInfoType::TotalSpentMoney, -300},
        {PlayerInfoType::TotalTimeInGame, 77},
    };
    // Money and experience drop to a tenth (1000 to 100, 800 to 80), and gems go from 7 to the 40
    // ever received. Store and manager are both checked, so a value converted in only one of them
    // fails.
    for (const auto& [type, value] : expected) {
        EXPECT_EQ(StoredCounter(type), IntText(value)) << PlayerInfoManager::SavedKey(type);
        EXPECT_EQ(PlayerInfoManager::Instance()->GetInfoValue(type), value) << PlayerInfoManager::SavedKey(type);
    }
    // The converted money counts as received.
    EXPECT_EQ(StoredCounter(PlayerInfoType::TotalReceivedMoney), IntText(5100));
    // The old total of 5000 plus the 100 left after scaling, not the 1000 held before.
    EXPECT_EQ(PlayerInfoManager::TotalReceivedMoney(), 5100);
    EXPECT_EQ(engine::PlayerPrefs::GetString("VersionKey"), SyncStoredData::CurrentDataVersion);
}

// Uses no scene fixture: the game runs from a command line with its own profile folder, and the
// test judges it by the prefs.db it leaves.
TEST(SceneManagersInTheGame, AFirstStartOnAFreshProfileFolderRecordsTheDataVersion) {
    engine::test::TempFolder tmp("first-start");
    const std::filesystem::path folder = tmp / "profile";
    const testsupport::HeroRun run =
        testsupport::RunHero("--headless --frames 5 --scene Menu --profile-dir " + folder.string());
    // The exit status comes first, so a failed run stops here with its output instead of showing
    // up as a missing version.
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(engine::PrefsStore::Open(folder / "prefs.db")->GetString("VersionKey"),
              Game::GlobalComponent::SyncStoredData::CurrentDataVersion);
}

}  // namespace
