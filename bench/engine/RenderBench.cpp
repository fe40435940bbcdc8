// Frame time of a city-sized batch of boxes: 2,000 lit boxes at 1280x720 drawn offscreen
// through OpenGL (with and without the sun's shadow map), and the same frame on the null
// renderer, which leaves the CPU side (culling, sorting, lights) alone; and the boxes with
// 200 screen-UI widgets over them.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/engine/ButtonGrid.h"
#include "engine/backend/SdlBackend.h"
#include "engine/input/Screen.h"
#include "engine/math/Random.h"
#include "engine/object/Objects.h"
#include "engine/render/Camera.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/UIModule.h"

using namespace engine;

namespace {

// Times whole engine frames over one fixed scene of a camera, a sun, a ground plane and a field of
// boxes. MakeEngine assembles the engine first, BuildBoxes then fills the scene, and five untimed
// steps run before the measured loop. Report copies the last frame's counts into the benchmark's
// counters, so it has to run after a step and while the engine is still alive.
constexpr int kBoxes = 2000;

void BuildBoxes(bool shadows) {
    GameObject* camGo = GameObject::Create("Camera");
    camGo->GetTransform()->SetPosition({0, 35, -70});
    camGo->GetTransform()->LookAt(Vector3(0, 0, 30));
    Camera* cam = camGo->AddComponent<Camera>();
    cam->SetFarClipPlane(400);
    camGo->SetTag("MainCamera");

    GameObject* sunGo = GameObject::Create("Sun");
    sunGo->GetTransform()->SetEulerAngles({50, 30, 0});
    Light* sun = sunGo->AddComponent<Light>();
    sun->SetType(LightType::Directional);
    sun->SetShadows(shadows ? LightShadows::Soft : LightShadows::None);
    RenderSettings::SetFog(true);
    RenderSettings::SetFogStartDistance(60);
    RenderSettings::SetFogEndDistance(300);

    GameObject* ground = PrimitiveMesh::CreatePrimitive(PrimitiveType::Plane, "Ground");
    ground->GetTransform()->SetLocalScale({20, 1, 20});

    // The fixed seed gives the same colours and heights on each run, which keeps timings
    // comparable.
    RandomStream random(2024);
    // The boxes share eight materials instead of owning one each; box i takes palette[i % 8].
    std::shared_ptr<Material> palette[8];
    for (auto& m : palette) {
        m = Material::Create("Standard");
        m->SetMainColor(random.ColorHSV(0, 1, 0.4f, 0.8f, 0.6f, 1));
    }
    for (int i = 0; i < kBoxes; ++i) {
        GameObject* box = PrimitiveMesh::CreatePrimitive(PrimitiveType::Cube, "Box");
        // Rows of 50, three units apart; i / 50 is an integer division that gives the row. Box 0
        // stands at x = -75, z = -20 and box 1999 at x = 72, z = 97.
        const float x = float(i % 50) * 3 - 75, z = float(i / 50) * 3 - 20;
        const float h = random.Range(1.0f, 6.0f);
        // Centring at half the height puts the base on the ground: h = 4 gives a centre at y = 2.
        box->GetTransform()->SetPosition({x, h * 0.5f, z});
        box->GetTransform()->SetLocalScale({2, h, 2});
        box->GetComponent<MeshRenderer>()->SetSharedMaterial(palette[i % 8]);
    }
}

std::unique_ptr<Engine> MakeEngine(bool withUi = false) {
    Screen::SetSize(1280, 720);
    auto engine = std::make_unique<Engine>(EngineOptions{true});
    auto render = std::make_unique<RenderModule>(RenderModule::CreateRenderer(true));
    // Asked before the move below, because render is empty once AddModule has taken it.
    const bool gl = !render->GetRenderer().IsNull();
    engine->AddModule(std::move(render));
    engine->AddModule(std::make_unique<ImGuiLayer>(nullptr, gl));
    if (withUi) engine->AddModule(std::make_unique<UIModule>());
    return engine;
}

void Report(benchmark::State& state) {
    const auto& s = RenderModule::Current()->LastFrameStats();
    state.counters["visible"] = s.visibleRenderers;
    state.counters["drawCalls"] = double(s.drawCalls);
    state.counters["shadowCasters"] = s.shadowCasters;
}

void BM_GlFrame2000Boxes(benchmark::State& state) {
    SdlBackendOptions o;
    o.offscreen = true;
    o.width = 1280;
    o.height = 720;
    std::unique_ptr<SdlBackend> backend = SdlBackend::Create(o);
    if (!backend) {
        state.SkipWithError("no OpenGL context (needs a display or the offscreen driver)");
        return;
    }
    {
        const bool withUi = state.range(1) != 0;
        // The engine lives in this inner block, so it is destroyed before the backend whose OpenGL
        // context its renderer uses.
        std::unique_ptr<Engine> engine = MakeEngine(withUi);
        BuildBoxes(state.range(0) != 0);
        if (withUi) benchscene::BuildButtonGrid(100);
        for (int i = 0; i < 5; ++i) engine->Step(1.0 / 60.0);
        ImageData pixel;
        for (auto _ : state) {
            engine->Step(1.0 / 60.0);
            // Reading a pixel waits for the GPU, so the time covers the whole frame.
            RenderModule::Current()->GetRenderer().ReadPixels(nullptr, 0, 0, 1, 1, pixel);
        }
        Report(state);
    }
    backend.reset();
}
// The second row adds shadows to the first and the third adds widgets to the second, so
// neighbouring rows differ in one cost. Real time is used because waiting for the GPU need not
// show up as CPU time.
BENCHMARK(BM_GlFrame2000Boxes)
    ->ArgNames({"shadows", "widgets200"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// No SdlBackend is created here, and shadows are on, so the shadow casters are part of the CPU
// work measured.
void BM_NullRendererFrame2000Boxes(benchmark::State& state) {
    std::unique_ptr<Engine> engine = MakeEngine();
    BuildBoxes(true);
    for (int i = 0; i < 5; ++i) engine->Step(1.0 / 60.0);
    for (auto _ : state) engine->Step(1.0 / 60.0);
    Report(state);
}
BENCHMARK(BM_NullRendererFrame2000Boxes)->Unit(benchmark::kMillisecond);

}  // namespace
