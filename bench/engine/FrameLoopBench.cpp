// Frame loop costs: per behaviour per frame, and copying / destroying a small template.
#include <benchmark/benchmark.h>

#include "engine/object/Objects.h"
#include "engine/platform/Log.h"

using namespace engine;

namespace {

// Does next to nothing per call, so the measured time is mostly the loop's cost of reaching it.
struct Spinner : Behaviour {
    float angle = 0;
    void Update() override { angle += Time::DeltaTime(); }
};

// The same small work spread over three callbacks; set against Spinner it shows what the two
// further ones add.
struct FixedSpinner : Behaviour {
    float angle = 0;
    void FixedUpdate() override { angle += Time::DeltaTime(); }
    void Update() override { angle += Time::DeltaTime(); }
    void LateUpdate() override { angle -= Time::DeltaTime(); }
};

template <typename T>
void FramePerBehaviour(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine(EngineOptions{true});
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) GameObject::Create("B")->AddComponent<T>();
    // Untimed frames first, so one-time work on new objects does not count.
    for (int i = 0; i < 10; ++i) engine.Step(1.0 / 60.0);
    for (auto _ : state) engine.Step(1.0 / 60.0);
    // Time per behaviour and frame: 10000 behaviours in a 500 microsecond frame show 50 ns.
    state.counters["per_behaviour_frame"] =
        benchmark::Counter(double(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void InstantiateDestroy(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine(EngineOptions{true});
    // Each copy has four objects with one Spinner each: the root and three parts.
    Templates::Register("Prefab/Bench/Small", [](GameObject& root) {
        root.AddComponent<Spinner>();
        for (int i = 0; i < 3; ++i) {
            GameObject* c = GameObject::Create("Part");
            c->GetTransform()->SetParent(root.GetTransform(), false);
            c->AddComponent<Spinner>();
        }
    });
    Handle<GameObject> t = Templates::Get("Prefab/Bench/Small");
    for (auto _ : state) {
        GameObject* copy = Instantiate(t);
        Destroy(copy);
        // Part of the timed loop on purpose: without it destroyed copies would pile up over the
        // iterations. The zero step lets no game time pass.
        engine.Step(0);  // frees at the end of the frame
    }
    // Frees the name, as the library may run this function more than once.
    Templates::Unregister("Prefab/Bench/Small");
}

}  // namespace

// The argument is the number of behaviours, read through state.range(0).
BENCHMARK(FramePerBehaviour<Spinner>)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FramePerBehaviour<FixedSpinner>)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(InstantiateDestroy)->Unit(benchmark::kMicrosecond);
