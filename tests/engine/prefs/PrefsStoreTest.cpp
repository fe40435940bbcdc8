/*
 * Pins down how a PrefsStore holds typed values in memory, writes them to an SQLite file on Save
 * or destruction, and deals with files it cannot read. The PrefsSemantics tests run once per
 * backing, so a store in memory and one in a file must behave alike. The PrefsFile tests close,
 * kill or damage a file store, then look at the result through a new store, a separate SQL
 * connection or the raw bytes. Stores are often scoped or temporary on purpose, because their
 * destruction is what saves and closes the file.
 */
#include "engine/prefs/PrefsStore.h"

#include <bit>
#include <cmath>
#include <csignal>
#include <functional>
#include <limits>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/Log.h"
#include "PrefsTestSupport.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using prefs_test::ReadBytes;
using prefs_test::TempFolder;
using prefs_test::WriteBytes;
using namespace std::string_literals;

// Runs SQL on the file through a separate connection, the way an outside tool would see it.
std::vector<std::string> Query(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    // SQLITE_OPEN_CREATE lets tests build a file with a foreign table through this helper, before
    // any store has touched it.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << file;
        // SQLite usually hands back a handle even when opening fails, so it is closed on this path
        // as well.
        sqlite3_close(db);
        return rows;
    }
    // Called once per result row. Columns are joined with '|' and a null column becomes the word
    // NULL, so a row reads like "1|integer|-2147483648". Returning 0 tells SQLite to go on with
    // the next row.
    auto collect = [](void* out, int n, char** values, char**) {
        std::string row;
        for (int i = 0; i < n; ++i) row += (i ? "|" : "") + std::string(values[i] ? values[i] : "NULL");
        static_cast<std::vector<std::string>*>(out)->push_back(row);
        return 0;
    };
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), collect, &rows, &message) != SQLITE_OK)
        ADD_FAILURE() << sql << ": " << (message ? message : "?");
    sqlite3_free(message);
    sqlite3_close(db);
    return rows;
}

// Comparing bits tells -0.0f from 0.0f, which == treats as equal, and lets a NaN match itself,
// which == never does.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// Keys and values that break naive SQL or string handling.
const std::vector<std::string>& TrickyTexts() {
    // The s suffix on the text with the embedded nul keeps its full length; as a plain literal it
    // would end at "embedded" and test nothing special.
    static const std::vector<std::string> texts = {
        "plain",
        "",
        "it's \"quoted\"",
        "'); DROP TABLE prefs; --",
        "汉字 中文 设置",
        "Ünïcødé ✓ 🚗",
        "embedded\0nul"s,
        "trailing space ",
        std::string(5000, 'x'),
    };
    return texts;
}

const std::vector<int32_t> kInts = {0, 1, -1, 42, std::numeric_limits<int32_t>::min(),
                                    std::numeric_limits<int32_t>::max()};
const std::vector<float> kFloats = {0.0f, -0.0f, 1.5f, -3.25e7f, std::numeric_limits<float>::denorm_min(),
                                    std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::quiet_NaN()};

// Stores each value under its type and index, so kInts[4] goes to "int4". ExpectValueTable
// rebuilds the same names, so the two must change together.
void WriteValueTable(PrefsStore& store) {
    for (size_t i = 0; i < kInts.size(); ++i) store.SetInt("int" + std::to_string(i), kInts[i]);
    for (size_t i = 0; i < kFloats.size(); ++i) store.SetFloat("float" + std::to_string(i), kFloats[i]);
    const auto& texts = TrickyTexts();
    for (size_t i = 0; i < texts.size(); ++i) {
        store.SetString("string" + std::to_string(i), texts[i]);
        // Each text gives two entries, one with it as the value and one with it as the key.
        store.SetString(texts[i], "value of " + texts[i]);  // the text as a key
    }
}

// The defaults 7 and "default" do not occur in the tables, so a lost entry shows as a mismatch
// instead of passing by chance.
void ExpectValueTable(const PrefsStore& store) {
    for (size_t i = 0; i < kInts.size(); ++i)
        EXPECT_EQ(store.GetInt("int" + std::to_string(i), 7), kInts[i]) << "int " << i;
    for (size_t i = 0; i < kFloats.size(); ++i)
        EXPECT_EQ(Bits(store.GetFloat("float" + std::to_string(i), 7.0f)), Bits(kFloats[i])) << "float " << i;
    const auto& texts = TrickyTexts();
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(store.GetString("string" + std::to_string(i), "default"), texts[i]) << "string " << i;
        EXPECT_TRUE(store.HasKey(texts[i])) << "key " << i;
        EXPECT_EQ(store.GetString(texts[i]), "value of " + texts[i]) << "key " << i;
    }
    // 6 ints + 9 floats + 2 * 9 texts = 33 entries; a higher count would mean that a key was split
    // or altered on the way.
    EXPECT_EQ(store.KeyCount(), kInts.size() + kFloats.size() + 2 * texts.size());
}

// Get/set behaviour must not depend on where the store lives.
enum class Backing { Memory, File };

// Runs each test on both backings. store_ is declared after folder_ and so is destroyed first,
// while the folder for its closing save still exists.
class PrefsSemantics : public ::testing::TestWithParam<Backing> {
protected:
    void SetUp() override {
        store_ = GetParam() == Backing::Memory ? PrefsStore::OpenInMemory() : PrefsStore::Open(folder_.Path() / "p.db");
        // Open falls back to memory when it cannot use a path; without this check the File runs
        // could quietly test the in-memory store twice.
        ASSERT_EQ(store_->IsInMemory(), GetParam() == Backing::Memory);
    }
    TempFolder folder_;
    std::unique_ptr<PrefsStore> store_;
};

TEST_P(PrefsSemantics, ValuesReadBackExactlyBeforeAndAfterSave) {
    WriteValueTable(*store_);
    ExpectValueTable(*store_);
    ASSERT_TRUE(store_->Save());
    ExpectValueTable(*store_);
}

TEST_P(PrefsSemantics, AKeyHoldsOneTypedValue) {
    PrefsStore& s = *store_;
    s.SetInt("k", 5);
    // A getter of another type returns the caller's default and does not convert: the int 5 is not
    // read as 5.0f.
    EXPECT_EQ(s.GetFloat("k", 2.5f), 2.5f);
    EXPECT_EQ(s.GetString("k", "fallback"), "fallback");
    EXPECT_EQ(s.GetString("k"), "");

    s.SetString("k", "text");  // another type replaces the value
    EXPECT_EQ(s.GetInt("k", -9), -9);
    EXPECT_EQ(s.GetString("k"), "text");
    s.SetFloat("k", 0.25f);
    EXPECT_EQ(s.GetString("k", "d"), "d");
    EXPECT_EQ(s.GetInt("k", 3), 3);
    EXPECT_EQ(s.GetFloat("k"), 0.25f);
    // Three types have been stored under "k" in turn, and each replaced the one before.
    EXPECT_EQ(s.KeyCount(), 1u);

    // A missing key reads as the default, a missing string as empty.
    EXPECT_FALSE(s.HasKey("missing"));
    EXPECT_EQ(s.GetString("missing"), "");
    EXPECT_EQ(s.GetStringView("missing", "dv"), "dv");
    EXPECT_EQ(s.GetInt("missing"), 0);
    EXPECT_EQ(s.GetFloat("missing"), 0.0f);
}

TEST_P(PrefsSemantics, DeletesAreSeenAtOnceAndSaved) {
    PrefsStore& s = *store_;
    s.SetInt("a", 1);
    s.SetString("b", "two");
    s.SetFloat("c", 3.0f);
    ASSERT_TRUE(s.Save());

    s.DeleteKey("a");
    // Deleting a key that was never set is allowed and has no effect on the others.
    s.DeleteKey("never-set");
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_EQ(s.GetInt("a", -1), -1);
    EXPECT_TRUE(s.HasKey("b"));
    ASSERT_TRUE(s.Save());
    EXPECT_FALSE(s.HasKey("a"));

    s.DeleteAll();
    EXPECT_EQ(s.KeyCount(), 0u);
    // Save has to apply the delete-all before this value; in the other order "after" would be lost
    // along with "b" and "c".
    s.SetInt("after", 9);  // set after a delete-all survives it
    ASSERT_TRUE(s.Save());
    EXPECT_FALSE(s.HasKey("b"));
    EXPECT_FALSE(s.HasKey("c"));
    EXPECT_EQ(s.GetInt("after"), 9);
}

TEST_P(PrefsSemantics, OnlyRealChangesArePendingAndAnIdleSaveWritesNothing) {
    PrefsStore& s = *store_;
    EXPECT_FALSE(s.HasPendingChanges());
    EXPECT_TRUE(s.Save());
    // CommittedSaves counts the saves that wrote something, not the calls: this Save succeeds and
    // the count stays 0.
    EXPECT_EQ(s.CommittedSaves(), 0);

    s.SetInt("volume", 8);
    s.SetString("name", "hero");
    s.SetFloat("sens", 0.5f);
    EXPECT_TRUE(s.HasPendingChanges());
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(s.CommittedSaves(), 1);  // all three in one transaction

    // Reads, rewriting the same values and deleting absent keys change nothing.
    (void)s.GetInt("volume");
    s.SetInt("volume", 8);
    s.SetString("name", "hero");
    s.SetFloat("sens", 0.5f);
    s.DeleteKey("absent");
    EXPECT_FALSE(s.HasPendingChanges());
    EXPECT_TRUE(s.Save());
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(s.CommittedSaves(), 1);

    // NaN never equals itself, but setting it twice is still no change.
    s.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(s.Save());
    s.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(s.HasPendingChanges());

    s.DeleteAll();
    ASSERT_TRUE(s.Save());
    // Compared with the count after the second DeleteAll, so the test does not depend on how many
    // saves came before.
    const int64_t before = s.CommittedSaves();
    s.DeleteAll();  // already empty
    EXPECT_FALSE(s.HasPendingChanges());
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(s.CommittedSaves(), before);
}

// Inside a batch, Save returns true but only notes the request. Three such calls are made here,
// two in the outer batch and one in the inner, and they become a single commit when the outermost
// batch ends.
TEST_P(PrefsSemantics, SavesInsideABatchWaitForItsEndAndCommitOnce) {
    PrefsStore& s = *store_;
    {
        PrefsStore::Batch outer(s);
        s.SetInt("length", 2);
        EXPECT_TRUE(s.Save());
        {
            PrefsStore::Batch inner(s);
            s.SetString("e0", "a");
            EXPECT_TRUE(s.Save());
        }
        EXPECT_TRUE(s.HasPendingChanges()) << "an inner batch's end does not save";
        s.SetString("e1", "b");
        EXPECT_TRUE(s.Save());
        EXPECT_EQ(s.CommittedSaves(), 0);
        EXPECT_TRUE(s.InBatch());
    }
    EXPECT_FALSE(s.InBatch());
    EXPECT_FALSE(s.HasPendingChanges());
    EXPECT_EQ(s.CommittedSaves(), 1);

    // A batch in which nobody asked for a save leaves its changes pending, as without one.
    {
        PrefsStore::Batch batch(s);
        s.SetInt("later", 1);
    }
    // Unlike the block above, no Save was called inside this batch, so its end commits nothing and
    // the count stays at 1.
    EXPECT_TRUE(s.HasPendingChanges());
    EXPECT_EQ(s.CommittedSaves(), 1);
}

// A revision lets a caller notice a change without comparing the text: as long as the number is
// the same, the entry is too. That works only if a number is not used again, even when an earlier
// text returns.
TEST_P(PrefsSemantics, ARevisionChangesWithItsEntryAndOnlyThen) {
    PrefsStore& s = *store_;
    // Starts at 1 so that the check below proves FindString wrote the 0 that stands for a missing
    // key.
    uint64_t r0 = 1;
    EXPECT_EQ(s.FindString("k", r0), nullptr);
    EXPECT_EQ(r0, 0u);

    s.SetString("k", "one");
    uint64_t r1 = 0;
    ASSERT_NE(s.FindString("k", r1), nullptr);
    EXPECT_EQ(*s.FindString("k", r1), "one");
    EXPECT_NE(r1, 0u);
    uint64_t again = 0;
    s.SetString("k", "one");  // no change
    (void)s.Save();
    // Neither setting the same text nor saving may move the revision, or callers would take an
    // unchanged entry for a new one.
    s.FindString("k", again);
    EXPECT_EQ(again, r1);

    s.SetString("k", "two");
    uint64_t r2 = 0;
    s.FindString("k", r2);
    EXPECT_NE(r2, r1);

    s.SetInt("k", 3);  // another type: no string, a new revision
    uint64_t r3 = 0;
    EXPECT_EQ(s.FindString("k", r3), nullptr);
    EXPECT_NE(r3, r2);

    s.SetString("k", "two");  // the text of an earlier revision comes back under a new one
    uint64_t r4 = 0;
    s.FindString("k", r4);
    EXPECT_NE(r4, r2);
    // Clearing the store must not restart the numbering; otherwise the new "two" could get r4
    // again and look unchanged to whoever remembers r4.
    s.DeleteAll();
    s.SetString("k", "two");
    uint64_t r5 = 0;
    s.FindString("k", r5);
    EXPECT_NE(r5, r4);
}

INSTANTIATE_TEST_SUITE_P(Backings, PrefsSemantics, ::testing::Values(Backing::Memory, Backing::File),
                         [](const auto& info) { return info.param == Backing::Memory ? "Memory" : "File"; });

class PrefsFile : public ::testing::Test {
protected:
    fs::path File() const { return folder_.Path() / "prefs.db"; }
    TempFolder folder_;
};

TEST_F(PrefsFile, ValuesSurviveReopenExactlyAndTheFileIsInspectable) {
    {
        auto store = PrefsStore::Open(File());
        WriteValueTable(*store);
        ASSERT_TRUE(store->Save());
    }
    // The first store has been closed by now, so what is checked here was loaded from the file.
    auto reopened = PrefsStore::Open(File());
    ASSERT_FALSE(reopened->IsInMemory());
    EXPECT_EQ(reopened->Path(), File());
    ExpectValueTable(*reopened);

    // Each type keeps its own SQLite storage class, so a database browser shows real values.
    EXPECT_EQ(Query(File(), "SELECT type, typeof(value), value FROM prefs WHERE key = 'int4'"),
              std::vector<std::string>{"1|integer|-2147483648"});
    // Indexes count from 0, so "float2" is kFloats[2], which is 1.5. The type column holds 1 for
    // an int, 2 for a float and 3 for a string.
    EXPECT_EQ(Query(File(), "SELECT type, typeof(value), value FROM prefs WHERE key = 'float2'"),
              std::vector<std::string>{"2|real|1.5"});
    EXPECT_EQ(Query(File(), "SELECT type, typeof(value), value FROM prefs WHERE key = 'string4'"),
              std::vector<std::string>{"3|text|汉字 中文 设置"});
    // WAL mode is recorded in the database file itself, which is why a separate connection reports
    // it.
    EXPECT_EQ(Query(File(), "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
}

TEST_F(PrefsFile, ChangesReachTheFileOnlyWhenSaved) {
    auto writer = PrefsStore::Open(File());
    writer->SetInt("kept", 1);
    writer->SetString("name", "first");
    ASSERT_TRUE(writer->Save());

    // A changed, a new and a deleted key, all still pending in the writer; the first reader must
    // see none of the three and the second must see them all.
    writer->SetInt("kept", 2);
    writer->SetInt("fresh", 3);
    writer->DeleteKey("name");
    {
        auto reader = PrefsStore::Open(File());
        EXPECT_EQ(reader->GetInt("kept"), 1);
        EXPECT_FALSE(reader->HasKey("fresh"));
        EXPECT_EQ(reader->GetString("name"), "first");
    }
    ASSERT_TRUE(writer->Save());
    {
        auto reader = PrefsStore::Open(File());
        EXPECT_EQ(reader->GetInt("kept"), 2);
        EXPECT_EQ(reader->GetInt("fresh"), 3);
        EXPECT_FALSE(reader->HasKey("name"));
    }

    writer->DeleteAll();
    writer->SetFloat("only", 1.0f);
    ASSERT_TRUE(writer->Save());
    // The delete-all and the later set go out in one save, leaving the single row with type 2, a
    // float.
    EXPECT_EQ(Query(File(), "SELECT key, type FROM prefs"), std::vector<std::string>{"only|2"});
}

TEST_F(PrefsFile, ClosingSavesPendingChanges) {
    // The temporary store is destroyed at the end of this statement, before the next line opens
    // the file again.
    PrefsStore::Open(File())->SetString("quit", "saved on close");
    EXPECT_EQ(PrefsStore::Open(File())->GetString("quit"), "saved on close");
}

// The child saves twice, changes more without saving and kills itself, so no destructor gets to
// save or close. The parent must then find the second save complete, with level 2 and name
// "second", and nothing of the third round.
TEST_F(PrefsFile, AKilledWriterLeavesItsLastSavedState) {
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Never destroyed: the process dies the way a crashed game would.
        PrefsStore* store = PrefsStore::Open(File()).release();
        store->SetInt("level", 1);
        store->SetString("name", "first");
        // _exit ends the child without running the test program's exit handlers. The codes 10, 11
        // and 12 tell the parent which step went wrong.
        if (!store->Save()) ::_exit(10);
        store->SetInt("level", 2);
        store->SetString("name", "second");
        if (!store->Save()) ::_exit(11);
        store->SetInt("level", 3);
        store->SetInt("unsaved", 5);
        store->DeleteKey("name");
        ::raise(SIGKILL);
        ::_exit(12);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Proves that the child died by a signal; a normal exit would mean that a save failed or the
    // kill did not work.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    // Picking up after a killed writer is ordinary work for the store: no warning, no error, and
    // the file is not moved aside as corrupt.
    LogCapture log;
    auto store = PrefsStore::Open(File());
    EXPECT_FALSE(store->IsInMemory());
    EXPECT_EQ(store->GetInt("level"), 2);
    EXPECT_EQ(store->GetString("name"), "second");
    EXPECT_FALSE(store->HasKey("unsaved"));
    EXPECT_EQ(log.Count(LogType::Warning) + log.Count(LogType::Error), 0);
    EXPECT_FALSE(fs::exists(File().string() + ".corrupt-1"));
}

// The text and the key are the same in both stores, yet the revision differs, so a number
// remembered from the closed store cannot be mistaken for a current one.
TEST_F(PrefsFile, ReopeningGivesEveryEntryANewRevision) {
    uint64_t before = 0, after = 0;
    {
        auto store = PrefsStore::Open(File());
        store->SetString("k", "v");
        ASSERT_TRUE(store->Save());
        store->FindString("k", before);
    }
    auto store = PrefsStore::Open(File());
    ASSERT_NE(store->FindString("k", after), nullptr);
    EXPECT_NE(after, before);
}

TEST_F(PrefsFile, MissingFoldersAreCreated) {
    const fs::path nested = folder_.Path() / "a" / "b" / "c" / "prefs.db";
    PrefsStore::Open(nested)->SetInt("x", 1);
    EXPECT_TRUE(fs::is_regular_file(nested));
    EXPECT_EQ(PrefsStore::Open(nested)->GetInt("x"), 1);
}

// Bytes that are not a readable store of ours, written by a few different accidents.
struct UnreadableCase {
    const char* name;
    std::function<void(const fs::path&)> make;
};

// Takes the file helpers from PrefsFile, which is already a Test, so only the parameter interface
// is added.
class PrefsUnreadableFile : public PrefsFile, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(PrefsUnreadableFile, IsMovedAsideAndAFreshStoreStarts) {
    GetParam().make(File());
    // Kept in memory to prove later that the file moved aside is the same, byte for byte.
    const std::string original = ReadBytes(File());
    ASSERT_FALSE(original.empty());
    const fs::path aside = File().string() + ".corrupt-1";

    LogCapture log;
    {
        auto store = PrefsStore::Open(File());
        EXPECT_FALSE(store->IsInMemory());
        EXPECT_EQ(store->KeyCount(), 0u);
        store->SetString("fresh", "start");
        EXPECT_TRUE(store->Save());
    }
    // The path of the moved file begins with the store's own path, so one warning that names it
    // satisfies both counts. The final count of 1 shows that there was no second warning.
    ASSERT_EQ(log.Count(LogType::Warning, File().string()), 1);
    EXPECT_EQ(log.Count(LogType::Warning, aside.string()), 1);
    EXPECT_EQ(log.Count(LogType::Error), 0);

    EXPECT_EQ(ReadBytes(aside), original);  // kept untouched for the player
    EXPECT_EQ(PrefsStore::Open(File())->GetString("fresh"), "start");
    EXPECT_EQ(log.Count(LogType::Warning), 1);  // the fresh file opens cleanly
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsUnreadableFile,
    ::testing::Values(
        UnreadableCase{"Garbage",
                       [](const fs::path& f) { WriteBytes(f, "this is not a database\x01\x02\xff" + std::string(3000, 'z')); }},
        UnreadableCase{"CorruptHeader",
                       [](const fs::path& f) {
                           // Saved and closed within this statement, so the bytes read next belong
                           // to a complete database.
                           PrefsStore::Open(f)->SetInt("lost", 1);
                           std::string bytes = ReadBytes(f);
                           // The first 16 bytes, which mark a file as SQLite, stay as they are;
                           // the rest of the 100-byte header is overwritten. The file looks right
                           // at first sight but cannot be used.
                           for (size_t i = 16; i < 100; ++i) bytes[i] = static_cast<char>(0xA5);
                           WriteBytes(f, bytes);
                       }},
        UnreadableCase{"CorruptPages",
                       [](const fs::path& f) {
                           {
                               auto s = PrefsStore::Open(f);
                               // 400 values of 200 bytes are about 80'000 bytes, enough to reach
                               // well past the first 4096 that the damage below spares.
                               for (int i = 0; i < 400; ++i) s->SetString("k" + std::to_string(i), std::string(200, 'v'));
                           }
                           std::string bytes = ReadBytes(f);
                           // The header survives and later content is damaged at every seventh
                           // byte. At i = 4103, for example, 4103 * 31 = 127193, whose low byte is
                           // 217.
                           for (size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(i * 31);
                           WriteBytes(f, bytes);
                       }},
        UnreadableCase{"WrongSchema",
                       [](const fs::path& f) { Query(f, "CREATE TABLE prefs(name TEXT, data INTEGER)"); }},
        UnreadableCase{"KeyNotUnique",
                       [](const fs::path& f) { Query(f, "CREATE TABLE prefs(key TEXT, type INTEGER, value BLOB)"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsFile, AnEarlierMovedAsideFileIsNeverReplaced) {
    WriteBytes(File(), "first garbage");
    // Opening moves the first garbage to ".corrupt-1"; closing leaves a good store in its place,
    // which the next line overwrites.
    PrefsStore::Open(File())->SetInt("a", 1);
    WriteBytes(File(), "second garbage");
    WriteBytes(File().string() + "-wal", "stale journal");
    LogCapture log;
    auto store = PrefsStore::Open(File());
    // ".corrupt-1" is taken, so the next number is used and the older file keeps its content.
    EXPECT_EQ(log.Count(LogType::Warning, File().string() + ".corrupt-2"), 1);
    EXPECT_EQ(ReadBytes(File().string() + ".corrupt-1"), "first garbage");
    EXPECT_EQ(ReadBytes(File().string() + ".corrupt-2"), "second garbage");
    // The journal travels with its database instead of being replayed into the fresh one.
    EXPECT_EQ(ReadBytes(File().string() + ".corrupt-2-wal"), "stale journal");
    EXPECT_FALSE(store->HasKey("a"));
    store->SetInt("b", 2);
    EXPECT_TRUE(store->Save());
}

TEST_F(PrefsFile, UnreadableEntriesAreSkippedAndDeleteAllClearsThem) {
    PrefsStore::Open(File())->SetInt("good", 1);
    // Written past the store's own checks: a type it does not know, a text marked as an int, and
    // 5000000000, which is above the int32_t maximum of 2147483647.
    Query(File(),
          "INSERT INTO prefs VALUES('unknown type', 9, 1);"
          "INSERT INTO prefs VALUES('int as text', 1, 'abc');"
          "INSERT INTO prefs VALUES('too big', 1, 5000000000)");
    LogCapture log;
    auto store = PrefsStore::Open(File());
    // One warning covers all three rows; the good entry beside them still loads.
    EXPECT_EQ(log.Count(LogType::Warning, "skipped 3 entries"), 1);
    EXPECT_EQ(store->GetInt("good"), 1);
    EXPECT_FALSE(store->HasKey("unknown type"));
    EXPECT_EQ(store->GetInt("too big", -1), -1);

    store->SetInt("int as text", 4);  // overwriting a skipped entry repairs it
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(PrefsStore::Open(File())->GetInt("int as text"), 4);

    store->DeleteKey("good");
    store->DeleteKey("int as text");
    // KeyCount covers only the entries the store could read. The rows "unknown type" and "too big"
    // are still in the file at this point.
    ASSERT_EQ(store->KeyCount(), 0u);
    // An empty store normally treats DeleteAll as no change, but here it has to stay pending, or
    // the two skipped rows would remain in the file for good.
    store->DeleteAll();  // still has the skipped rows to remove
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(Query(File(), "SELECT count(*) FROM prefs"), std::vector<std::string>{"0"});
}

TEST_F(PrefsFile, AnUnusablePathFallsBackToMemoryAndTouchesNothing) {
    const fs::path folderAsFile = folder_.Path() / "is-a-folder";
    fs::create_directories(folderAsFile / "inside");
    const fs::path blocker = folder_.Path() / "blocker";
    WriteBytes(blocker, "a file where a folder should be");

    // A folder in place of the file, a path that runs through a regular file, and an empty path.
    const std::vector<fs::path> paths = {folderAsFile, blocker / "prefs.db", fs::path()};
    for (const fs::path& path : paths) {
        SCOPED_TRACE(path.string());
        LogCapture log;
        auto store = PrefsStore::Open(path);
        EXPECT_TRUE(store->IsInMemory());
        EXPECT_EQ(log.Count(LogType::Error, "in-memory"), 1);
        store->SetInt("still works", 7);
        EXPECT_EQ(store->GetInt("still works"), 7);
        // Saving in memory counts as success, so callers need no special handling after the
        // fallback.
        EXPECT_TRUE(store->Save());
    }
    EXPECT_TRUE(fs::is_directory(folderAsFile / "inside"));
    EXPECT_EQ(ReadBytes(blocker), "a file where a folder should be");
    // Moving aside is for unreadable files; a folder found at the path keeps its name and content.
    EXPECT_FALSE(fs::exists(folderAsFile.string() + ".corrupt-1"));
}

TEST_F(PrefsFile, TwoStoresOnOneFileSeeEachOthersSavesOnReopen) {
    auto a = PrefsStore::Open(File());
    auto b = PrefsStore::Open(File());
    a->SetInt("a", 1);
    b->SetInt("b", 2);
    ASSERT_TRUE(a->Save());
    // b was opened before a saved and does not know key "a". Its save writes its own changes and
    // not its whole content, so a's row stays.
    ASSERT_TRUE(b->Save());  // does not wipe what the other wrote
    auto c = PrefsStore::Open(File());
    EXPECT_EQ(c->GetInt("a"), 1);
    EXPECT_EQ(c->GetInt("b"), 2);
}

}  // namespace
}  // namespace engine
