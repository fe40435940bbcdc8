/*
 * Checks the static PlayerPrefs front end, whose calls all work on one current store. Closing that
 * store or opening another saves it first, so its values are found when the same file is opened
 * again. A call made while no store is open creates an in-memory one by itself. This state is
 * static and outlives a single test, so the fixture closes it before and after each one.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include "PrefsTestSupport.h"

namespace engine {
namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::Close(); }
    // Runs before folder_ is destroyed, so the save made on closing still has its folder.
    void TearDown() override { PlayerPrefs::Close(); }
    std::filesystem::path File() const { return folder_.Path() / "player.db"; }
    prefs_test::TempFolder folder_;
};

TEST_F(PlayerPrefsTest, CloseSavesAndOpenReadsBack) {
    PlayerPrefs::Open(File());
    PlayerPrefs::SetInt("coins", 120);
    PlayerPrefs::SetFloat("sensitivity", 0.75f);
    PlayerPrefs::SetString("language", "中文");
    PlayerPrefs::SetString("doomed", "x");
    PlayerPrefs::DeleteKey("doomed");
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::IsOpen());

    PlayerPrefs::Open(File());
    EXPECT_FALSE(PlayerPrefs::Current().IsInMemory());
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 120);
    EXPECT_EQ(PlayerPrefs::GetFloat("sensitivity"), 0.75f);
    EXPECT_EQ(PlayerPrefs::GetString("language"), "中文");
    EXPECT_FALSE(PlayerPrefs::HasKey("doomed"));
    EXPECT_EQ(PlayerPrefs::GetString("coins", "d"), "d");

    PlayerPrefs::DeleteAll();
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Open(File());  // reopening saves the old store first, then reads the same file
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
}

TEST_F(PlayerPrefsTest, OpeningAgainSavesThePreviousStore) {
    PlayerPrefs::Open(File());
    PlayerPrefs::SetInt("level", 4);
    // No explicit Save here: switching stores is what puts level = 4 into the file.
    PlayerPrefs::OpenInMemory();
    EXPECT_TRUE(PlayerPrefs::Current().IsInMemory());
    EXPECT_FALSE(PlayerPrefs::HasKey("level"));
    PlayerPrefs::Open(File());
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 4);
}

TEST_F(PlayerPrefsTest, CallsWithoutAStoreUseAnInMemoryOne) {
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    // This read is the call that opens the in-memory store, which is why IsOpen changes from false
    // to true without an Open.
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 5), 5);
    EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
    ASSERT_TRUE(PlayerPrefs::IsOpen());
    EXPECT_TRUE(PlayerPrefs::Current().IsInMemory());
    PlayerPrefs::SetInt("n", 1);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(PlayerPrefs::GetInt("n"), 1);
}

}  // namespace
}  // namespace engine
