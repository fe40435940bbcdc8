// Vehicle damage: a hit on a city car's damage model with its smoke update beside the bare hit
// rule on a plain entity, and one second (50 physics steps) of 20 parked city cars burning
// beside the same 20 cars not burning. Each is printed beside the work it did (hits, smoke level
// changes, burn hits).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/game/BenchStreet.h"
#include "bench/support/BenchMain.h"
#include "content/vehicles/CarTemplates.h"
#include "engine/object/Objects.h"
#include "engine/render/ParticleSystem.h"
#include "game/player/HitEntity.h"
#include "game/vehicles/DrivableCar.h"
#include "game/vehicles/VehicleStatus.h"

using namespace engine;
using Game::Character::DamageType;
using Game::Character::HitEntity;
using Game::Vehicle::VehicleStatus;
using SmokeState = VehicleStatus::SmokeState;

namespace {

// Benchmarks here build a DamageScene, do their work in the timed loop and leave totals in a
// file-level Figures object, which Summary reads at the end to print each time beside its work.
// The hit benchmarks call OnHit directly and never step the engine inside the loop, while the car
// benchmarks step it fifty times per iteration. Parking, ignition and the conversion of lost
// health into burn hits stay outside the timing.
constexpr double kStep = 1.0 / 50.0;
constexpr int kBurning = 20;
constexpr float kHitDamage = 1;
// Hits run from full health down to here, then the health is refilled.
constexpr float kLowest = 25;

const char* const kSmoke = "Prefab/Bench/CarSmoke";

// Owns the street, whose engine must exist before cars or plain entities are created. The car
// pointers are borrowed and are used only while the scene lives.
struct DamageScene {
    benchstreet::BenchStreet street;
    std::vector<Game::Vehicle::DrivableCar*> cars;
    GameObject* smoke = nullptr;

    explicit DamageScene(int count) : street("vehicle-damage-bench", 600) {
        street.engine->Step(kStep);
        Content::CarTemplates::WarmPools();
        // Each benchmark run builds a new scene in the same process, so the template is registered
        // only the first time.
        if (!Templates::IsRegistered(kSmoke))
            Templates::Register(kSmoke, [](GameObject& root) { root.AddComponent<ParticleSystem>(); });
        smoke = Templates::Get(kSmoke).Get();
        for (int i = 0; i < count; ++i) {
            // Ten cars to a row, 4 m apart, with rows 8 m apart. Car 13 lands at x = 3 * 4 - 18 =
            // -6 and z = 8.
            auto* car = Content::CarTemplates::Park({Vector3(float(i % 10) * 4 - 18, 0, float(i / 10) * 8), 0,
                                                     Content::ParkingKind::Kerbside});
            VehicleStatus* status = car->GetVehicleStatus();
            // The same smoke for every level: each level change swaps the pooled effect.
            if (!status->SmokePoint.Get()) {
                GameObject* point = GameObject::Create("SmokePoint");
                point->GetTransform()->SetParent(car->GetTransform(), false);
                status->SmokePoint = point;
            }
            // Cleared first so that the list holds exactly the three entries added below.
            status->CarSmokes.clear();
            for (SmokeState level : {SmokeState::Low, SmokeState::Medium, SmokeState::Critical})
                status->CarSmokes.push_back({level, smoke});
            cars.push_back(car);
        }
        // Runs 0.4 s of play after the cars are placed, so that this start-up work falls before
        // any timing.
        for (int i = 0; i < 20; ++i) street.engine->Step(kStep);
    }
    void Second() {
        for (int i = 0; i < 50; ++i) street.engine->Step(kStep);
    }
};

// For the two car benchmarks, hits holds the number of simulated seconds instead of hits.
struct Figures {
    long hits = 0, levelChanges = 0, burnHits = 0;
    int cars = 0;
};
Figures statusFigures, bareFigures, burningFigures, parkedFigures;

void StatusOnHitWithSmoke(benchmark::State& state) {
    DamageScene scene(1);
    VehicleStatus* status = scene.cars[0]->GetVehicleStatus();
    // Set before the loop so that the hits at low health measure the smoke update and not a fire.
    status->canIgniteCar = false;
    const Vector3 at = status->GetTransform()->Position();
    long hits = 0, changes = 0;
    SmokeState last = status->currentSmokeState;
    for (auto _ : state) {
        status->OnHit(DamageType::Bullet, nullptr, kHitDamage, at, Vector3(0, 0, 1));
        // The refill is part of the timed work. With a maximum of 100 and one point lost per hit,
        // it would come once in 75 hits.
        if (status->Health.Current <= kLowest) status->Repair(status->Health.Max);
        ++hits;
        // Compared after the possible refill, so a hit and a repair in one iteration count as one
        // net change at most.
        if (status->currentSmokeState != last) ++changes, last = status->currentSmokeState;
    }
    // The library may call this function several times while it settles on an iteration count.
    // Assigning instead of adding keeps the figures of the last call.
    statusFigures = {hits, changes, 0, 1};
}
BENCHMARK(StatusOnHitWithSmoke)->Unit(benchmark::kNanosecond);

void BareHitRule(benchmark::State& state) {
    // No cars are wanted here; the scene only supplies the engine that the plain entity lives in.
    DamageScene scene(0);
    auto* entity = GameObject::Create("Plain")->AddComponent<HitEntity>();
    entity->Initialization(true);
    const Vector3 at = entity->GetTransform()->Position();
    long hits = 0;
    for (auto _ : state) {
        entity->OnHit(DamageType::Bullet, nullptr, kHitDamage, at, Vector3(0, 0, 1));
        if (entity->Health.Current <= kLowest) entity->Health.Change(entity->Health.Max);
        ++hits;
    }
    bareFigures = {hits, 0, 0, 0};
}
BENCHMARK(BareHitRule)->Unit(benchmark::kNanosecond);

// At Critical with health enough that the burn never ends during the run.
constexpr float kBurnMax = 1e6f, kBurnHealth = 1.5e5f;

// Both groups get the same health, 150,000 of 1,000,000 or 15 percent, and the same smoke update,
// so ignition is the only difference. Setup comes first because the smoke level has to follow the
// new health.
void SetBurning(DamageScene& scene, bool burning) {
    for (auto* car : scene.cars) {
        VehicleStatus* status = car->GetVehicleStatus();
        status->Health.Setup(kBurnHealth, kBurnMax);
        status->UpdateSmokeState();
        if (burning) status->IgniteCar();
    }
}

// Returns a number of burn hits, not health: the loss summed over the cars is divided by the
// damage of one burn. Adding 0.5 rounds to the nearest whole, so a quotient of 59.98 gives 60
// where plain truncation would give 59.
long HealthLost(const DamageScene& scene) {
    double lost = 0;
    for (auto* car : scene.cars) lost += kBurnHealth - car->GetVehicleStatus()->Health.Current;
    return long(lost / VehicleStatus::BurnDamage + 0.5);
}

void CarsSecond(benchmark::State& state, bool burning, Figures& figures) {
    DamageScene scene(kBurning);
    SetBurning(scene, burning);
    long seconds = 0;
    for (auto _ : state) {
        scene.Second();
        ++seconds;
    }
    // Health is read while the scene still owns the cars.
    figures = {seconds, 0, HealthLost(scene), int(scene.cars.size())};
}
void TwentyBurningCarsSecond(benchmark::State& state) { CarsSecond(state, true, burningFigures); }
BENCHMARK(TwentyBurningCarsSecond)->Unit(benchmark::kMicrosecond);
void TwentyParkedCarsSecond(benchmark::State& state) { CarsSecond(state, false, parkedFigures); }
BENCHMARK(TwentyParkedCarsSecond)->Unit(benchmark::kMicrosecond);

void Summary(const benchmain::RunTimes& times) {
    const double status = benchmain::TimeOf(times, "StatusOnHitWithSmoke");
    const double bare = benchmain::TimeOf(times, "BareHitRule");
    const double burning = benchmain::TimeOf(times, "TwentyBurningCarsSecond");
    const double parked = benchmain::TimeOf(times, "TwentyParkedCarsSecond");
    // A negative time stands for a benchmark without a result, for instance one left out by a
    // filter, so a line needs both of its halves.
    if (status >= 0 && bare >= 0)
        std::printf("vehicle hit with the smoke update: %7.1f ns (%ld hits, %ld smoke level changes); bare hit rule "
                    "on a plain entity: %7.1f ns (%ld hits)\n",
                    status, statusFigures.hits, statusFigures.levelChanges, bare, bareFigures.hits);
    if (burning >= 0 && parked >= 0 && burningFigures.hits > 0)
        std::printf("%d burning cars: %9.1f us per second of play (%ld burn hits over %ld s); the same cars not "
                    "burning: %9.1f us; the fire's own share %8.1f us a second\n",
                    burningFigures.cars, burning, burningFigures.burnHits, burningFigures.hits, parked,
                    burning - parked);
}
// The initialiser does the registering at program start; the value itself is not read.
const bool kRegistered = benchmain::AtEnd(&Summary);

}  // namespace
