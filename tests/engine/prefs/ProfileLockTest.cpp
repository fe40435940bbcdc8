/*
 * Checks that a profile folder has one holder at a time, within a process and across a forked
 * child. The tests call Acquire with a path, a required flag and an error string, then judge the
 * outcome by whether an optional came back, whether it reports Held, and the text of the error or
 * logged warning. A folder in use is refused whatever the flag says. An unusable folder is refused
 * when required, and otherwise yields a lock that holds nothing.
 */
#include "engine/prefs/ProfileLock.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "PrefsTestSupport.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using prefs_test::TempFolder;
using prefs_test::WriteBytes;

// Begins with the quote that closes the folder's path, so it can be appended to a path or searched
// for alone.
const std::string kInUse = "' is in use by another running game; only one may use it at a time";

TEST(ProfileLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    TempFolder tmp;
    const fs::path folder = tmp / "new" / "profile";
    std::string error;
    std::optional<ProfileLock> first = ProfileLock::Acquire(folder, true, error);
    ASSERT_TRUE(first.has_value()) << error;
    EXPECT_TRUE(first->Held());
    EXPECT_TRUE(fs::is_directory(folder)) << "a missing folder is created";

    // Required or not: a folder in use is never shared.
    for (bool required : {true, false}) {
        // Cleared so that the text left by the previous round cannot satisfy the comparison below.
        error.clear();
        EXPECT_FALSE(ProfileLock::Acquire(folder, required, error).has_value());
        EXPECT_EQ(error, "the profile folder '" + folder.string() + kInUse);
    }
    // Destroying the first lock is the release under test; nothing else happens before the next
    // attempt.
    first.reset();
    EXPECT_TRUE(ProfileLock::Acquire(folder, true, error).has_value()) << error;
}

TEST(ProfileLock, AKilledHolderReleasesTheFolder) {
    TempFolder tmp;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string error;
        std::optional<ProfileLock> lock = ProfileLock::Acquire(tmp.Path(), true, error);
        const char held = lock ? 'y' : 'n';
        // The byte tells the parent that the child's attempt is over, so the parent's own Acquire
        // cannot run ahead of it.
        if (::write(ready[1], &held, 1) != 1) ::_exit(1);
        // The child stays here with its lock alive, so no destructor runs and its death is the
        // only thing that can free the folder.
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(held, 'y');
    std::string error;
    EXPECT_FALSE(ProfileLock::Acquire(tmp.Path(), true, error).has_value());
    EXPECT_NE(error.find(kInUse), std::string::npos) << error;

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    error.clear();
    EXPECT_TRUE(ProfileLock::Acquire(tmp.Path(), true, error).has_value()) << error;
}

TEST(ProfileLock, AnUnusableFolderIsAnErrorOnlyWhenRequired) {
    TempFolder tmp;
    const fs::path file = tmp / "a-file";
    WriteBytes(file, "not a folder");
    struct Case {
        fs::path folder;
        std::string why;
    };
    // The second path lies below a regular file, so creating it fails with the system's "Not a
    // directory" text.
    const Case cases[] = {
        {file, "it is not a folder"},
        {file / "profile", "it cannot be created (Not a directory)"},
        {fs::path(), "it is an empty path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.string());
        const std::string expected = "the profile folder '" + c.folder.string() + "' cannot be used: " + c.why;
        std::string error;
        EXPECT_FALSE(ProfileLock::Acquire(c.folder, true, error).has_value());
        EXPECT_EQ(error, expected);

        // Not named by the user: the store falls back to memory there, so the game goes on.
        LogCapture log;
        error.clear();
        std::optional<ProfileLock> lock = ProfileLock::Acquire(c.folder, false, error);
        ASSERT_TRUE(lock.has_value());
        EXPECT_FALSE(lock->Held());
        EXPECT_EQ(log.Count(LogType::Warning, expected), 1);
    }
    // The failed attempts must leave the user's file with its old content, neither truncated nor
    // replaced.
    EXPECT_EQ(prefs_test::ReadBytes(file), "not a folder");
}

}  // namespace
}  // namespace engine
