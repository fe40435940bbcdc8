// hero: the game's executable.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/AppOptions.h"
#include "app/RunDigest.h"
#include "content/city/CitySeed.h"
#include "content/scenes/GameScenes.h"
#include "engine/platform/PlatformBackend.h"
#include "engine/backend/DefaultModules.h"
#include "engine/backend/ScriptHost.h"
#include "engine/backend/SdlBackend.h"
#include "engine/input/InputScript.h"
#include "engine/input/KeyBindings.h"
#include "engine/math/Random.h"
#include "engine/object/Engine.h"
#include "engine/object/PhaseTimer.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Stopwatch.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ProfileLock.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/types/TypeRegistry.h"
#include "game/core/CoreTypes.h"
#include "game/core/PerformanceDetecting.h"
#include "game/core/PlayerLocation.h"

namespace {

std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (auto& n : names) out += (out.empty() ? "" : ", ") + ("\"" + n + "\"");
    return out;
}

// What a file looked like before the run, to tell afterwards whether the run wrote it.
struct FileMark {
    bool existed = false;
    std::filesystem::file_time_type written{};
    // A missing file or an empty path sets the error code, which leaves existed false instead of
    // throwing.
    static FileMark Of(const std::string& path) {
        std::error_code ec;
        FileMark m;
        m.written = std::filesystem::last_write_time(path, ec);
        m.existed = !ec;
        return m;
    }
    // Called on the later mark with the earlier one as argument. A file that is absent afterwards
    // counts as not written, whatever was there before.
    bool ChangedSince(const FileMark& before) const {
        return existed && (!before.existed || written != before.written);
    }
};

void PrintBench(const engine::PhaseTimer& timer, double realSeconds, bool headless) {
    std::printf("bench: %lld frames at a fixed 1/60 s (%s)\n", static_cast<long long>(timer.FramesTimed()),
                headless ? "headless" : "window");
    for (int32_t i = 0; i < engine::kFrameStageCount; ++i) {
        const auto stage = engine::FrameStage(i);
        const engine::PhaseTimer::Figures f = timer.StageFigures(stage);
        std::printf("%-24s mean %8.3f ms   p99 %8.3f ms\n", engine::FrameStageName(stage), f.meanMs, f.p99Ms);
    }
    // For example, 1800 frames are 30 simulated seconds; run in 10 real seconds they print 3.00.
    const double simulated = double(timer.FramesTimed()) * engine::kFixedFrameSeconds;
    std::printf("simulated seconds per real second: %.2f\n", realSeconds > 0 ? simulated / realSeconds : 0.0);
}

}  // namespace

// Checks all input first, then sets up paths, seeds and the profile, picks a backend, runs frames
// and reports. Returns 2 when the start is refused, 1 when a replay fails or the screenshot was
// not written, otherwise 0.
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
    // Has to follow the registration above, which fills the list this looks in.
    if (!engine::SceneManager::IsRegistered(opt.scene)) {
        std::fprintf(stderr, "hero: unknown scene \"%s\"; known scenes: %s\n", opt.scene.c_str(),
                     Join(engine::SceneManager::RegisteredNames()).c_str());
        return 2;
    }
    // Comes before the data path, seeds and profile are touched, so a bad path ends the run
    // without side effects there.
    if (std::optional<std::string> problem = App::CheckPaths(opt)) {
        std::fprintf(stderr, "hero: %s\n", problem->c_str());
        return 2;
    }
    std::optional<engine::InputScript> script;
    if (!opt.replay.empty()) {
        script.emplace();
        if (!engine::InputScript::Load(opt.replay, *script, error)) {
            std::fprintf(stderr, "hero: %s\n", error.c_str());
            return 2;
        }
    }

    if (!opt.dataDir.empty()) engine::Platform::SetDataPath(opt.dataDir);
    // Must precede the profile lock and the opening of the preferences, since both ask for this
    // path.
    if (!opt.profileDir.empty()) engine::Platform::SetPersistentDataPath(opt.profileDir);
    engine::Platform::SetPlaying(true);
    // The same 32 bits read as signed here: seed 4294967295 arrives as -1, while the city gets the
    // unsigned value.
    engine::Random::InitState(int32_t(opt.seed));
    Content::SetCitySeed(opt.seed);

    // One game per profile folder: each keeps the table it loaded, so two would overwrite each other.
    std::string profileError;
    // Lives until main returns, so the profile stays claimed past the closing of the preferences
    // near the end.
    const std::optional<engine::ProfileLock> profileLock =
        engine::ProfileLock::Acquire(engine::Platform::PersistentDataPath(), !opt.profileDir.empty(), profileError);
    if (!profileLock) {
        std::fprintf(stderr, "hero: %s\n", profileError.c_str());
        return 2;
    }
    const std::filesystem::path prefsFile = std::filesystem::path(engine::Platform::PersistentDataPath()) / "prefs.db";
    engine::PlayerPrefs::Open(prefsFile.string());

    // A window when a display is there and --headless is not given.
    bool headless = opt.headless || !engine::SdlBackend::DisplayAvailable();
    // Logged only for the fallback; someone who asked for --headless needs no notice.
    if (!opt.headless && headless) engine::Log::Info("No display; running headless");
    std::unique_ptr<engine::SdlBackend> window;
    if (!headless) {
        engine::SdlBackendOptions o;
        o.title = "hero";
        // The bench steps fixed frames as fast as they go: no waiting for the display.
        o.vsync = !opt.bench;
        window = engine::SdlBackend::Create(o);
        if (!window) {
            engine::Log::Warning("No window could be opened; running headless");
            headless = true;
        }
    }
    // A headless screenshot draws through an offscreen context at the fixed frame time.
    if (headless && !opt.screenshot.empty()) {
        engine::SdlBackendOptions o;
        // headless stays true although a backend object now exists, so the fixed step, the default
        // frame count and the digest still apply. Without a context the run goes on, and the check
        // at the end reports the absent file.
        o.offscreen = true;
        window = engine::SdlBackend::Create(o);
        if (!window) engine::Log::Warning("--screenshot needs a window or an offscreen GL context; none could be made");
    }
    // What a run that draws nothing measures says nothing of the device.
    Game::GlobalComponent::PerformanceDetecting::StoresResult = !headless;
    engine::KeyBindings::LoadAndApply("Config/KeyBindings");

    // A replay runs as long as its script unless --frames bounds it; < 0: until quit.
    const int64_t limit = opt.frames > 0 ? opt.frames
                          : opt.bench    ? App::kDefaultBenchFrames
                          : script       ? -1
                          : headless     ? App::kDefaultHeadlessFrames
                                         : -1;
    // Headless and bench frames ignore real time, so a slow machine simulates the same steps as a
    // fast one.
    const bool fixedStep = headless || opt.bench;
    std::optional<engine::PhaseTimer> timer;
    if (opt.bench) timer.emplace(limit > 0 ? limit : App::kDefaultBenchFrames);
    // Taken before the first frame; otherwise a file left by an earlier run would pass for this
    // run's screenshot.
    const FileMark screenshotBefore = FileMark::Of(opt.screenshot);

    int64_t ran = 0;
    // Tells a replay cut short by the frame limit, a quit or a closed window from one whose script
    // failed.
    bool hostStopped = false;
    bool captureAsked = false;
    int status = 0;
    std::string digest;
    engine::Stopwatch watch;
    watch.Start();
    double benchSeconds = 0;
    {
        // The inner scope destroys the engine before the window is reset below, so what it holds
        // is released while the window still exists.
        engine::Engine engine(engine::EngineOptions{headless});
        engine::InstallDefaultModules(engine);
        engine.LoadSceneNow(opt.scene);
        // Stands in when there is no window. That happens only when headless, where the step is
        // fixed, so the frame loop does not ask it for a time.
        engine::HeadlessBackend fixedClock;
        engine::PlatformBackend& backend = window ? static_cast<engine::PlatformBackend&>(*window) : fixedClock;
        std::optional<engine::ScopedFrameObserver> observing;
        if (timer) observing.emplace(*timer);

        // Runs one frame, or returns false without stepping. Both the script host and the plain
        // loops go through it, so the limit covers them together: with 600, the calls at ran 0 to
        // 599 step and the next one stops. The limit is tested first, so no events are pumped
        // beyond it.
        auto frame = [&]() -> bool {
            if ((limit >= 0 && ran >= limit) || engine::Platform::QuitRequested() || !backend.PumpEvents()) {
                hostStopped = true;
                return false;
            }
            // The capture is taken at the end of the last frame, after its GUI pass.
            if (!opt.screenshot.empty() && limit > 0 && ran == limit - 1) {
                // Requested before the step: with a limit of 600 this happens when ran is 599.
                // Without a limit the last frame cannot be known ahead, and the request is made
                // after the loop instead.
                engine::ScreenCapture::CaptureScreenshot(opt.screenshot);
                captureAsked = true;
            }
            const double dt = fixedStep ? engine::kFixedFrameSeconds : backend.FrameDeltaSeconds();
            // The timed span covers the step and Present; the event pump and the capture request
            // above stay outside it.
            if (timer) timer->BeginFrame();
            engine.Step(dt);
            engine::FrameTiming::Mark(engine::FrameStage::Drawing);
            backend.Present();
            if (timer) timer->EndFrame();
            ++ran;
            return true;
        };

        engine::Stopwatch benchWatch;
        benchWatch.Start();
        if (script) {
            engine::EngineScriptHost host(frame);
            if (!script->Run(host, error)) {
                // Not a failure: with --frames 100 and a longer script, the limit ends the replay
                // and the status stays 0.
                if (hostStopped)
                    engine::Log::Infof("hero: the replay ended before its last step ({})", error);
                else {
                    std::fprintf(stderr, "hero: replay \"%s\", %s\n", opt.replay.c_str(), error.c_str());
                    status = 1;
                }
            }
            // A frame count given (or the bench's) goes on after the route.
            if (status == 0 && (opt.frames > 0 || opt.bench)) {
                // If the replay already used up the limit, the first call returns false and
                // nothing is added.
                while (frame()) {
                }
            }
        } else {
            while (frame()) {
            }
        }
        // Read before the extra screenshot frame and the digest, so neither counts towards the
        // simulation speed.
        benchSeconds = benchWatch.ElapsedSeconds();
        // Detaches the timer before the extra frame below can reach it.
        observing.reset();
        if (!opt.screenshot.empty() && !captureAsked) {
            // The window was closed or the game quit early: draw one more frame for the file.
            engine::ScreenCapture::CaptureScreenshot(opt.screenshot);
            // Not added to ran, so the summary counts only frames of the loop. Runs without a
            // limit come here too, even when a replay simply reached its end.
            engine.Step(engine::kFixedFrameSeconds);
        }
        if (headless) {
            // Has to come before Quit, while the scene and the player still exist; the text is
            // kept and printed after shutdown.
            if (engine::Scene* scene = engine.ActiveScene())
                digest = App::DigestLine(App::DigestScene(*scene, Game::GlobalComponent::PlayerLocation::Current()));
        }
        engine.Quit();
    }
    window.reset();
    // Closed after the engine is gone, so a value stored while it shuts down still meets open
    // preferences.
    engine::PlayerPrefs::Close();
    engine::Platform::ShutdownBackgroundTasks();
    if (timer) PrintBench(*timer, benchSeconds, headless);
    // This time also covers building the engine, loading the scene and shutting down, so it is
    // longer than the one the bench uses.
    std::printf("hero: %lld frames of \"%s\" (%s) in %.2f s\n", static_cast<long long>(ran), opt.scene.c_str(),
                headless ? "headless" : "window", watch.ElapsedSeconds());
    if (!digest.empty()) std::printf("hero: %s\n", digest.c_str());
    if (!opt.screenshot.empty() && !FileMark::Of(opt.screenshot).ChangedSince(screenshotBefore)) {
        std::fprintf(stderr, "hero: the screenshot \"%s\" was not written\n", opt.screenshot.c_str());
        // Keeps a status already set by a failed replay.
        if (status == 0) status = 1;
    }
    return status;
}
