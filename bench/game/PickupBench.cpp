// Pickups lying in the active sectors: a game frame with 200 of them (each spinning, each on
// its two-second sector check) against the same frame with none, printed as µs per frame for
// the pickups and their share of a 16.7 ms frame.
#include <cstdio>
#include <memory>

#include <benchmark/benchmark.h>

#include "content/pickups/PickupContent.h"
#include "engine/backend/DefaultModules.h"
#include "engine/object/Objects.h"
#include "engine/platform/Log.h"
#include "game/core/GameLayers.h"
#include "game/core/PoolManager.h"
#include "game/core/SectorManager.h"
#include "game/world/PickUpManager.h"
#include "bench/support/BenchMain.h"

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr double kFrameMs = 1000.0 / 60.0;

struct PickupField {
    std::unique_ptr<engine::Engine> engine;
    explicit PickupField(int count) {
        engine::Log::SetConsoleEnabled(false);
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{true});
        engine::InstallDefaultModules(*engine);
        Game::GameLayers::Apply();
        GameObject* player = GameObject::Create("Player");
        player->SetTag(std::string(Game::GameTags::Player));
        auto* pool = GameObject::Create("PoolManager")->AddComponent<Game::GlobalComponent::PoolManager>();
        GameObject::Create("SectorManager")->AddComponent<Game::GlobalComponent::SectorManager>();
        auto* pickups = Content::PickupContent::Build();
        pickups->maxShowDropCount = count;
        // A 20 by 10 grid around the player, all inside the active block.
        for (int i = 0; i < count; ++i)
            pickups->GenerateMoneyOnPoint(Vector3(float(i % 20) * 4 - 40, 0.2f, float(i / 20) * 4 - 20), 10);
        // Past the pool's top-up of spare copies and a first sector check.
        for (int i = 0; i < 130 || (!pool->FillRequests().empty() && i < 20000); ++i) engine->Step(1.0 / 60.0);
    }
};

void Frame(benchmark::State& state) {
    PickupField field(int(state.range(0)));
    for (auto _ : state) field.engine->Step(1.0 / 60.0);
    state.counters["pickups"] = double(state.range(0));
}
BENCHMARK(Frame)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);

void Summary(const benchmain::RunTimes& times) {
    const double none = benchmain::TimeOf(times, "Frame/0");
    const double full = benchmain::TimeOf(times, "Frame/200");
    if (none < 0 || full < 0) return;
    std::printf("pickups: 200 in the active sectors cost %.1f us per frame (%.1f against %.1f us; %.2f %% of a %.1f ms "
                "frame)\n",
                full - none, full, none, (full - none) / (kFrameMs * 10.0), kFrameMs);
}
const bool registered = benchmain::AtEnd(&Summary);

}  // namespace
