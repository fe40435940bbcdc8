// The aiming service's hit test: CastWithRay over a fan of rays into a crowd of hostile,
// friendly and dead bodies behind parked cars, beside a raw physics raycast of the same
// rays with the same mask and trigger rule.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/DefaultModules.h"
#include "engine/math/Ray.h"
#include "engine/object/Objects.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "game/core/GameLayers.h"
#include "game/core/Singletons.h"
#include "game/npc/FactionsManager.h"
#include "game/player/HitEntity.h"
#include "game/player/TargetManager.h"
#include "game/vehicles/VehicleStatus.h"
#include "bench/support/BenchMain.h"

using namespace engine;
using Game::Character::HitEntity;
using Game::Character::TargetManager;
using Game::Character::TargetType;
using Game::GlobalComponent::Faction;

namespace {

// Compares the cost and the hit counts of the game's aiming cast with those of a plain physics
// raycast. Both benchmarks build the same Street, whose constructor sets up the factions, the
// bodies, the cars and one list of rays, and then send that whole list through their own query in
// each iteration. The hit totals live in globals because Summary prints them after the runs, when
// the streets are gone.
constexpr int kBodies = 300;
constexpr int kCars = 20;
constexpr int kRays = 256;
constexpr float kRange = 120;

// Set to zero at the start of each iteration, so what remains for Summary is the total of one pass
// over the rays, not a sum over iterations.
int32_t castHits = 0, castEnemies = 0, rawHits = 0;

struct Street {
    std::unique_ptr<Engine> engine;
    TargetManager* targets = nullptr;
    HitEntity* shooter = nullptr;
    std::vector<Ray> rays;

    Street() {
        Log::SetConsoleEnabled(false);
        Game::GlobalComponent::ProcessState::ResetAll();
        engine = std::make_unique<Engine>(EngineOptions{true});
        InstallDefaultModules(*engine);
        Game::GameLayers::Apply();
        GameObject* f = GameObject::Create("FactionsManager");
        // The object stays inactive while the component is added, so the relations are filled in
        // before it is switched on.
        f->SetActive(false);
        f->AddComponent<Game::GlobalComponent::FactionsManager>()->PlayerDefaultRelations = {{Faction::Gang, -10.0f},
                                                                                              {Faction::Mafia, 10.0f}};
        f->SetActive(true);
        engine::Camera* camera = GameObject::Create("Camera")->AddComponent<engine::Camera>();
        camera->SetFarClipPlane(300);
        targets = GameObject::Create("TargetManager")->AddComponent<TargetManager>();
        targets->Camera = camera;
        shooter = GameObject::Create("Shooter")->AddComponent<HitEntity>();
        shooter->Faction = Faction::Player;
        // Bodies in rows 10..70 m ahead: two thirds gang, one third mafia, every tenth dead.
        for (int i = 0; i < kBodies; ++i) {
            GameObject* go = GameObject::Create("Body" + std::to_string(i));
            go->SetLayer(Game::GameLayers::Character);
            // Ten rows of 30 bodies: x runs from -30 to 28 in steps of 2, z from 10 to 64 in steps
            // of 6. Body 31 is in column 1 of row 1, at x = -28, z = 16.
            go->GetTransform()->SetPosition(Vector3(float(i % 30) * 2 - 30, 1, 10 + float(i / 30) * 6));
            go->AddComponent<BoxCollider>()->SetSize(Vector3(0.6f, 1.8f, 0.6f));
            auto* e = go->AddComponent<HitEntity>();
            // A row holds 30 bodies, a multiple of both 3 and 10, so the column alone decides
            // faction and death. Bodies in one column are alike: column 0 is dead mafia, column 1
            // live gang, column 10 dead gang.
            e->Faction = i % 3 ? Faction::Gang : Faction::Mafia;
            e->Dead = i % 10 == 0;
        }
        // Cars in front of the left half of the first row, each with a driver a metre behind its skin.
        for (int i = 0; i < kCars; ++i) {
            GameObject* car = GameObject::Create("Car" + std::to_string(i));
            car->SetLayer(Game::GameLayers::Vehicle);
            // Cars are 2 wide but 1.5 apart, so neighbours overlap and form a closed wall from x =
            // -31 to x = -0.5, with its front face at z = 6 - 2 = 4.
            car->GetTransform()->SetPosition(Vector3(float(i) * 1.5f - 30, 1, 6));
            car->AddComponent<BoxCollider>()->SetSize(Vector3(2, 1.5f, 4));
            car->AddComponent<Game::Vehicle::VehicleStatus>()->Faction = Faction::Gang;
            GameObject* driver = GameObject::Create("Driver" + std::to_string(i));
            driver->SetLayer(Game::GameLayers::Character);
            // The centre lies at z = 5, inside the car's box, so a ray coming from the origin
            // meets the car before the driver.
            driver->GetTransform()->SetPosition(Vector3(float(i) * 1.5f - 30, 1, 5));
            driver->AddComponent<BoxCollider>()->SetSize(Vector3(0.5f, 0.5f, 0.5f));
            driver->AddComponent<HitEntity>()->Faction = Faction::Gang;
        }
        for (int i = 0; i < kRays; ++i) {
            // Across 90 degrees; the top row passes over everyone.
            const float x = float(i % 64) / 31.5f - 1.0f, y = i / 64 == 3 ? 0.3f : float(i / 64) * 0.02f - 0.03f;
            rays.emplace_back(Vector3(0, 1.2f, 0), Vector3(x, y, 1));
        }
        engine->Step(1.0 / 60.0);
    }
    ~Street() {
        // The engine and its objects are destroyed before the process-wide state they use is
        // reset.
        engine.reset();
        Game::GlobalComponent::ProcessState::ResetAll();
    }
};

void CastWithRay256(benchmark::State& state) {
    Street street;
    for (auto _ : state) {
        castHits = castEnemies = 0;
        for (const Ray& ray : street.rays) {
            // The result is held by reference, so both counts are taken from it before the next
            // cast.
            const Game::Character::CastResult& r = street.targets->CastWithRay(street.shooter, ray, kRange);
            castHits += r.TargetObject.Get() != nullptr;
            castEnemies += r.TargetType == TargetType::Enemy && r.HitEntity.Get();
        }
        benchmark::DoNotOptimize(castHits);
    }
}
BENCHMARK(CastWithRay256)->Unit(benchmark::kMicrosecond);

void RawRaycast256(benchmark::State& state) {
    Street street;
    // The mask comes from the TargetManager itself, so the plain raycast looks at the layers set
    // for shooting.
    const int32_t mask = street.targets->ShootingLayerMask;
    RaycastHit hit;
    for (auto _ : state) {
        rawHits = 0;
        for (const Ray& ray : street.rays)
            rawHits += Physics::Raycast(ray, hit, kRange, mask, QueryTriggerInteraction::Ignore);
        benchmark::DoNotOptimize(rawHits);
    }
}
BENCHMARK(RawRaycast256)->Unit(benchmark::kMicrosecond);

void Summary(const benchmain::RunTimes& times) {
    const double cast = benchmain::TimeOf(times, "CastWithRay256");
    const double raw = benchmain::TimeOf(times, "RawRaycast256");
    // Nothing is printed for a negative time, and raw may not be zero either, since the ratio
    // divides by it.
    if (cast < 0 || raw <= 0) return;
    std::printf("CastWithRay x %d %8.2f us   Physics::Raycast x %d %8.2f us   ratio %5.2fx\n", kRays, cast, kRays, raw,
                cast / raw);
    // Only the totals are compared: equal counts print no mark even if single rays hit different
    // objects.
    std::printf("hits of %d rays: CastWithRay %d (enemies %d), Physics::Raycast %d%s\n", kRays, castHits, castEnemies,
                rawHits, castHits == rawHits ? "" : "   MISMATCH");
}

// Exists for its initializer, which runs during static initialization and hands Summary to
// benchmain.
const bool kRegistered = benchmain::AtEnd(&Summary);

}  // namespace
