// Taking a copy from the object pool and returning it, against copying the template and
// destroying the copy (freed at the end of a frame, stepped every 64 copies).
#include <benchmark/benchmark.h>

#include "engine/object/Objects.h"
#include "engine/platform/Log.h"
#include "game/core/IInitable.h"
#include "game/core/PoolManager.h"

using namespace engine;
using Game::GlobalComponent::IInitable;
using Game::GlobalComponent::PoolManager;

namespace {

struct Part : Behaviour, IInitable {
    int32_t uses = 0;
    void Init() override { ++uses; }
    void DeInit() override {}
    void Update() override {}
};

// Builds a root with three children, each of the four carrying a Part, so one copy costs four
// objects and four components. Both benchmarks use this template, which makes their times
// comparable.
GameObject* SmallTemplate() {
    Templates::Register("Prefab/Bench/Pooled", [](GameObject& root) {
        root.AddComponent<Part>();
        for (int i = 0; i < 3; ++i) {
            GameObject* child = GameObject::Create("Child");
            child->GetTransform()->SetParent(root.GetTransform(), false);
            child->AddComponent<Part>();
        }
    });
    return Templates::Get("Prefab/Bench/Pooled").Get();
}

void PoolTakeReturn(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine(EngineOptions{true});
    PoolManager* pool = GameObject::Create("PoolManager")->AddComponent<PoolManager>();
    GameObject* tmpl = SmallTemplate();
    // Done ahead of the timed loop, so that preparing the pool is not measured. Each pass returns
    // its copy before the next one takes, so the loop holds one copy at a time.
    pool->InitPoolingPrefab(tmpl, 4);
    for (auto _ : state) {
        GameObject* copy = pool->GetFromPool(tmpl, Vector3(1, 2, 3), Quaternion::Identity());
        benchmark::DoNotOptimize(copy);
        pool->ReturnToPool(copy);
    }
}
BENCHMARK(PoolTakeReturn);

void InstantiateDestroyCopy(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine(EngineOptions{true});
    GameObject* tmpl = SmallTemplate();
    int64_t n = 0;
    for (auto _ : state) {
        GameObject* copy = Instantiate(tmpl, Vector3(1, 2, 3), Quaternion::Identity());
        benchmark::DoNotOptimize(copy);
        Destroy(copy);
        // The step lies inside the timed loop on purpose: its cost is spread over 64 copies and
        // counts as part of destroying them.
        if (++n % 64 == 0) engine.Step(0);
    }
    // Covers the up to 63 copies destroyed since the last multiple of 64.
    engine.Step(0);
}
BENCHMARK(InstantiateDestroyCopy);

}  // namespace
