// The sectors of the game city: an update with the player standing still; an update that
// crosses at speed into the next sector (look-ahead included) and so switches the stashed
// props and posts of the sectors that changed; and, beside them, switching every managed
// object as a walk over all props would. Each is printed against a 16.7 ms frame.
#include <cstdio>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "content/city/CityBuilder.h"
#include "content/city/CityGenerator.h"
#include "content/city/CitySeed.h"
#include "content/scenes/CitySectors.h"
#include "engine/backend/DefaultModules.h"
#include "engine/object/Objects.h"
#include "engine/platform/Log.h"
#include "game/core/GameLayers.h"
#include "game/core/SectorManager.h"
#include "game/core/StashManager.h"
#include "bench/support/BenchMain.h"

namespace {

using namespace Content;
using engine::GameObject;
using engine::Vector3;
using Game::GlobalComponent::SectorManager;
using Game::GlobalComponent::StashManager;

constexpr double kFrameMs = 1000.0 / 60.0;

// The city's props and traffic lights with both managers and a player, started.
struct SectorCity {
    std::unique_ptr<engine::Engine> engine;
    SectorManager* sectors = nullptr;
    GameObject* player = nullptr;
    std::vector<GameObject*> managed;

    SectorCity() {
        engine::Log::SetConsoleEnabled(false);
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{true});
        engine::InstallDefaultModules(*engine);
        auto layout = std::make_shared<const CityLayout>(
            CityGenerator::Generate(CityGenerationSettings::Full(CitySeed::kDefault)));
        CityBuilder builder(layout);
        builder.BuildRoot();
        builder.BuildGround();
        builder.BuildProps();
        builder.BuildTrafficLights();
        player = GameObject::Create("Player");
        player->SetTag(std::string(Game::GameTags::Player));
        player->GetTransform()->SetPosition({-50, 1, 50});
        CitySectors::Add(*layout, builder.Root());
        sectors = &SectorManager::Instance();
        StashManager* stash = StashManager::Instance();
        // Made live, not staged: the list is read again now that it is filled.
        stash->UpdateObjects();
        for (const auto& h : stash->ManagedObjects()) managed.push_back(h.Get());
        engine->Step(1.0 / 60.0);
        // Every physics step of the manager runs an update.
        sectors->SectorUpdateTime = 0;
    }
};

double StillUs = 0, CrossUs = 0, AllUs = 0;

void SectorUpdateStill(benchmark::State& state) {
    SectorCity city;
    for (auto _ : state) city.sectors->FixedUpdate();
    benchmark::DoNotOptimize(city.sectors->ViewerSector());
}
BENCHMARK(SectorUpdateStill);

void SectorUpdateCrossing(benchmark::State& state) {
    SectorCity city;
    int64_t switched = 0;
    bool east = false;
    for (auto _ : state) {
        east = !east;
        city.player->GetTransform()->SetPosition({east ? 50.0f : -50.0f, 1, 50});
        city.sectors->FixedUpdate();
    }
    // What one crossing switches: the stashed objects of the sectors that changed.
    std::vector<bool> before;
    for (GameObject* go : city.managed) before.push_back(go->ActiveSelf());
    city.player->GetTransform()->SetPosition({east ? -50.0f : 50.0f, 1, 50});
    city.sectors->FixedUpdate();
    for (size_t i = 0; i < city.managed.size(); ++i) switched += city.managed[i]->ActiveSelf() != before[i] ? 1 : 0;
    state.counters["managed"] = double(city.managed.size());
    state.counters["switched"] = double(switched);
}
BENCHMARK(SectorUpdateCrossing)->Unit(benchmark::kMicrosecond);

void SwitchEveryManagedObject(benchmark::State& state) {
    SectorCity city;
    bool on = false;
    for (auto _ : state) {
        on = !on;
        for (GameObject* go : city.managed) go->SetActive(on);
    }
    state.counters["managed"] = double(city.managed.size());
}
BENCHMARK(SwitchEveryManagedObject)->Unit(benchmark::kMicrosecond);

void Summary(const benchmain::RunTimes& times) {
    StillUs = benchmain::TimeOf(times, "SectorUpdateStill") / 1000.0;
    CrossUs = benchmain::TimeOf(times, "SectorUpdateCrossing");
    AllUs = benchmain::TimeOf(times, "SwitchEveryManagedObject");
    if (CrossUs < 0) return;
    std::printf("sectors: an update standing still %.3f us, a crossing with its stash switch %.1f us (%.2f %% of a "
                "%.1f ms frame); switching every managed object %.1f us (%.2f %%)\n",
                StillUs, CrossUs, CrossUs / (kFrameMs * 10.0), kFrameMs, AllUs, AllUs / (kFrameMs * 10.0));
}
const bool registered = benchmain::AtEnd(&Summary);

}  // namespace
