// The damage model's hot calls: OnHit on living entities against the 16.7 ms frame; the
// area alarm and the NPC search over 500 registered NPC statuses beside the physics
// engine's own sphere overlap over their 500 colliders in the same scene.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/DefaultModules.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Log.h"
#include "game/core/EntityManager.h"
#include "game/core/Singletons.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/BaseStatusNPC.h"
#include "game/player/HitEntity.h"
#include "bench/support/BenchMain.h"

using namespace engine;
using Game::Character::DamageType;
using Game::Character::HitEntity;
using Game::GlobalComponent::EntityManager;
using Game::GlobalComponent::Faction;
using Game::NPC::BaseStatusNPC;

namespace {

// Targets in OnHitLiving, each hit once per iteration, so the reported time is for 1000 calls.
constexpr int kHits = 1000;
// Fills the grid of 25 columns by 20 rows in Crowd exactly.
constexpr int kNpcs = 500;
// Centres on a 2 m grid: none lies within a collider's radius of the query's edge, so the
// centre test and the shape overlap count the same NPCs.
constexpr float kRadius = 15.5f;
// The centre lies on a grid point, so squared distances to NPCs are 4(a² + b²). The farthest NPC
// inside is at √232 = 15.23 m and the nearest outside at √244 = 15.62 m. Widened by 0.05 m either
// way, both stay on their own side of 15.5 m.
constexpr float kColliderRadius = 0.05f;
const Vector3 kCentre(24, 0, 20);

// Counts left by the last iteration of each search benchmark for Summary to compare. They stay 0
// when that benchmark is filtered out.
int32_t foundByRegistry = 0;
int32_t foundByPhysics = 0;

// Called before an engine is made, so each benchmark starts from reset process state.
void Fresh() {
    Log::SetConsoleEnabled(false);
    Game::GlobalComponent::ProcessState::ResetAll();
}

// One iteration is a single hit on each target, so health and defence are read from 1000 different
// objects rather than from one that stays in the cache.
void OnHitLiving(benchmark::State& state) {
    Fresh();
    Engine engine(EngineOptions{true});
    std::vector<HitEntity*> targets;
    for (int i = 0; i < kHits; ++i) {
        auto* e = GameObject::Create("Target")->AddComponent<HitEntity>();
        // Floats near 1e30 are about 7.6e22 apart, so taking 10 off one leaves it unchanged
        // however many iterations run.
        e->Health.Setup(1e30f, 1e30f);  // never dies in the run
        e->Defence.SetValue(DamageType::Bullet, 0.25f);
        e->Initialization(false);
        targets.push_back(e);
    }
    // The attacker is kept out of the targets, so no entity hits itself.
    HitEntity* owner = GameObject::Create("Owner")->AddComponent<HitEntity>();
    for (auto _ : state)
        for (HitEntity* e : targets) e->OnHit(DamageType::Bullet, owner, 10, Vector3(1, 1, 1), Vector3(0, 0, 1), 0.1f);
    Game::GlobalComponent::ProcessState::ResetAll();
}
BENCHMARK(OnHitLiving)->Unit(benchmark::kMillisecond);

// 500 NPC statuses with small sphere colliders on a 25 x 20 grid, one disturber and a victim.
struct Crowd {
    // Made in the constructor and released first in the destructor. The raw pointers below are not
    // deleted by Crowd.
    std::unique_ptr<Engine> engine;
    HitEntity* disturber = nullptr;
    HitEntity* victim = nullptr;
    std::vector<BaseStatusNPC*> npcs;
    // Result buffer for the physics query, not a list of the crowd's colliders.
    std::vector<Collider*> colliders;

    // The order matters: state is reset, then the engine and its modules are set up, and only then
    // are the objects created in it.
    Crowd() {
        Fresh();
        engine = std::make_unique<Engine>(EngineOptions{true});
        InstallDefaultModules(*engine);
        for (int i = 0; i < kNpcs; ++i) {
            GameObject* go = GameObject::Create("Npc" + std::to_string(i));
            // Column i % 25 and row i / 25, 2 m apart: NPC 37 is in column 12, row 1, at (24, 0,
            // 2).
            go->GetTransform()->SetPosition(Vector3(float(i % 25) * 2, 0, float(i / 25) * 2));
            go->AddComponent<SphereCollider>()->SetRadius(kColliderRadius);
            auto* links = go->AddComponent<Game::NPC::SpecificNPCLinks>();
            // Every fourth NPC from 0 is a Coward: 125 of them against 375 Neutral.
            links->SmartActionType = i % 4 ? Game::NPC::ActionType::Neutral : Game::NPC::ActionType::Coward;
            // The links are attached before the status component is added and initialised.
            go->AddComponent<Game::NPC::BaseNPC>()->SpecificNpcLinks = links;
            auto* npc = go->AddComponent<BaseStatusNPC>();
            // Multiples of 3 are Police: 167 of them against 333 Civilian, so the alarm meets both
            // factions and, with the split above, both action types in each.
            npc->Faction = i % 3 ? Faction::Civilian : Faction::Police;
            npc->Initialization(true);
            npcs.push_back(npc);
        }
        disturber = GameObject::Create("Disturber")->AddComponent<HitEntity>();
        victim = GameObject::Create("Victim")->AddComponent<HitEntity>();
        victim->Faction = Faction::Civilian;
        // One slot per NPC collider, the only colliders made here, so the buffer has room even for
        // a query that covers them all.
        colliders.resize(kNpcs);
        engine->Step(1.0 / 60.0);
        // One fixed step per frame of 2.5 s: the alarm's hold is over after every step.
        Time::SetMaximumDeltaTime(2.5f);
        Time::SetFixedDeltaTime(2.5f);
    }
    // The engine goes first, while the process state its objects may use still exists; only then
    // is that state reset.
    ~Crowd() {
        engine.reset();
        Game::GlobalComponent::ProcessState::ResetAll();
    }
};

// The untimed step before each call lets the previous alarm's hold run out, so each timed call
// does the full work instead of finding NPCs still held.
void OverallAlarm500(benchmark::State& state) {
    Crowd crowd;
    // Taken after Crowd is built, because its constructor resets the process state.
    EntityManager& registry = EntityManager::Instance();
    for (auto _ : state) {
        state.PauseTiming();
        crowd.engine->Step(2.5);
        state.ResumeTiming();
        registry.OverallAlarm(crowd.disturber, crowd.victim, kCentre, kRadius);
    }
}
// The count is fixed because the library would otherwise choose it from measured time alone, and
// the paused steps, which do not count there, could make the run very long.
BENCHMARK(OverallAlarm500)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The result vector is sized once before the loop for all 500 NPCs, so making it is not timed.
void FindAllClosestNPCs500(benchmark::State& state) {
    Crowd crowd;
    EntityManager& registry = EntityManager::Instance();
    std::vector<BaseStatusNPC*> found(kNpcs);
    for (auto _ : state) {
        foundByRegistry = registry.FindAllClosestNPCs(kCentre, kRadius, false, found);
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(FindAllClosestNPCs500)->Unit(benchmark::kMicrosecond);

// The reference figure for both registry calls: same crowd, centre and radius, answered by the
// physics engine.
void OverlapSphere500(benchmark::State& state) {
    Crowd crowd;
    for (auto _ : state) {
        foundByPhysics = Physics::OverlapSphereNonAlloc(kCentre, kRadius, crowd.colliders);
        benchmark::DoNotOptimize(crowd.colliders.data());
    }
}
BENCHMARK(OverlapSphere500)->Unit(benchmark::kMicrosecond);

// A negative time is treated as a benchmark that did not run, and its line is left out. The ratios
// divide times registered in the same unit, microseconds, while OnHitLiving is registered and
// printed in milliseconds.
void Summary(const benchmain::RunTimes& times) {
    const double hits = benchmain::TimeOf(times, "OnHitLiving");
    if (hits >= 0) std::printf("OnHit x %d on living entities: %.3f ms  (frame 16.7 ms)\n", kHits, hits);
    const double alarm = benchmain::TimeOf(times, "OverallAlarm500");
    const double search = benchmain::TimeOf(times, "FindAllClosestNPCs500");
    const double overlap = benchmain::TimeOf(times, "OverlapSphere500");
    if (overlap > 0) {
        if (alarm >= 0)
            std::printf("OverallAlarm over %d NPCs        %8.2f us   OverlapSphereNonAlloc %8.2f us   ratio %5.2fx\n",
                        kNpcs, alarm, overlap, alarm / overlap);
        if (search >= 0)
            std::printf("FindAllClosestNPCs over %d NPCs  %8.2f us   OverlapSphereNonAlloc %8.2f us   ratio %5.2fx\n",
                        kNpcs, search, overlap, search / overlap);
        // Equal counts show that the two searches did comparable work; a mismatch is only printed
        // and does not fail the run.
        std::printf("found within %.1f m: registry %d, physics %d%s\n", double(kRadius), foundByRegistry, foundByPhysics,
                    foundByRegistry == foundByPhysics ? "" : "   MISMATCH");
    }
}

// Runs during static initialisation, so Summary is registered before main starts.
const bool kRegistered = benchmain::AtEnd(&Summary);

}  // namespace
