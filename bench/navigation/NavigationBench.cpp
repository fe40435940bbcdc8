// Navigation costs on an 80 x 80 m block of 5 x 5 buildings with 8 m streets: the
// crowd step with 200 agents walking, path queries, and baking versus loading.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "bench/navigation/NavBlock.h"
#include "engine/backend/DefaultModules.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavigationModule.h"
#include "engine/object/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"

namespace {

using namespace engine;

using benchscene::NavBlock;
using benchscene::StreetPoint;

// One bake of the block is made on first use and shared by the crowd, path, sampling and cache
// benchmarks, each of which asks for it before its timed loop. The first three install it in
// NavMesh and draw street points from fixed seeds, so their work repeats from run to run. BM_Bake
// and BM_LoadFromCache instead time two ways of getting such data, building it and reading it from
// a file. The static pointer keeps the mesh alive when a benchmark removes it from NavMesh.
const std::shared_ptr<NavMeshData>& BakedBlock() {
    static std::shared_ptr<NavMeshData> data = [] {
        Log::SetConsoleEnabled(false);
        return NavMeshBuilder::Build(NavBlock());
    }();
    return data;
}

// The argument is the number of walkers and must be at least 1, because the loop takes an index
// modulo the list size.
void BM_CrowdUpdate(benchmark::State& state) {
    const int agents = int(state.range(0));
    Engine engine;
    engine::InstallDefaultModules(engine);
    NavigationModule* nav = engine.GetModule<NavigationModule>();
    NavMesh::SetNavMeshData(BakedBlock());
    RandomStream r(7);
    std::vector<NavMeshAgent*> list;
    for (int i = 0; i < agents; ++i) {
        GameObject* go = GameObject::Create("Walker");
        go->GetTransform()->SetPosition(StreetPoint(r));
        auto* a = go->AddComponent<NavMeshAgent>();
        a->SetRadius(0.4f);
        a->SetDestination(StreetPoint(r));
        list.push_back(a);
    }
    // Half a second of play before timing, so that the start of the walk is not measured.
    for (int i = 0; i < 30; ++i) nav->Tick(1.0f / 60.0f);
    size_t next = 0;
    for (auto _ : state) {
        nav->Tick(1.0f / 60.0f);
        // Keep everyone walking: one agent per step checks whether it has arrived.
        NavMeshAgent* a = list[next++ % list.size()];
        // This check is inside the timing but costs one agent per step. With 200 agents each is
        // looked at every 200 steps, about 3.3 s of play. The pending test comes first because a
        // remaining distance only means something once the path is there.
        if (!a->PathPending() && a->RemainingDistance() < 1.0f) a->SetDestination(StreetPoint(r));
    }
    // Reports the agents the module has on the mesh, which shows whether the requested number was
    // really placed.
    state.counters["agents"] = double(nav->AgentsOnMesh());
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CrowdUpdate)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_CalculatePath(benchmark::State& state) {
    NavMesh::SetNavMeshData(BakedBlock());
    RandomStream r(11);
    std::vector<std::pair<Vector3, Vector3>> pairs;
    for (int i = 0; i < 256; ++i) pairs.emplace_back(StreetPoint(r), StreetPoint(r));
    NavMeshPath path;
    size_t i = 0;
    int64_t corners = 0;
    for (auto _ : state) {
        // Cycles through 256 pairs prepared beforehand, so drawing random points is not timed.
        const auto& [from, to] = pairs[i++ % pairs.size()];
        benchmark::DoNotOptimize(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
        corners += path.CornerCount();
    }
    state.counters["corners/path"] = double(corners) / double(state.iterations());
    // Takes the mesh out so that the next benchmark starts by installing its own.
    NavMesh::RemoveAllNavMeshData();
}
BENCHMARK(BM_CalculatePath)->Unit(benchmark::kMicrosecond);

void BM_SamplePositionAndRaycast(benchmark::State& state) {
    NavMesh::SetNavMeshData(BakedBlock());
    RandomStream r(13);
    std::vector<Vector3> points;
    // Raised 1 m above the street, which is within the 2 m search distance used below.
    for (int i = 0; i < 256; ++i) points.push_back(StreetPoint(r) + Vector3(0, 1, 0));
    NavMeshHit hit;
    size_t i = 0;
    for (auto _ : state) {
        const Vector3& p = points[i++ % points.size()];
        benchmark::DoNotOptimize(NavMesh::SamplePosition(p, hit, 2.0f, NavMesh::AllAreas));
        // A copy is needed because Raycast writes its result into the same hit. The ray is about
        // 12.2 m long, more than the 8 m width of a street, so it can run into a building.
        const Vector3 from = hit.position;
        benchmark::DoNotOptimize(NavMesh::Raycast(from, from + Vector3(10, 0, 7), hit, NavMesh::AllAreas));
    }
    NavMesh::RemoveAllNavMeshData();
}
BENCHMARK(BM_SamplePositionAndRaycast)->Unit(benchmark::kMicrosecond);

void BM_Bake(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    const std::vector<NavMeshBuildSource> sources = NavBlock();
    int32_t polys = 0;
    for (auto _ : state) {
        // The data is released at the end of each iteration, so freeing it is part of the measured
        // time.
        std::shared_ptr<NavMeshData> d = NavMeshBuilder::Build(sources);
        polys = d ? d->PolygonCount() : 0;
    }
    state.counters["polygons"] = double(polys);
}
BENCHMARK(BM_Bake)->Unit(benchmark::kMillisecond);

void BM_LoadFromCache(benchmark::State& state) {
    // The process id keeps two runs at the same time from sharing one file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("hero-nav-bench-" + std::to_string(::getpid()) + ".navmesh");
    // The hash covers the same sources and default settings that BakedBlock was built with. Saving
    // and loading use this one key.
    const NavMeshCacheKey key{1, 1, NavMeshBuilder::ComputeHash(NavBlock(), {})};
    NavMeshCache::SaveToFile(*BakedBlock(), file, key);
    for (auto _ : state) benchmark::DoNotOptimize(NavMeshCache::LoadFromFile(file, key));
    // The size has to be read before the file is removed.
    state.counters["bytes"] = double(std::filesystem::file_size(file));
    std::filesystem::remove(file);
}
BENCHMARK(BM_LoadFromCache)->Unit(benchmark::kMillisecond);

}  // namespace
