/*
 * Holds process-wide settings and answers questions about the machine. The folder paths and the
 * debug override sit behind a mutex, while the play, quit and frame rate values are independent
 * atomics that need no lock. An empty stored path means that the default is worked out on the next
 * request and then kept. The shared task pool is also made on first request and lives until exit.
 */
#include "engine/platform/Platform.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>

#include "engine/platform/Log.h"
#include "engine/platform/TaskPool.h"
#include "engine/resources/Resources.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

struct PlatformState {
    std::mutex mutex;
    std::string dataPath;        // empty: default
    std::string persistentPath;  // empty: default
    std::optional<bool> debugOverride;
    std::atomic<bool> playing{true};
    std::atomic<bool> quit{false};
    std::atomic<int32_t> targetFrameRate{-1};
};

PlatformState& State() {
    static PlatformState state;
    return state;
}

// Absolute and lexically clean, no trailing separator.
std::string CleanAbsolute(const fs::path& p) {
    // The error_code overload avoids an exception; if no absolute path can be made, the path is
    // cleaned as given.
    std::error_code ec;
    fs::path abs = fs::absolute(p, ec);
    if (ec) abs = p;
    abs = abs.lexically_normal();
    // Normalising "/a/b/../c/" gives "/a/c/", so the loop below strips the last slash. The size
    // check keeps the root "/" from becoming empty.
    std::string s = abs.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::string DefaultDataPath() {
    std::error_code ec;
    // On Linux this link names the running executable, so the result does not depend on the folder
    // the program was started from.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        Log::Warningf("Cannot find the executable's folder ({}); using the working folder for data", ec.message());
        return CleanAbsolute(fs::current_path(ec) / "data");
    }
    return CleanAbsolute(exe.parent_path() / "data");
}

std::string DefaultPersistentPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An unset, empty or relative value is skipped. "/x" gives "/x/hero", while "x" falls through
    // to HOME, which is checked the same way.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return CleanAbsolute(fs::path(xdg) / "hero");
    const char* home = std::getenv("HOME");
    if (home && *home && fs::path(home).is_absolute())
        return CleanAbsolute(fs::path(home) / ".local" / "share" / "hero");
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    if (ec) tmp = "/tmp";
    Log::Warning("No home folder known; keeping user data in the temporary folder");
    return CleanAbsolute(tmp / "hero");
}

}  // namespace

std::string_view RuntimePlatformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::Desktop: return "Desktop";
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::IPhone: return "IPhone";
    }
    // Reached only by a value cast from a number outside the enum. Keeping this outside the switch
    // lets the compiler warn about an unhandled new enumerator.
    return "Unknown";
}

RuntimePlatform Platform::Current() { return RuntimePlatform::Desktop; }

bool Platform::IsMobilePlatform() { return Current() != RuntimePlatform::Desktop; }

bool Platform::IsPlaying() { return State().playing.load(); }

void Platform::SetPlaying(bool playing) { State().playing.store(playing); }

bool Platform::IsDebugBuild() {
    PlatformState& s = State();
    std::lock_guard lock(s.mutex);
    // The test override wins over the build type, and nullopt falls through to it.
    if (s.debugOverride) return *s.debugOverride;
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

void Platform::SetDebugBuildForTest(std::optional<bool> debug) {
    PlatformState& s = State();
    std::lock_guard lock(s.mutex);
    s.debugOverride = debug;
}

std::string Platform::DataPath() {
    PlatformState& s = State();
    std::lock_guard lock(s.mutex);
    // The result is cached, so later calls return the same folder until SetDataPath changes or
    // clears it.
    if (s.dataPath.empty()) s.dataPath = DefaultDataPath();
    return s.dataPath;
}

void Platform::SetDataPath(std::string_view dir) {
    PlatformState& s = State();
    std::lock_guard lock(s.mutex);
    // The path is made absolute now, so a later change of working folder does not move it.
    s.dataPath = dir.empty() ? std::string() : CleanAbsolute(fs::path(dir));
}

std::string Platform::PersistentDataPath() {
    PlatformState& s = State();
    std::string path;
    {
        std::lock_guard lock(s.mutex);
        // The environment is read only while the path is empty; a later change to it has no effect
        // until the path is cleared.
        if (s.persistentPath.empty()) s.persistentPath = DefaultPersistentPath();
        path = s.persistentPath;
    }
    // The disk is touched outside the lock, on a local copy of the path. The check runs on every
    // call, so a folder deleted meanwhile is made again. If that fails, the error is logged and
    // the path is still returned.
    std::error_code ec;
    if (!fs::is_directory(path, ec)) {
        fs::create_directories(path, ec);
        if (ec) Log::Errorf("Cannot create the user data folder {}: {}", path, ec.message());
    }
    return path;
}

void Platform::SetPersistentDataPath(std::string_view dir) {
    PlatformState& s = State();
    std::lock_guard lock(s.mutex);
    s.persistentPath = dir.empty() ? std::string() : CleanAbsolute(fs::path(dir));
}

void Platform::Quit() { State().quit.store(true); }

bool Platform::QuitRequested() { return State().quit.load(); }

void Platform::ClearQuit() { State().quit.store(false); }

int32_t Platform::TargetFrameRate() { return State().targetFrameRate.load(); }

// Zero and negative rates are stored as -1, so readers have one value to test for the default.
void Platform::SetTargetFrameRate(int32_t fps) { State().targetFrameRate.store(fps <= 0 ? -1 : fps); }

int32_t Platform::SystemMemorySize() {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        // rfind with position 0 tests for a prefix. For "MemTotal: 16384000 kB" the 9 label
        // characters are cut off, 16384000 is read, and dividing by 1024 gives 16000 MB.
        if (line.rfind("MemTotal:", 0) != 0) continue;
        std::istringstream fields(line.substr(9));
        int64_t kb = 0;
        if (fields >> kb && kb > 0) return static_cast<int32_t>(kb / 1024);
        // A MemTotal line without a positive number ends the search and falls to the warning and
        // 0.
        break;
    }
    Log::Warning("Cannot read the system memory size from /proc/meminfo");
    return 0;
}

// When the asset gives no text, the result is an empty string rather than an error.
std::string Platform::ReadStandardInput() { return Resources::LoadText("StandardInput").value_or(std::string()); }

TaskPool& Platform::BackgroundTasks() {
    // The pool logs while it starts, so the log outlives it at exit.
    static TaskPool pool(TaskPool::DefaultWorkerCount());
    return pool;
}

// If nothing has used the pool yet, this call makes it first. Tasks submitted afterwards run on
// the submitting thread.
void Platform::ShutdownBackgroundTasks() { BackgroundTasks().Shutdown(); }

}  // namespace engine
