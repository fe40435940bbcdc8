// Cost of a physics step with 1,000 bodies, and of non-allocating ray queries among them.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/math/Random.h"
#include "engine/object/Objects.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace engine;

// Owns the engine for one benchmark run. No random numbers go into the layout, so each run starts
// from the same positions.
struct Scene {
    std::unique_ptr<Engine> engine;

    // 1,000 bodies in columns of four on a ground plane; a few hundred static boxes around them.
    explicit Scene(bool keepAwake) {
        engine = std::make_unique<Engine>(EngineOptions{true});
        engine->AddModule(std::make_unique<PhysicsModule>());
        GameObject* ground = GameObject::Create("Ground");
        ground->GetTransform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({400, 1, 400});
        for (int i = 0; i < 1000; ++i) {
            // Body 70 gives column 17, level 2: x = 1 * 2.5 - 20 = -17.5, y = 0.5 + 2.1 = 2.6 and
            // z = 1 * 2.5 - 20 = -17.5.
            const int column = i / 4, level = i % 4;
            GameObject* go = GameObject::Create("Body");
            go->GetTransform()->SetPosition(
                {float(column % 16) * 2.5f - 20, 0.5f + float(level) * 1.05f, float(column / 16) * 2.5f - 20});
            // Four bodies make a column, so an odd i is also an odd level: from the ground up it
            // goes sphere, box, sphere, box.
            if (i % 2) go->AddComponent<BoxCollider>();
            else go->AddComponent<SphereCollider>()->SetRadius(0.5f);
            auto* rb = go->AddComponent<Rigidbody>();
            if (keepAwake) rb->SetSleepThreshold(0);
        }
        for (int i = 0; i < 400; ++i) {
            GameObject* go = GameObject::Create("Wall");
            go->GetTransform()->SetPosition({float(i % 20) * 10 - 100, 2, float(i / 20) * 10 - 100 + (i % 2) * 3.0f});
            go->AddComponent<BoxCollider>()->SetSize({2, 4, 2});
        }
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine->Step(Time::FixedDeltaTime());
    }
};

void BM_Step1000Bodies(benchmark::State& state) {
    Scene scene(state.range(0) != 0);
    // Untimed steps let the columns drop through their starting gaps. The timed steps carry on
    // from there, so later iterations see a later state of the same scene.
    scene.Step(60);
    for (auto _ : state) scene.Step();
    state.SetLabel(state.range(0) ? "awake" : "settling, may sleep");
}
BENCHMARK(BM_Step1000Bodies)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_RaycastNonAlloc(benchmark::State& state) {
    Scene scene(false);
    scene.Step(60);
    RandomStream random(7);
    // The rays are drawn before the timed loop, so the random generator adds nothing to the query
    // time; the loop then cycles through them.
    constexpr int kRays = 256;
    Vector3 origins[kRays], directions[kRays];
    for (int i = 0; i < kRays; ++i) {
        origins[i] = Vector3(random.Range(-60.0f, 60.0f), random.Range(0.2f, 6.0f), random.Range(-60.0f, 60.0f));
        directions[i] = Vector3(random.Range(-1.0f, 1.0f), random.Range(-0.2f, 0.2f), random.Range(-1.0f, 1.0f));
    }
    RaycastHit hits[16];
    int64_t found = 0;
    int i = 0;
    for (auto _ : state) {
        // The benchmark argument, 20 or 200, is the reach of the ray.
        found += Physics::RaycastNonAlloc(origins[i], directions[i], hits, state.range(0));
        i = (i + 1) % kRays;
    }
    benchmark::DoNotOptimize(found);
    // Taken after the loop, when the iteration count is final: 3,000 hits over 1,000 iterations
    // print as 3.
    state.counters["hits/ray"] = benchmark::Counter(double(found) / double(state.iterations()));
}
BENCHMARK(BM_RaycastNonAlloc)->Arg(20)->Arg(200);

void BM_RaycastNearest(benchmark::State& state) {
    Scene scene(false);
    scene.Step(60);
    RandomStream random(11);
    RaycastHit hit;
    for (auto _ : state) {
        // Origin and direction are drawn inside the timed loop, so three random draws count
        // towards the time of each query.
        const Vector3 o(random.Range(-60.0f, 60.0f), 1.0f, random.Range(-60.0f, 60.0f));
        benchmark::DoNotOptimize(Physics::Raycast(o, {random.Range(-1.0f, 1.0f), 0, 1}, hit, 100));
    }
}
BENCHMARK(BM_RaycastNearest);

}  // namespace
