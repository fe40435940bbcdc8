// Screen-UI costs for 200 widgets (100 buttons, each an image with a text): layout of the
// canvas, a raycast under the pointer, building the ImGui draw list, and a whole frame with
// a finger dragging across the grid.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <imgui.h>

#include "bench/engine/ButtonGrid.h"
#include "engine/backend/InputModule.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/object/Objects.h"
#include "engine/platform/Log.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/UIPainter.h"

using namespace engine;

namespace {

// Times four parts of the screen UI on one headless scene: layout, raycast, draw list and a full
// frame with touch input. Each benchmark builds its own UiScene, which resets the global input
// state, installs the modules, creates the button grid and runs ten frames so that first-time work
// is done before timing starts. The loops then call one module directly, or step the whole engine.
struct UiScene {
    std::unique_ptr<Engine> engine;
    // The three raw pointers are borrowed from the engine and its scene, and must not be used once
    // engine is reset.
    ImGuiLayer* layer = nullptr;
    UIModule* ui = nullptr;
    EventSystem* events = nullptr;

    UiScene() {
        Log::SetConsoleEnabled(false);
        Input::ResetAll();
        Input::SetTouchSupported(true);
        Screen::SetSize(1280, 720);
        engine = std::make_unique<Engine>(EngineOptions{true});
        engine->AddModule(std::make_unique<InputModule>());
        layer = engine->AddModule(std::make_unique<ImGuiLayer>());
        ui = engine->AddModule(std::make_unique<UIModule>());
        ui->SetDrawInHeadless(true);
        events = benchscene::BuildButtonGrid(100);
        for (int i = 0; i < 10; ++i) engine->Step(1.0 / 60.0);
    }
    ~UiScene() {
        // The engine goes first, so its modules shut down before the input state they share is
        // cleared for the next scene.
        engine.reset();
        Input::ResetAll();
    }
};

void UiLayout(benchmark::State& state) {
    UiScene scene;
    // Nothing in the scene changes between iterations, so this is the cost of a pass over a
    // settled layout.
    for (auto _ : state) scene.ui->UpdateCanvases();
}

void UiRaycast(benchmark::State& state) {
    UiScene scene;
    PointerEventData data;
    std::vector<RaycastResult> hits;
    // Room is reserved up front to keep the vector's growth out of the timing.
    hits.reserve(16);
    float x = 0;
    for (auto _ : state) {
        // The pointer moves 7 pixels per cast along the middle of the screen: 7, 14 and so on up
        // to 1281, then back to 0.
        x = x > 1280 ? 0 : x + 7;
        data.SetPosition({x, 360});
        scene.events->RaycastAll(data, hits);
        benchmark::DoNotOptimize(hits.data());
    }
}

void UiDrawListBuild(benchmark::State& state) {
    UiScene scene;
    int64_t primitives = 0;
    for (auto _ : state) {
        // ImGui needs an open frame before it hands out the background draw list, so the painter
        // is made after this call and the frame is closed at the end of the iteration.
        scene.layer->EnsureFrame();
        UIPainter painter(ImGui::GetBackgroundDrawList(), scene.layer->Font(), 1280, 720);
        scene.ui->DrawCanvases(&painter);
        primitives = painter.PrimitiveCount();
        scene.layer->EndFrame();
    }
    state.counters["primitives"] = double(primitives);
}

void UiFrame(benchmark::State& state) {
    UiScene scene;
    int frame = 0;
    for (auto _ : state) {
        // A finger goes down, sweeps across the grid and lifts, over and over.
        const int t = frame++ % 60;
        // t runs from 0 to 59, so x goes from 60 to 60 + 59 * 19 = 1181 and stays on the 1280
        // pixel wide screen.
        const float x = 60 + float(t) * 19;
        if (t == 0) Input::InjectTouch(0, TouchPhase::Began, x, 360);
        else if (t == 59) Input::InjectTouch(0, TouchPhase::Ended, x, 360);
        else Input::InjectTouch(0, TouchPhase::Moved, x, 360);
        scene.engine->Step(1.0 / 60.0);
    }
}

}  // namespace

BENCHMARK(UiLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(UiRaycast)->Unit(benchmark::kMicrosecond);
BENCHMARK(UiDrawListBuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(UiFrame)->Unit(benchmark::kMicrosecond);
