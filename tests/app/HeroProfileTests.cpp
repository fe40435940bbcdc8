// The game binary on profile folders it cannot use as a plain writable store.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/ProfileLock.h"
#include "tests/support/HeroRun.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Binary mode and stream buffer iterators keep each byte, blanks and line ends included, so two
// results can be compared for equality. A file that cannot be opened reads as an empty string.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes a store holding one known setting, then stamps a schema number into it with plain SQL,
// behind the back of PrefsStore. With 2 the file looks newer than the program, which knows 1. A
// failed ASSERT leaves only this helper; the calling test goes on.
void StoreWithSchema(const fs::path& file, int schema) {
    engine::PrefsStore::Open(file)->SetString("v1_3_FarClipPlane", R"({"$content":320,"$type":"System.Int32"})");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const std::string sql = "PRAGMA user_version = " + std::to_string(schema);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST(HeroProfile, BadProfileFoldersExitWithAMessage) {
    engine::test::TempFolder tmp("hero-profile");
    const fs::path file = tmp / "a-file";
    std::ofstream(file) << "not a folder";
    const fs::path busy = tmp / "busy";
    std::string error;
    // Held here as a running game would hold it.
    const std::optional<engine::ProfileLock> held = engine::ProfileLock::Acquire(busy, true, error);
    // Both are checked because a lock object may come back without holding the lock. It stays in
    // scope to the end of the test and so still blocks the folder when the busy case runs.
    ASSERT_TRUE(held && held->Held()) << error;

    struct Case {
        std::string profileDir;  // as given on the command line
        int status;
        std::string message;
    };
    // The second path lies below a regular file, so creating the folder must fail. The pair of
    // single quotes in the third is how an empty argument is written on a command line.
    const std::vector<Case> cases{
        {file.string(), 2, "hero: the profile folder '" + file.string() + "' cannot be used: it is not a folder\n"},
        {(file / "profile").string(), 2,
         "hero: the profile folder '" + (file / "profile").string() +
             "' cannot be used: it cannot be created (Not a directory)\n"},
        {"''", 2, "hero: --profile-dir needs a folder, got an empty text\n"},
        {busy.string(), 2,
         "hero: the profile folder '" + busy.string() +
             "' is in use by another running game; only one may use it at a time\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profileDir);
        const testsupport::HeroRun run = testsupport::RunHero("--headless --frames 2 --profile-dir " + c.profileDir);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    // Being refused as a profile folder must not cost the file its contents.
    EXPECT_EQ(ReadBytes(file), "not a folder");
}

// The store is read, so the stored settings hold, and the file is left exactly as it was.
struct ReadOnlyCase {
    const char* name;
    // Fills the folder with a store and brings it into the state under test; it runs before the
    // reference bytes are taken.
    std::function<void(const fs::path& folder)> prepare;
    std::string warning;  // after "[warning] Preferences: '<folder>/prefs.db' "
};

TEST(HeroProfile, AStoreThatMustNotBeWrittenIsReadAndKept) {
    const std::vector<ReadOnlyCase> cases{
        {"newer schema", [](const fs::path& folder) { StoreWithSchema(folder / "prefs.db", 2); },
         "was written by a newer version of the program (schema 2, this one knows 1); it is opened read-only, changes "
         "will not be kept"},
        {"read-only folder",
         [](const fs::path& folder) {
             // The store has to be written first: once the folder has mode 0555, an ordinary user
             // can no longer create a file in it.
             StoreWithSchema(folder / "prefs.db", 1);
             ::chmod(folder.c_str(), 0555);
         },
         "is in a read-only folder; it is opened read-only, changes will not be kept"},
    };
    for (const ReadOnlyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The outer folder gets mode 0755 so that the user the game runs as can pass through it to
        // the profile folder.
        engine::test::TempFolder tmp("hero-readonly");
        ::chmod(tmp.Path().c_str(), 0755);
        const fs::path folder = tmp / "profile";
        fs::create_directories(folder);
        // As root the game runs as "nobody" (below), who owns the folder: the mode bits decide.
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        }
        c.prepare(folder);
        if (::geteuid() == 0) {
            // The store was created by root, so it is handed over as well. In the newer schema
            // case the game could then write the file by its permissions, and only the schema
            // number holds it back.
            ASSERT_EQ(::chown((folder / "prefs.db").c_str(), 65534, 65534), 0);
        }
        const std::string before = ReadBytes(folder / "prefs.db");
        // Root is not bound by mode bits, so the read-only folder would have no effect on it;
        // setpriv starts the game as the other user. Without root no launcher is needed.
        const std::string launcher = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
        const testsupport::HeroRun run =
            testsupport::RunHero("--headless --frames 5 --scene Menu --profile-dir " + folder.string(), launcher);
        ::chmod(folder.c_str(), 0755);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("[warning] Preferences: '" + (folder / "prefs.db").string() + "' " + c.warning),
                  std::string::npos)
            << run.output;
        // Falling back to a store in memory would also leave the file unchanged, but the saved
        // settings would be lost to the run.
        EXPECT_EQ(run.output.find("in-memory"), std::string::npos) << run.output;
        EXPECT_EQ(ReadBytes(folder / "prefs.db"), before) << "the store was written";
        // Opened only after the byte comparison, so that this access cannot disturb it.
        EXPECT_EQ(engine::PrefsStore::Open(folder / "prefs.db")->GetString("v1_3_FarClipPlane"),
                  R"({"$content":320,"$type":"System.Int32"})");
    }
}

}  // namespace
