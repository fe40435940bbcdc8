// Cost of the camera collision query among ~50 boxes, per algorithm, and of the whole
// camera rig frame (input fill, mode update, late placement); then the same query per
// frame in the generated city, printed per algorithm.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "content/city/CityBuilder.h"
#include "content/city/CityGenerator.h"
#include "content/city/CityMetrics.h"
#include "content/city/CitySeed.h"
#include "content/city/StreetViewpoint.h"
#include "engine/backend/DefaultModules.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/object/Objects.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Stopwatch.h"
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
        engine = std::make_unique<Engine>(EngineOptions{true});
        engine::InstallDefaultModules(*engine);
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

// The game city's colliders (ground, buildings, props, traffic lights; no navigation),
// built headless, with the rig at the street viewpoint. A walker goes along the sidewalk
// close to the facades; the dead mode's camera circles it 4 m away, pitched 50 degrees
// down, so that on about half of the turn the camera would stand inside a building.
struct CityCameraScene {
    static constexpr float kDistance = 4.0f;
    static constexpr float kWalkSpeed = 1.4f;   // m/s
    static constexpr float kTurnSpeed = 1.5f;   // rad/s of the circling camera
    static constexpr float kWalkLength = 60.0f;  // then back to the start

    std::unique_ptr<Engine> engine;
    std::unique_ptr<Content::CityBuilder> builder;
    CameraRig rig;
    Transform* walker = nullptr;
    Vector3 walkStart, walkDir;
    int frame = 0;

    explicit CityCameraScene(int algorithm) {
        Log::SetConsoleEnabled(false);
        const std::filesystem::path data = std::filesystem::temp_directory_path() / "hero_camera_bench";
        std::filesystem::create_directories(data);
        Platform::SetDataPath(data.string());
        engine = std::make_unique<Engine>(EngineOptions{true});
        engine::InstallDefaultModules(*engine);
        auto layout = std::make_shared<const Content::CityLayout>(Content::CityGenerator::Generate(
            Content::CityGenerationSettings::Full(Content::CitySeed::kDefault)));
        builder = std::make_unique<Content::CityBuilder>(layout);
        builder->BuildRoot();
        builder->BuildGround();
        builder->BuildBuildings();
        builder->BuildProps();
        builder->BuildTrafficLights();

        const Content::StreetView view = Content::StreetViewpoint::Pick(*layout);
        walkDir = Vector3(view.lookAt.x - view.eye.x, 0, view.lookAt.z - view.eye.z).Normalized();
        // On the left-hand sidewalk, 0.75 m from the block's inner edge.
        const Vector3 left(-walkDir.z, 0, walkDir.x);
        walkStart = Vector3(view.eye.x, 0, view.eye.z) + left * (Content::CityMetrics::kRoadHalfWidth - 0.75f);
        walkStart.y = layout->GroundHeightAt(walkStart.x, walkStart.z);
        walker = GameObject::Create("Walker")->GetTransform();
        walker->SetPosition(walkStart);

        CameraRigOptions o;
        o.viewpoint = view.eye;
        o.lookAt = view.lookAt;
        o.target = walker;
        rig = AddCameraRig(o);
        engine->Step(1.0 / 60);
        rig.manager->SetMode(Type::Dead);
        Config* dead = rig.manager->GetCurrentCameraMode()->Configuration();
        dead->SetFloat("Default", "Distance", kDistance);
        dead->SetFloat("Default", "RotationSpeed", kTurnSpeed);
        auto* config = rig.camera->GetGameObject()->GetComponent<CollisionConfig>();
        for (const char* mode : {"Default", "Transformer"})
            config->SetSelection(mode, "CollisionAlgorithm", kAlgorithms[algorithm]);
        for (int i = 0; i < 60; ++i) Step();
    }
    ~CityCameraScene() {
        rig = {};
        builder.reset();
        engine.reset();
    }
    Vector3 WalkerAt(int f) const {
        const float along = std::fmod(float(f) * kWalkSpeed / 60.0f, kWalkLength);
        return walkStart + walkDir * along;
    }
    void Step() {
        ++frame;
        walker->SetPosition(WalkerAt(frame));
        engine->Step(1.0 / 60);
    }
};

// The collision step of one frame in the city: the dead mode's query from the walker's
// head along the circling view direction.
void BM_CityCameraCollisionPerFrame(benchmark::State& state) {
    const int algorithm = int(state.range(0));
    CityCameraScene scene(algorithm);
    CameraCollision* collision = CameraCollision::Instance();
    const float pitch = 50.0f * 3.14159265f / 180.0f;
    const float head = collision->GetHeadOffset();
    int f = 0, pulled = 0;
    Stopwatch watch;
    watch.Start();
    for (auto _ : state) {
        ++f;
        const Vector3 target = scene.WalkerAt(f);
        const float heading = float(f) * CityCameraScene::kTurnSpeed / 60.0f;
        // The camera looks down at the walker from above and behind.
        const Vector3 dir(std::cos(pitch) * std::sin(heading), -std::sin(pitch), std::cos(pitch) * std::cos(heading));
        float targetFraction = 0, free = 0;
        collision->ProcessCollision(target, target + Vector3(0, head, 0), dir, CityCameraScene::kDistance,
                                    targetFraction, free);
        pulled += free < CityCameraScene::kDistance - 0.01f;
    }
    watch.Stop();
    const double frames = double(state.iterations());
    state.counters["pulled in"] = benchmark::Counter(double(pulled) / frames);
    state.SetLabel(kAlgorithms[algorithm]);
    std::printf("camera collision per frame in the city (%s): %.2f us, camera pulled in on %.0f%% of %d frames\n",
                kAlgorithms[algorithm], watch.ElapsedSeconds() * 1e6 / frames, 100.0 * double(pulled) / frames,
                int(frames));
}
BENCHMARK(BM_CityCameraCollisionPerFrame)->DenseRange(0, 2)->Iterations(6000)->Unit(benchmark::kMicrosecond);

// A whole engine frame in the city with the rig following the walker, for the collision's
// share of it.
void BM_CityEngineFrameWithRig(benchmark::State& state) {
    CityCameraScene scene(0);
    Stopwatch watch;
    watch.Start();
    for (auto _ : state) scene.Step();
    watch.Stop();
    std::printf("engine frame in the city with the camera rig: %.1f us\n",
                watch.ElapsedSeconds() * 1e6 / double(state.iterations()));
}
BENCHMARK(BM_CityEngineFrameWithRig)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
