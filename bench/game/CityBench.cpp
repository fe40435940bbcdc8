// Building the game scene's city from nothing: laying it out from the seed, creating its
// objects, meshes and colliders, and baking its navigation mesh (no cache). Prints the
// size of what was built.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "content/city/CityBuilder.h"
#include "content/city/CityGenerator.h"
#include "content/city/CityNavMesh.h"
#include "content/city/CitySeed.h"
#include "engine/backend/DefaultModules.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/object/Objects.h"
#include "engine/platform/Log.h"

namespace {

using namespace Content;

// Deletes the directory along with whatever an earlier run left in it, so the returned path names
// a file that does not exist, in a directory that does not exist either. remove_all on a missing
// directory is no error, so the first call works too.
std::filesystem::path FreshCacheFile() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "hero-city-bench";
    std::filesystem::remove_all(dir);
    return dir / "City.navmesh";
}

// Each iteration builds the city in an engine of its own, so nothing in that engine carries over.
// The figures reported are those of the last iteration.
void BuildGameCity(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    CityBuildStats stats;
    int32_t polygons = 0;
    for (auto _ : state) {
        // Deleting the cache and starting the engine stay off the clock.
        state.PauseTiming();
        const std::filesystem::path cache = FreshCacheFile();
        auto engine = std::make_unique<engine::Engine>(engine::EngineOptions{true});
        engine::InstallDefaultModules(*engine);
        state.ResumeTiming();

        auto layout = std::make_shared<const CityLayout>(
            CityGenerator::Generate(CityGenerationSettings::Full(CitySeed::kDefault)));
        CityBuilder builder(layout);
        builder.BuildAll(true, cache);
        // The first frame is stepped while the clock runs, so its work counts as part of the
        // build.
        engine->Step(1.0 / 60.0);

        state.PauseTiming();
        // The figures are taken out before the engine is destroyed below.
        stats = builder.Stats();
        const auto& data = engine::NavMesh::GetNavMeshData();
        // No navigation data counts as 0 polygons.
        polygons = data ? data->PolygonCount() : 0;
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = stats.objects;
    state.counters["colliders"] = stats.colliders;
    state.counters["triangles"] = double(stats.triangles);
    state.counters["navPolygons"] = polygons;
    std::printf("game city: %d objects, %d colliders, %lld triangles, %d navigation polygons (baked: %s)\n",
                stats.objects, stats.colliders, static_cast<long long>(stats.triangles), polygons,
                stats.navigationBaked ? "yes" : "no");
}
BENCHMARK(BuildGameCity)->Unit(benchmark::kMillisecond)->Iterations(3);

// Layout alone, from the same settings and seed as the full build, so its share of that time can
// be read off.
void GenerateLayout(benchmark::State& state) {
    for (auto _ : state) {
        CityLayout L = CityGenerator::Generate(CityGenerationSettings::Full(CitySeed::kDefault));
        benchmark::DoNotOptimize(L.buildings.data());
    }
}
BENCHMARK(GenerateLayout)->Unit(benchmark::kMillisecond);

// The layout is generated once outside the loop. The cache path is made inside it, so the measured
// time covers deleting the previous directory as well as the bake.
void BakeNavigation(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    const CityLayout L = CityGenerator::Generate(CityGenerationSettings::Full(CitySeed::kDefault));
    for (auto _ : state) {
        auto data = CityNavMesh::LoadOrBake(L, FreshCacheFile());
        benchmark::DoNotOptimize(data.get());
    }
}
BENCHMARK(BakeNavigation)->Unit(benchmark::kMillisecond);

}  // namespace
