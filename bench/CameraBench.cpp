// Cost of the camera collision query among ~50 boxes, per algorithm, and of the whole
// camera rig frame (input fill, mode update, late placement).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/object/Objects.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Platform.h"
#include "game/camera/CameraCollision.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraModes.h"
#include "game/camera/CameraRig.h"
#include "game/camera/ConfigTables.h"

namespace {

using namespace engine;
using namespace Game::Character::Camera;

const char* const kAlgorithms[] = {"Simple", "Spherical", "Volumetric"};

struct CameraScene {
    std::unique_ptr<Engine> engine;
    CameraRig rig;
    Transform* target = nullptr;
    int frame = 0;

    // A ground, 48 pillars on two rings round the target's circle, the rig in the dead mode
    // (the one that runs the collision each frame).
    explicit CameraScene(int algorithm) {
        // An empty data folder: the built-in parameter tables, the same on every machine.
        const std::filesystem::path data = std::filesystem::temp_directory_path() / "hero_camera_bench";
        std::filesystem::create_directories(data);
        Platform::SetDataPath(data.string());
        VirtualInput::ResetAll();
        Input::ResetAll();
        engine = std::make_unique<Engine>(EngineOptions{true, true});
        Box({0, -0.5f, 0}, {60, 1, 60});
        for (int i = 0; i < 24; ++i) {
            const float a = float(i) * 6.2831853f / 24.0f;
            Box({std::cos(a) * 4.5f, 1.5f, std::sin(a) * 4.5f}, {1, 3, 1});
            Box({std::cos(a) * 8.0f, 2.5f, std::sin(a) * 8.0f}, {2, 5, 2});
        }
        target = GameObject::Create("Target")->GetTransform();
        MoveTarget();
        CameraRigOptions o;
        o.viewpoint = {3, 2, -3};
        o.lookAt = {3, 0, 0};
        o.target = target;
        rig = AddCameraRig(o);
        engine->Step(1.0 / 60);
        rig.manager->SetMode(Type::Dead);
        auto* config = rig.camera->GetGameObject()->GetComponent<CollisionConfig>();
        for (const char* mode : {"Default", "Transformer"})
            config->SetSelection(mode, "CollisionAlgorithm", kAlgorithms[algorithm]);
        for (int i = 0; i < 120; ++i) Step();
    }
    ~CameraScene() {
        engine.reset();
        VirtualInput::ResetAll();
        Input::ResetAll();
    }
    static void Box(const Vector3& center, const Vector3& size) {
        GameObject* go = GameObject::Create("Pillar");
        go->GetTransform()->SetPosition(center);
        go->AddComponent<BoxCollider>()->SetSize(size);
    }
    void MoveTarget() {
        const float a = float(frame) / 60.0f;
        target->SetPosition({std::cos(a) * 3.0f, 0, std::sin(a) * 3.0f});
    }
    void Step() {
        ++frame;
        MoveTarget();
        engine->Step(1.0 / 60);
    }
};

// One collision query from the moving target's head round a full turn of view directions.
void BM_CameraCollisionQuery(benchmark::State& state) {
    CameraScene scene(int(state.range(0)));
    CameraCollision* collision = CameraCollision::Instance();
    int i = 0;
    float sum = 0;
    for (auto _ : state) {
        const float a = float(i) * 0.05f, b = float(i) * 0.013f;
        const Vector3 t(std::cos(b) * 3.0f, 0, std::sin(b) * 3.0f);
        const Vector3 dir = Vector3(std::cos(a) * 0.64f, -0.77f, std::sin(a) * 0.64f).Normalized();
        float pulled = 0, free = 0;
        collision->ProcessCollision(t, t + Vector3(0, 1.6f, 0), dir, 4.0f, pulled, free);
        sum += free;
        ++i;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["mean free m"] = benchmark::Counter(double(sum) / double(state.iterations()));
    state.SetLabel(kAlgorithms[state.range(0)]);
}
BENCHMARK(BM_CameraCollisionQuery)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The manager's own frame: its update (input slots, then the mode) and its late step.
void BM_CameraRigFrame(benchmark::State& state) {
    CameraScene scene(int(state.range(0)));
    CameraManager* manager = scene.rig.manager;
    for (auto _ : state) {
        ++scene.frame;
        scene.MoveTarget();
        manager->Update();
        manager->LateUpdate();
    }
    state.SetLabel(kAlgorithms[state.range(0)]);
}
BENCHMARK(BM_CameraRigFrame)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// A whole engine frame of the same scene, for the rig's share of it.
void BM_EngineFrameWithRig(benchmark::State& state) {
    CameraScene scene(0);
    for (auto _ : state) scene.Step();
}
BENCHMARK(BM_EngineFrameWithRig)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
