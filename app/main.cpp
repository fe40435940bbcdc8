// hero: the game's executable.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "content/scenes/GameScenes.h"
#include "engine/backend/Backend.h"
#include "engine/math/Random.h"
#include "engine/object/Engine.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Stopwatch.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/SceneManager.h"

namespace {

std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (auto& n : names) out += (out.empty() ? "" : ", ") + ("\"" + n + "\"");
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<App::AppOptions> parsed = App::ParseOptions(args, error);
    if (!parsed) {
        std::fprintf(stderr, "hero: %s\n%s", error.c_str(), App::UsageText().c_str());
        return 2;
    }
    App::AppOptions opt = *parsed;
    if (opt.help) {
        std::printf("%s", App::UsageText().c_str());
        return 0;
    }

    Content::RegisterGameScenes();
    if (!engine::SceneManager::IsRegistered(opt.scene)) {
        std::fprintf(stderr, "hero: unknown scene \"%s\"; known scenes: %s\n", opt.scene.c_str(),
                     Join(engine::SceneManager::RegisteredNames()).c_str());
        return 2;
    }

    if (!opt.dataDir.empty()) engine::Platform::SetDataPath(opt.dataDir);
    if (!opt.profileDir.empty()) engine::Platform::SetPersistentDataPath(opt.profileDir);
    engine::Platform::SetPlaying(true);
    engine::Random::InitState(int32_t(opt.seed));

    const std::filesystem::path prefsFile = std::filesystem::path(engine::Platform::PersistentDataPath()) / "prefs.db";
    engine::PlayerPrefs::Open(prefsFile.string());

    bool headless = opt.headless;
    if (!headless) {
        engine::Log::Info("No window back end in this build; running headless");
        headless = true;
    }
    const int64_t frames = opt.frames > 0 ? opt.frames : App::kDefaultHeadlessFrames;

    int64_t ran = 0;
    engine::Stopwatch watch;
    watch.Start();
    {
        engine::Engine engine(engine::EngineOptions{headless, true});
        engine.LoadSceneNow(opt.scene);
        engine::HeadlessBackend backend;
        ran = engine.Run(backend, frames);
        engine.Quit();
    }
    engine::PlayerPrefs::Close();
    engine::Platform::ShutdownBackgroundTasks();
    if (!opt.screenshot.empty()) engine::Log::Warning("--screenshot needs the window back end; no file written");
    std::printf("hero: %lld frames of \"%s\" (headless) in %.2f s\n", static_cast<long long>(ran), opt.scene.c_str(),
                watch.ElapsedSeconds());
    return 0;
}
