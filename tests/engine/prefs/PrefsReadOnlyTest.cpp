// Stores that must be read but never written: a read-only folder or file, a newer schema.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "PrefsTestSupport.h"
#include "engine/platform/Log.h"
#include "engine/prefs/PrefsStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using prefs_test::ReadBytes;
using prefs_test::RunUnprivileged;
using prefs_test::TempFolder;
using prefs_test::WriteBytes;

// Runs SQL on the file through a separate connection; sqlite3_open creates the file if it is
// absent. A failed ASSERT leaves only this helper, and the calling test goes on.
void Exec(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The temporary store is destroyed at the end of the statement, which saves the value and closes
// the file before the test changes any mode bits.
void SavedStore(const fs::path& file) { PrefsStore::Open(file)->SetInt("kept", 7); }

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// One starting state of folder and file, with what opening, reading and saving must then give. A
// null prepare leaves the folder empty.
struct Case {
    const char* name;
    std::function<void(const fs::path& file)> prepare;
    mode_t folderMode, fileMode;
    const char* outcome;  // kind of store | value read | whether a save succeeded
    const char* message;  // part of the one warning or error of the open; "" for none
};

class PrefsNotWritable : public ::testing::TestWithParam<Case> {};

TEST_P(PrefsNotWritable, IsReadAsItIsAndNeverWritten) {
    const Case& c = GetParam();
    TempFolder tmp;
    const fs::path folder = tmp / "profile";
    const fs::path file = folder / "prefs.db";
    fs::create_directories(folder);
    if (c.prepare) c.prepare(file);
    const bool hasFile = fs::exists(file);
    const std::string before = hasFile ? ReadBytes(file) : "";
    // Taken before the store is opened, so that whatever the open leaves behind shows up as a new
    // name.
    const std::set<std::string> namesBefore = Names(folder);
    // The owner is the unprivileged user the store runs as, so the mode bits are what decide.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        if (hasFile) {
            ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
        }
    }
    // Modes are set only after prepare has run, because prepare itself has to write into the
    // folder.
    if (hasFile) ::chmod(file.c_str(), c.fileMode);
    ::chmod(folder.c_str(), c.folderMode);

    // The lambda asserts nothing and returns its findings as one string in three parts split by
    // newlines: the outcome, the number of warnings and errors, and the first such message. A
    // read-only store gives "read-only|7|not saved", then "1", then the message.
    const std::optional<std::string> got = RunUnprivileged([&] {
        LogCapture log;
        std::string out;
        {
            auto store = PrefsStore::Open(file);
            out = store->IsReadOnly() ? "read-only" : store->IsInMemory() ? "memory" : "file";
            // The default -1 differs from the saved 7, so a value that could not be read is
            // visible in the outcome.
            out += "|" + std::to_string(store->GetInt("kept", -1));
            store->SetInt("kept", 99);
            out += store->Save() ? "|saved" : "|not saved";
        }
        // Collected after the store's scope has ended, so messages logged while it closes are
        // counted too.
        std::vector<std::string> said;
        for (const LogEntry& e : log.Entries())
            if (e.type == LogType::Warning || e.type == LogType::Error) said.push_back(e.message);
        return out + "\n" + std::to_string(said.size()) + "\n" + (said.empty() ? "" : said.front());
    });
    ::chmod(folder.c_str(), 0755);
    ASSERT_TRUE(got.has_value()) << "the unprivileged child did not finish";

    // Only the first two newlines separate parts; the message is the rest and may contain more of
    // them.
    const size_t first = got->find('\n'), second = got->find('\n', first + 1);
    EXPECT_EQ(got->substr(0, first), c.outcome);
    const std::string said = got->substr(second + 1);
    if (*c.message) {
        EXPECT_EQ(got->substr(first + 1, second - first - 1), "1") << said;
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
    } else {
        EXPECT_EQ(got->substr(first + 1, second - first - 1), "0") << said;
    }
    // The writable case is the control: its file is meant to change, so the checks for an
    // untouched file do not apply.
    if (std::string(c.outcome).starts_with("file")) return;
    if (hasFile) {
        EXPECT_EQ(ReadBytes(file), before) << "the file was written";
    }
    // SQLite may create -shm and -wal files just to read a database in WAL mode, so those two
    // endings are allowed.
    for (const std::string& name : Names(folder))
        EXPECT_TRUE(namesBefore.count(name) || name.ends_with("-shm") || name.ends_with("-wal"))
            << name << " was left beside the store";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsNotWritable,
    ::testing::Values(
        Case{"WritableFolder", SavedStore, 0755, 0644, "file|7|saved", ""},
        Case{"ReadOnlyFolder", SavedStore, 0555, 0644, "read-only|7|not saved",
             "prefs.db' is in a read-only folder; it is opened read-only, changes will not be kept"},
        Case{"ReadOnlyFile", SavedStore, 0755, 0444, "read-only|7|not saved",
             "prefs.db' is read-only; it is opened read-only, changes will not be kept"},
        Case{"ReadOnlyFolderWithoutAStore", nullptr, 0555, 0644, "memory|-1|saved",
             "(its folder is read-only); using an in-memory store, changes will not be kept"},
        Case{"CorruptFileInAReadOnlyFolder", [](const fs::path& f) { WriteBytes(f, "not a database at all"); }, 0555,
             0644, "memory|-1|saved", "(not an SQLite database, and it is read-only); using an in-memory store"},
        Case{"NewerSchema",
             [](const fs::path& f) {
                 // The store writes its own layout first and only the version number is raised
                 // afterwards, so the value 7 stays readable and the store opens read-only.
                 SavedStore(f);
                 Exec(f, "PRAGMA user_version = 2");
             },
             0755, 0644, "read-only|7|not saved",
             "prefs.db' was written by a newer version of the program (schema 2, this one knows 1); it is opened "
             "read-only, changes will not be kept"},
        Case{"NewerSchemaWithOtherColumns",
             [](const fs::path& f) {
                 // The file is created here with columns the store does not know. Nothing can be
                 // read from it, so the result is an in-memory store, whose Save succeeds although
                 // the file stays as it was.
                 Exec(f,
                      "CREATE TABLE prefs(name TEXT PRIMARY KEY, data BLOB); INSERT INTO prefs VALUES('a', 'b');"
                      " PRAGMA user_version = 3");
             },
             0755, 0644, "memory|-1|saved",
             "was written by a newer version of the program (schema 3, this one knows 1)"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
