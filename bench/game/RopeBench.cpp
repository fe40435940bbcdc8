// The grappling rope's target search (reach, every hit of its layers along the ray, the
// nearest one judged) over a fan of shots across a street of building fronts, parked cars,
// people and kerbside props, beside the raw ray casts of the same rays, reach, mask and
// trigger rule.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/DefaultModules.h"
#include "engine/math/Mathf.h"
#include "engine/math/Ray.h"
#include "engine/object/Objects.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/platform/Log.h"
#include "game/core/GameLayers.h"
#include "game/core/Singletons.h"
#include "game/player/AnimationController.h"
#include "bench/support/BenchMain.h"

using namespace engine;
using Game::GameLayers;
using Game::Character::AnimationController;

namespace {

// Eight rows of pitch with 32 directions of yaw in each.
constexpr int kRays = 256;

// Filled by the two benchmarks and printed by Summary after they have finished. Each pass starts
// its counters from zero, so they describe one fan of 256 shots and not the sum over all
// iterations.
int32_t searchWalls = 0, searchDrags = 0, searchMisses = 0, rawHitRays = 0;

// The scene that both benchmarks build for themselves. The rays, reaches and mask are prepared
// here, so the search and the raw casts work on the same input.
struct Street {
    std::unique_ptr<Engine> engine;
    AnimationController* controller = nullptr;
    std::vector<Ray> rays;
    std::vector<float> reaches;
    int32_t mask = 0;

    static void Box(const std::string& name, const Vector3& at, const Vector3& size, int32_t layer) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->GetTransform()->SetPosition(at);
        go->AddComponent<BoxCollider>()->SetSize(size);
    }

    Street() {
        Log::SetConsoleEnabled(false);
        Game::GlobalComponent::ProcessState::ResetAll();
        engine = std::make_unique<Engine>(EngineOptions{true});
        InstallDefaultModules(*engine);
        GameLayers::Apply();
        Box("Street", Vector3(0, -0.5f, 0), Vector3(400, 1, 400), GameLayers::Terrain);
        // Two rows of buildings along the street, 25 to 60 high, and a block across its end.
        for (int i = 0; i < 12; ++i) {
            // Heights vary without a random source: i = 0 gives 25, i = 1 gives 32, i = 5 gives 60
            // and i = 6 drops back to 31. Placing the center at h / 2 puts the foot at height 0,
            // the top of the street slab.
            const float h = 25 + float((i * 7) % 36);
            Box("West" + std::to_string(i), Vector3(-18, h / 2, float(i) * 16), Vector3(10, h, 14),
                GameLayers::ComplexStaticObject);
            // Shifted by 8 against the west row. Fronts are 14 long and 16 apart, so each row has
            // gaps of 2, and the gaps of one row face the fronts of the other.
            Box("East" + std::to_string(i), Vector3(18, h / 2, float(i) * 16 + 8), Vector3(10, h, 14),
                GameLayers::ComplexStaticObject);
        }
        Box("End", Vector3(0, 30, 200), Vector3(60, 60, 10), GameLayers::ComplexStaticObject);
        // Parked cars at the kerbs, people on the sidewalks, benches and bins between them.
        for (int i = 0; i < 24; ++i) {
            // For even i the car and the bench stand on the west side and the walker on the east;
            // odd i swaps them. The spacings of 7, 7.5 and 7.7 differ, so the groups drift apart
            // along the street.
            Box("Car" + std::to_string(i), Vector3(i % 2 ? 8.f : -8.f, 0.8f, 10 + float(i) * 7), Vector3(1.8f, 1.5f, 4.2f),
                GameLayers::Vehicle);
            Box("Walker" + std::to_string(i), Vector3(i % 2 ? -11.f : 11.f, 0.9f, 6 + float(i) * 7.5f),
                Vector3(0.6f, 1.8f, 0.6f), GameLayers::Character);
            Box("Bench" + std::to_string(i), Vector3(i % 2 ? 11.5f : -11.5f, 0.45f, 12 + float(i) * 7.7f),
                Vector3(1.8f, 0.9f, 0.6f), GameLayers::SimpleStaticObject);
        }
        GameObject* body = GameObject::Create("Hero");
        body->SetActive(false);  // only its search is run, never its steps
        controller = body->AddComponent<AnimationController>();
        controller->EnableClimbWalls = true;
        controller->WallsLayerMask = GameLayers::Mask({GameLayers::ComplexStaticObject, GameLayers::Walls});
        controller->DragLayerMask = GameLayers::Mask({GameLayers::Character, GameLayers::SmallDynamic,
                                                      GameLayers::BigDynamic, GameLayers::Vehicle,
                                                      GameLayers::SimpleStaticObject});
        controller->DoNotShootThroughThisLayerMask =
            GameLayers::Mask({GameLayers::Default, GameLayers::Terrain, GameLayers::Floor, GameLayers::Water,
                              GameLayers::FlyingObstacles});
        // The raw casts get the union of the three masks, so they also meet the blocking layers,
        // such as the terrain under the street.
        mask = controller->WallsLayerMask.value | controller->DragLayerMask.value |
               controller->DoNotShootThroughThisLayerMask.value;
        for (int i = 0; i < kRays; ++i) {
            // Across 120 degrees, from 10 below the horizon to 60 above.
            const float yaw = (float(i % 32) / 31 - 0.5f) * 120 * Mathf::Deg2Rad;
            // The row number i / 32 sets the pitch in steps of 10 degrees. Ray 40 is in row 1,
            // column 8: pitch 0 and yaw (8 / 31 - 0.5) * 120, about -29 degrees.
            const float pitch = (float(i / 32) * 10 - 10) * Mathf::Deg2Rad;
            // Has length 1 by construction, with z pointing down the street. The lowest row, 10
            // degrees down from a height of 2.5, meets the ground about 14.2 away unless something
            // stands nearer.
            const Vector3 d(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
            rays.emplace_back(Vector3(0, 2.5f, 0), d);
            reaches.push_back(AnimationController::RopeReach(d, controller->maxRopeXZDistance));
        }
        // Gives the engine one frame with the complete scene before any ray is cast.
        engine->Step(1.0 / 60.0);
    }
    ~Street() {
        // The engine goes first, so the process-wide state is cleared only after it is gone, and
        // the next Street starts from a clean one.
        engine.reset();
        Game::GlobalComponent::ProcessState::ResetAll();
    }
};

void RopeTargetSearch256(benchmark::State& state) {
    Street street;
    using Aim = AnimationController::RopeAim;
    for (auto _ : state) {
        searchWalls = searchDrags = searchMisses = 0;
        for (const Ray& ray : street.rays) {
            // Worked out again inside the timing, because the reach is part of the search. The raw
            // benchmark uses the stored reaches.
            const float reach = AnimationController::RopeReach(ray.direction, street.controller->maxRopeXZDistance);
            const Aim aim = street.controller->FindRopeTarget(ray, reach);
            searchWalls += aim == Aim::Wall;
            searchDrags += aim == Aim::Drag;
            searchMisses += aim == Aim::Miss;
        }
        benchmark::DoNotOptimize(searchWalls);
    }
}
BENCHMARK(RopeTargetSearch256)->Unit(benchmark::kMicrosecond);

void RawRaycastNonAlloc256(benchmark::State& state) {
    Street street;
    std::array<RaycastHit, AnimationController::kRopeHitCapacity> hits{};
    for (auto _ : state) {
        // Counts rays with at least one hit, not the hits themselves.
        rawHitRays = 0;
        for (size_t i = 0; i < street.rays.size(); ++i)
            rawHitRays += Physics::RaycastNonAlloc(street.rays[i], hits, street.reaches[i], street.mask,
                                                   QueryTriggerInteraction::Ignore) > 0;
        benchmark::DoNotOptimize(rawHitRays);
    }
}
BENCHMARK(RawRaycastNonAlloc256)->Unit(benchmark::kMicrosecond);

void Summary(const benchmain::RunTimes& times) {
    const double search = benchmain::TimeOf(times, "RopeTargetSearch256");
    const double raw = benchmain::TimeOf(times, "RawRaycastNonAlloc256");
    // Without both times there is nothing to compare, and raw must be above zero because the ratio
    // divides by it.
    if (search < 0 || raw <= 0) return;
    std::printf("rope target search x %d %8.2f us   Physics::RaycastNonAlloc x %d %8.2f us   ratio %5.2fx\n", kRays,
                search, kRays, raw, search / raw);
    // The last number also includes rays that met only a blocking layer, so it need not equal
    // walls plus drags.
    std::printf("of %d shots: walls %d, drags %d, misses %d; rays that hit anything of the rope's layers %d\n", kRays,
                searchWalls, searchDrags, searchMisses, rawHitRays);
}

// Initializing this constant is what registers Summary, before main runs.
const bool kRegistered = benchmain::AtEnd(&Summary);

}  // namespace
