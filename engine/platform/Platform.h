#pragma once
// Facts about the running platform, the data folders, quit requests and the shared
// background pool.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class TaskPool;

enum class RuntimePlatform : int32_t { Desktop = 0, Android = 1, IPhone = 2 };

std::string_view RuntimePlatformName(RuntimePlatform platform);

class Platform {
public:
    static RuntimePlatform Current();
    static bool IsMobilePlatform();

    static bool IsPlaying();
    static void SetPlaying(bool playing);
    static bool IsEditor() { return false; }

    // True when built without NDEBUG; tests may pretend either way (nullopt restores).
    static bool IsDebugBuild();
    static void SetDebugBuildForTest(std::optional<bool> debug);

    // Absolute read-only content folder, without a trailing separator. Defaults to the
    // folder "data" beside the executable; an empty argument restores the default.
    static std::string DataPath();
    static void SetDataPath(std::string_view dir);

    // Writable per-user folder, created when first asked for. Defaults to
    // $XDG_DATA_HOME/hero or ~/.local/share/hero; an empty argument restores the default.
    static std::string PersistentDataPath();
    static void SetPersistentDataPath(std::string_view dir);

    // Quit only raises a flag: the frame loop ends the run when it sees it.
    static void Quit();
    static bool QuitRequested();
    static void ClearQuit();

    // -1 means the platform's default rate.
    static int32_t TargetFrameRate();
    static void SetTargetFrameRate(int32_t fps);

    // Physical memory in MB, 0 when it cannot be read.
    static int32_t SystemMemorySize();

    // Text of the bundled asset "StandardInput"; the process's stdin is never read.
    static std::string ReadStandardInput();

    // Shared pool for background work, made on first use.
    static TaskPool& BackgroundTasks();
    // Finishes queued background work and stops the shared pool (at quit).
    static void ShutdownBackgroundTasks();
};

}  // namespace engine
