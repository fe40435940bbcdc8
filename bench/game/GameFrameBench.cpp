// One frame of the game scene ("Game_light_final": the city, its traffic, walkers and the
// HUD): headless on the null renderer, which prepares no draws; the same with the draw
// preparation forced on (culling, keys, lists and the sun's casters, nothing drawn); and,
// when an offscreen OpenGL context can be made, drawn at 1280x720. The navigation bake is
// the one the city tests share. Counters: renderers in play, visible renderers, draws
// submitted, shadow casters, and the mean CPU time of each frame stage in ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "content/scenes/GameScenes.h"
#include "engine/backend/DefaultModules.h"
#include "engine/backend/SdlBackend.h"
#include "engine/input/Screen.h"
#include "engine/object/Engine.h"
#include "engine/object/PhaseTimer.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderModule.h"
#include "engine/types/TypeRegistry.h"
#include "game/core/CoreTypes.h"

using namespace engine;

namespace {

enum class Mode { Headless, Prepared, Drawn };

std::unique_ptr<Engine> EnterGameScene() {
    Log::SetConsoleEnabled(false);
    Game::RegisterCoreTypes();
    TypeRegistry::Default();
    Content::RegisterGameScenes();
    Platform::SetPlaying(true);
    Platform::SetPersistentDataPath(
        (std::filesystem::temp_directory_path() / "hero-city-tests" / "profile").string());
    Screen::SetSize(1280, 720);
    auto engine = std::make_unique<Engine>(EngineOptions{true});
    InstallDefaultModules(*engine);
    if (!engine->LoadSceneNow(Content::kGameScene)) return nullptr;
    // Past the loading cover and the first settling of traffic and lists.
    for (int i = 0; i < 30; ++i) engine->Step(1.0 / 60.0);
    return engine;
}

void GameFrame(benchmark::State& state, Mode mode) {
    std::unique_ptr<SdlBackend> backend;
    if (mode == Mode::Drawn) {
        SdlBackendOptions o;
        o.offscreen = true;
        o.width = 1280;
        o.height = 720;
        backend = SdlBackend::Create(o);
        if (!backend) {
            state.SkipWithError("no OpenGL context (needs a display or the offscreen driver)");
            return;
        }
    }
    {
        std::unique_ptr<Engine> engine = EnterGameScene();
        RenderModule* render = RenderModule::Current();
        if (!engine || !render) {
            state.SkipWithError("the game scene did not load");
            return;
        }
        if (mode == Mode::Drawn && render->GetRenderer().IsNull()) {
            state.SkipWithError("no GL renderer on the offscreen context");
            return;
        }
        render->SetPrepareWithoutDrawing(mode == Mode::Prepared);
        PhaseTimer timer(1 << 16);
        ScopedFrameObserver observing(timer);
        ImageData pixel;
        for (auto _ : state) {
            timer.BeginFrame();
            engine->Step(1.0 / 60.0);
            // Reading a pixel waits for the GPU, so a drawn frame's time covers all of it.
            if (mode == Mode::Drawn) render->GetRenderer().ReadPixels(nullptr, 0, 0, 1, 1, pixel);
            FrameTiming::Mark(FrameStage::Drawing);
            timer.EndFrame();
        }
        const RenderModule::FrameStats& s = render->LastFrameStats();
        state.counters["renderers"] = double(render->Renderers().size());
        state.counters["visible"] = s.visibleRenderers;
        state.counters["draws"] = double(s.opaqueItems + s.transparentItems);
        state.counters["drawCalls"] = double(s.drawCalls);
        state.counters["shadowCasters"] = s.shadowCasters;
        state.counters["physicsMs"] = timer.StageFigures(FrameStage::FixedStepAndPhysics).meanMs;
        state.counters["drawPrepMs"] = timer.StageFigures(FrameStage::DrawingPreparation).meanMs;
        state.counters["drawingMs"] = timer.StageFigures(FrameStage::Drawing).meanMs;
        engine.reset();
    }
    backend.reset();
}

void BM_GameFrameHeadless(benchmark::State& state) { GameFrame(state, Mode::Headless); }
void BM_GameFrameHeadlessPrepared(benchmark::State& state) { GameFrame(state, Mode::Prepared); }
void BM_GameFrameDrawn(benchmark::State& state) { GameFrame(state, Mode::Drawn); }

BENCHMARK(BM_GameFrameHeadless)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_GameFrameHeadlessPrepared)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_GameFrameDrawn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

}  // namespace

