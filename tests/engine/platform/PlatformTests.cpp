/*
 * Checks the process-wide settings and services that Platform offers on a Linux desktop: build and
 * quit flags, frame rate, data folders, bundled input text and the shared task pool. These
 * settings are static and there is no fixture to reset them, so the tests that change paths or the
 * debug flag restore the defaults at their end. An assertion that returned early would skip that
 * step. Environment changes are undone by ScopedEnv instead.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TaskPool.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TempFolder.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogType;
using engine::Platform;
using engine::RuntimePlatform;

namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied because setenv may invalidate the pointer from getenv. An empty
        // optional means the variable was not set, so the destructor removes it again instead of
        // leaving it set to an empty value.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Not a copy: the name must outlive this object, as the string literals used here do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PlatformTest, DesktopFacts) {
    EXPECT_EQ(Platform::Current(), RuntimePlatform::Desktop);
    EXPECT_FALSE(Platform::IsMobilePlatform());
    EXPECT_FALSE(Platform::IsEditor());
    EXPECT_EQ(engine::RuntimePlatformName(RuntimePlatform::Desktop), "Desktop");
    EXPECT_EQ(engine::RuntimePlatformName(RuntimePlatform::Android), "Android");
    EXPECT_EQ(engine::RuntimePlatformName(RuntimePlatform::IPhone), "IPhone");
    EXPECT_GT(Platform::SystemMemorySize(), 0);
}

TEST(PlatformTest, DebugBuildFlagCanBeOverridden) {
#ifdef NDEBUG
    const bool built = false;
#else
    const bool built = true;
#endif
    EXPECT_EQ(Platform::IsDebugBuild(), built);
    // Forcing the opposite of the compiled value makes the override visible in debug and release
    // builds alike.
    Platform::SetDebugBuildForTest(!built);
    EXPECT_EQ(Platform::IsDebugBuild(), !built);
    Platform::SetDebugBuildForTest(std::nullopt);
    EXPECT_EQ(Platform::IsDebugBuild(), built);
}

TEST(PlatformTest, QuitOnlyRaisesAFlag) {
    Platform::ClearQuit();
    EXPECT_FALSE(Platform::QuitRequested());
    Platform::Quit();
    // The second request checks that this is a flag and not a count, since one ClearQuit has to
    // undo both.
    Platform::Quit();
    EXPECT_TRUE(Platform::QuitRequested());
    Platform::ClearQuit();
    EXPECT_FALSE(Platform::QuitRequested());
}

TEST(PlatformTest, TargetFrameRate) {
    Platform::SetTargetFrameRate(30);
    EXPECT_EQ(Platform::TargetFrameRate(), 30);
    Platform::SetTargetFrameRate(0);  // no sense in 0 fps: back to the default
    EXPECT_EQ(Platform::TargetFrameRate(), -1);
    Platform::SetTargetFrameRate(-7);
    EXPECT_EQ(Platform::TargetFrameRate(), -1);
}

TEST(PlatformTest, DataPathIsAbsoluteAndDefaultsBesideTheExecutable) {
    // On Linux this link points to the running executable, so the expected folder does not depend
    // on the working directory.
    const fs::path exeDir = fs::read_symlink("/proc/self/exe").parent_path();
    Platform::SetDataPath("");
    EXPECT_EQ(Platform::DataPath(), (exeDir / "data").string());

    // The path is tidied as text: "game/.." cancels out and the trailing slash goes, giving
    // /srv/hero/data.
    Platform::SetDataPath("/srv/game/../hero/data/");
    EXPECT_EQ(Platform::DataPath(), "/srv/hero/data");
    Platform::SetDataPath("relative/data");
    EXPECT_EQ(Platform::DataPath(), (fs::current_path() / "relative/data").string());

    Platform::SetDataPath("");
    EXPECT_EQ(Platform::DataPath(), (exeDir / "data").string());
}

TEST(PlatformTest, PersistentDataPathIsCreatedOnDemand) {
    engine::test::TempFolder tmp("persist");
    {
        // The default follows XDG_DATA_HOME, then HOME.
        ScopedEnv xdg("XDG_DATA_HOME", (tmp / "xdg").c_str());
        Platform::SetPersistentDataPath("");
        // Setting the path must not touch the disk; the folder appears when PersistentDataPath is
        // read.
        EXPECT_FALSE(fs::exists(tmp / "xdg/hero"));
        EXPECT_EQ(Platform::PersistentDataPath(), (tmp / "xdg/hero").string());
        EXPECT_TRUE(fs::is_directory(tmp / "xdg/hero"));
    }
    {
        // XDG_DATA_HOME has to be cleared, because it would win over HOME.
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", tmp.Path().c_str());
        Platform::SetPersistentDataPath("");
        EXPECT_EQ(Platform::PersistentDataPath(), (tmp / ".local/share/hero").string());
        EXPECT_TRUE(fs::is_directory(tmp / ".local/share/hero"));
    }
    // The profile folder given on the command line wins.
    Platform::SetPersistentDataPath((tmp / "profile/nested/").string());
    EXPECT_EQ(Platform::PersistentDataPath(), (tmp / "profile/nested").string());
    EXPECT_TRUE(fs::is_directory(tmp / "profile/nested"));

    // A file in the way is reported, not thrown.
    std::ofstream(tmp / "blocked").put('x');
    Platform::SetPersistentDataPath((tmp / "blocked/inner").string());
    LogCapture log;
    Platform::PersistentDataPath();
    EXPECT_EQ(log.Count(LogType::Error, "Cannot create the user data folder"), 1);

    // Keeps the blocked path from reaching later tests.
    Platform::SetPersistentDataPath("");
}

TEST(PlatformTest, StandardInputComesFromTheBundledAsset) {
    engine::test::TempFolder data("stdin");
    Platform::SetDataPath(data.Path().string());
    {
        LogCapture log;
        EXPECT_EQ(Platform::ReadStandardInput(), "");
        EXPECT_EQ(log.Count(LogType::Warning, "Resource not found: StandardInput"), 1);
    }
    std::ofstream(data / "StandardInput.txt") << "3\n1 2 3\n";
    // The file was added after a failed read, so a miss must not be remembered.
    EXPECT_EQ(Platform::ReadStandardInput(), "3\n1 2 3\n");
    engine::Resources::RegisterText("StandardInput", "from memory");
    // Text registered in memory takes precedence over the file, which is still in the data folder.
    EXPECT_EQ(Platform::ReadStandardInput(), "from memory");
    engine::Resources::UnregisterText("StandardInput");
    Platform::SetDataPath("");
}

TEST(PlatformTest, SharedBackgroundPoolIsOneAndWorks) {
    engine::TaskPool& pool = Platform::BackgroundTasks();
    EXPECT_EQ(&pool, &Platform::BackgroundTasks());
    EXPECT_EQ(pool.WorkerCount(), engine::TaskPool::DefaultWorkerCount());
    int value = 0;
    // Wait must return before value is read: the task writes to it through a reference, possibly
    // on another thread.
    pool.Submit([&value] { value = 42; }).Wait();
    EXPECT_EQ(value, 42);
}

}  // namespace
