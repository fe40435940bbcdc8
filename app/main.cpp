// hero: the game's executable.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "content/city/CitySeed.h"
#include "content/scenes/GameScenes.h"
#include "engine/backend/Backend.h"
#include "engine/backend/SdlBackend.h"
#include "engine/input/KeyBindings.h"
#include "engine/math/Random.h"
#include "engine/object/Engine.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Stopwatch.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/SceneManager.h"
#include "engine/types/TypeRegistry.h"
#include "game/core/CoreTypes.h"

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

    // Stored types first: the saved profile reads through the closed registry.
    Game::RegisterCoreTypes();
    engine::TypeRegistry::Default();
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
    Content::SetCitySeed(opt.seed);

    const std::filesystem::path prefsFile = std::filesystem::path(engine::Platform::PersistentDataPath()) / "prefs.db";
    engine::PlayerPrefs::Open(prefsFile.string());

    // A window when a display is there and --headless is not given.
    bool headless = opt.headless || !engine::SdlBackend::DisplayAvailable();
    if (!opt.headless && headless) engine::Log::Info("No display; running headless");
    std::unique_ptr<engine::SdlBackend> window;
    if (!headless) {
        engine::SdlBackendOptions o;
        o.title = "hero";
        window = engine::SdlBackend::Create(o);
        if (!window) {
            engine::Log::Warning("No window could be opened; running headless");
            headless = true;
        }
    }
    // A headless screenshot draws through an offscreen context at the fixed frame time.
    if (headless && !opt.screenshot.empty()) {
        engine::SdlBackendOptions o;
        o.offscreen = true;
        window = engine::SdlBackend::Create(o);
        if (!window) engine::Log::Warning("--screenshot needs a window or an offscreen GL context; none could be made");
    }
    engine::KeyBindings::LoadAndApply("Config/KeyBindings");
    const int64_t frames = opt.frames > 0 ? opt.frames : headless ? App::kDefaultHeadlessFrames : -1;

    int64_t ran = 0;
    engine::Stopwatch watch;
    watch.Start();
    {
        engine::Engine engine(engine::EngineOptions{headless, true});
        engine.LoadSceneNow(opt.scene);
        engine::HeadlessBackend fixedClock;
        engine::PlatformBackend& backend = window ? static_cast<engine::PlatformBackend&>(*window) : fixedClock;
        if (!opt.screenshot.empty() && frames > 0) {
            // The capture is taken at the end of the last frame, after its GUI pass.
            ran = engine.Run(backend, frames - 1);
            if (!engine::Platform::QuitRequested()) {
                engine::ScreenCapture::CaptureScreenshot(opt.screenshot);
                ran += engine.Run(backend, 1);
            }
        } else {
            ran = engine.Run(backend, frames);
            if (!opt.screenshot.empty()) {
                // The window was closed: draw one more frame for the file.
                engine::ScreenCapture::CaptureScreenshot(opt.screenshot);
                engine.Step(engine::kFixedFrameSeconds);
            }
        }
        engine.Quit();
    }
    window.reset();
    engine::PlayerPrefs::Close();
    engine::Platform::ShutdownBackgroundTasks();
    std::printf("hero: %lld frames of \"%s\" (%s) in %.2f s\n", static_cast<long long>(ran), opt.scene.c_str(),
                headless ? "headless" : "window", watch.ElapsedSeconds());
    return 0;
}
