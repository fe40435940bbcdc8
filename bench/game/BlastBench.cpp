// Blasts and projectiles: one blast among 50 bodies and 100 other colliders (pool take, the
// sphere overlap, closest bounds points, shield line casts, hits) beside the raw queries it
// makes; a physics step with 30 projectiles in flight (half thrown, half homing); one tick of a
// damage-over-time area over 30 entities.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/DefaultModules.h"
#include "engine/object/Objects.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Log.h"
#include "game/combat/DamageOverTimeArea.h"
#include "game/combat/Explosion.h"
#include "game/combat/HomingProjectile.h"
#include "game/combat/Projectile.h"
#include "game/core/GameLayers.h"
#include "game/core/PoolManager.h"
#include "game/core/Singletons.h"
#include "game/player/HitEntity.h"
#include "bench/support/BenchMain.h"

using namespace engine;
using Game::Character::HitEntity;

namespace {

// Measures explosions, projectiles in flight and an area that deals damage over time, all in one
// shared Scene. The blast crowd stands around the origin, the projectiles start near x = 500 and
// the gas area lies at x = -500, so the groups stay apart. The benchmarks reach the scene through
// TheScene, which builds it once, so each one works on the state the earlier ones left. Dummy
// entities count their hits in a global, and Summary prints that count with the ratio of the blast
// to its raw queries.
constexpr int kBodies = 50;
constexpr int kOthers = 100;
constexpr int kProjectiles = 30;
constexpr int kAreaEntities = 30;
constexpr float kRange = 10;

// Runs on over the whole program and is not reset between benchmarks. The blast's bodies and the
// gas area's victims are both Dummy, so hits on either add to it.
int64_t hitsTaken = 0;

// Takes hits without dying, so every round does the same work.
struct Dummy : HitEntity {
    // The base method is not called, so the only effect of a hit is the count.
    void OnHit(Game::Character::DamageType, HitEntity*, float, const Vector3&, const Vector3&, float) override {
        ++hitsTaken;
    }
};

GameObject* Box(const std::string& name, const Vector3& at, int32_t layer) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(layer);
    go->GetTransform()->SetPosition(at);
    go->AddComponent<BoxCollider>()->SetSize(Vector3(0.6f, 1.8f, 0.6f));
    return go;
}

struct Scene {
    std::unique_ptr<Engine> engine;
    Game::GlobalComponent::PoolManager* pool = nullptr;
    GameObject* blastTemplate = nullptr;
    std::vector<Collider*> bodyColliders;
    std::vector<Game::Weapons::BallisticProjectile*> thrown;
    std::vector<Game::Weapons::HomingProjectile*> homing;
    Game::Effects::DamageOverTimeArea* area = nullptr;
    Vector3 blastAt{0, 1, 0};

    Scene() {
        Log::SetConsoleEnabled(false);
        Game::GlobalComponent::ProcessState::ResetAll();
        engine = std::make_unique<Engine>(EngineOptions{true});
        InstallDefaultModules(*engine);
        Game::GameLayers::Apply();
        // Created before the projectiles, which are taken from it further down.
        pool = GameObject::Create("PoolManager")->AddComponent<Game::GlobalComponent::PoolManager>();
        using L = Game::GameLayers;
        // The blast's crowd: bodies and street clutter within its radius, on a ring each.
        for (int i = 0; i < kBodies; ++i) {
            // 50 steps of 0.1257 radians make about one full turn. The radius cycles through 1.5
            // to 7.5, so each body is inside the blast range of 10; body 8 stands at r = 1.5 + 1 =
            // 2.5.
            const float a = float(i) * 0.1257f, r = 1.5f + float(i % 7);
            GameObject* go = Box("Body" + std::to_string(i), Vector3(r * std::cos(a), 1, r * std::sin(a)), L::Character);
            go->AddComponent<Dummy>();
            bodyColliders.push_back(go->GetComponent<Collider>());
        }
        for (int i = 0; i < kOthers; ++i) {
            // 100 steps of 0.0628 are again one turn, shifted by 0.03 against the bodies, with
            // radii from 2 to 9, still within range.
            const float a = float(i) * 0.0628f + 0.03f, r = 2 + float(i % 8);
            Box("Clutter" + std::to_string(i), Vector3(r * std::cos(a), 0.5f, r * std::sin(a)), L::SimpleStaticObject);
        }
        blastTemplate = GameObject::Create("Blast");
        // The template stays inactive and serves only as the source for the copies that the pool
        // hands out.
        blastTemplate->SetActive(false);
        auto* e = blastTemplate->AddComponent<Game::Effects::Explosion>();
        e->ExplosionRange = kRange;
        e->AffectedLayerMask = L::Mask({L::Character, L::SimpleStaticObject});
        // The scene puts nothing on the Walls layer, so the shield line casts find no blocker and
        // no body is shielded.
        e->ExplosionBlockerLayerMask = L::Mask({L::Walls});

        // Projectiles far from everything, flying on.
        GameObject* rocket = GameObject::Create("Rocket");
        rocket->SetActive(false);
        rocket->AddComponent<SphereCollider>()->SetRadius(0.05f);
        // Without gravity the rocket keeps its height and flies straight on with the velocity set
        // below.
        rocket->AddComponent<Rigidbody>()->SetUseGravity(false);
        rocket->AddComponent<Game::Weapons::BallisticProjectile>();
        GameObject* missile = GameObject::Create("Missile");
        missile->SetActive(false);
        missile->AddComponent<SphereCollider>()->SetRadius(0.05f);
        missile->AddComponent<Rigidbody>()->SetUseGravity(false);
        missile->AddComponent<Game::Weapons::HomingProjectile>()->Speed = 30;
        for (int i = 0; i < kProjectiles / 2; ++i) {
            // 15 pairs, 3 apart, from x = 500 to x = 542, with each missile 5 above its rocket.
            // Rewind repeats these formulas, so the two places must change together.
            const Vector3 at(500 + float(i) * 3, 50, 0);
            auto* t = pool->GetFromPool<Game::Weapons::BallisticProjectile>(rocket->GetComponent<Game::Weapons::BallisticProjectile>(), at, Quaternion::Identity());
            t->Init(nullptr, -1, 10, Game::Character::DamageType::Explosion, 0);
            t->GetComponent<Rigidbody>()->SetVelocity(Vector3(0, 0, 40));
            thrown.push_back(t);
            auto* h = pool->GetFromPool<Game::Weapons::HomingProjectile>(missile->GetComponent<Game::Weapons::HomingProjectile>(), at + Vector3(0, 5, 0), Quaternion::Identity());
            // The aim point is a million units ahead. At speed 30 that is more than nine hours of
            // flight, so no missile arrives during a run.
            h->Init(at + Vector3(0, 5, 1e6f), nullptr, -1, 10, Game::Character::DamageType::Explosion, 0);
            homing.push_back(h);
        }

        // A gas cloud over a crowd, far from the rest.
        GameObject* gas = GameObject::Create("Gas");
        // Inactive until its fields are set; it is switched on below with the final values in
        // place.
        gas->SetActive(false);
        gas->GetTransform()->SetPosition(Vector3(-500, 1, 0));
        gas->AddComponent<SphereCollider>()->SetRadius(6);
        area = gas->AddComponent<Game::Effects::DamageOverTimeArea>();
        // The huge duration keeps the area from running out, and a zero period leaves no wait
        // between ticks, so the benchmark can call them back to back.
        area->EffectDuration = 1e9f;
        area->TicPeriod = 0;
        area->MinRadius = area->MaxRadius = 6;
        area->AffectedLayers = L::Mask({L::Character});
        gas->SetActive(true);
        for (int i = 0; i < kAreaEntities; ++i) {
            // Five rows of six victims, at most 2.5 from the centre in x and 2 in z. The farthest
            // centre is about 3.2 away, well inside the radius of 6.
            GameObject* go = Box("Victim" + std::to_string(i), Vector3(-500 + float(i % 6) - 2.5f, 1, float(i / 6) - 2), L::Character);
            go->AddComponent<Dummy>();
        }
        engine->Step(1.0 / 60.0);
        // Activated only after a first step has run the new objects, then stepped once more so
        // that the area has been through a frame before it is timed.
        area->Activate();
        engine->Step(1.0 / 60.0);
    }
    // The flights go on from where they started, so every step has the same work.
    void Rewind() {
        // One index serves both vectors, which have the same length because the constructor adds
        // to them in pairs.
        for (size_t i = 0; i < thrown.size(); ++i) {
            const Vector3 at(500 + float(i) * 3, 50, 0);
            thrown[i]->GetTransform()->SetPosition(at);
            homing[i]->GetTransform()->SetPosition(at + Vector3(0, 5, 0));
            // The homing flight keeps its own start and progress, so moving the transform alone
            // would leave them out of step with the new position.
            homing[i]->startPosition = at + Vector3(0, 5, 0);
            homing[i]->homingStep = 0;
        }
    }
    ~Scene() {
        engine.reset();
        Game::GlobalComponent::ProcessState::ResetAll();
    }
};

Scene& TheScene() {
    // Built on the first call, which comes before the caller's timed loop, and kept until the
    // program exits. Repeated runs of a benchmark do not build it again.
    static Scene scene;
    return scene;
}

void BlastAmongTheCrowd(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        GameObject* copy = s.pool->GetFromPool(s.blastTemplate, s.blastAt, Quaternion::Identity());
        // The loop takes a copy and sets it off without stepping the engine, so work that a blast
        // leaves to later frames is not in this time.
        copy->GetComponent<Game::Effects::Explosion>()->Init(nullptr, std::span<GameObject* const>{});
    }
}
BENCHMARK(BlastAmongTheCrowd)->Unit(benchmark::kMicrosecond);

// The blast's queries by hand: the overlap, then per body its closest bounds point and the
// shield line cast; the clutter costs its closest point.
void RawQueriesOfABlast(benchmark::State& state) {
    Scene& s = TheScene();
    using L = Game::GameLayers;
    const int32_t mask = L::Mask({L::Character, L::SimpleStaticObject});
    const int32_t blockers = L::Mask({L::Walls});
    // 512 slots are more than the 150 bodies and clutter boxes around the blast, so the result is
    // not cut short.
    std::vector<Collider*> found(512);
    int64_t n = 0;
    for (auto _ : state) {
        // Range, layers and trigger rule have to match the blast template's setup, or the ratio in
        // Summary would compare different work.
        const int32_t count = Physics::OverlapSphereNonAlloc(s.blastAt, kRange, found, mask, QueryTriggerInteraction::Ignore);
        for (int32_t i = 0; i < count; ++i) {
            const Vector3 p = found[size_t(i)]->ClosestPointOnBounds(s.blastAt);
            if (found[size_t(i)]->GetGameObject()->Layer() == L::Character)
                n += Physics::Linecast(s.blastAt, p, blockers, QueryTriggerInteraction::Ignore);
        }
        n += count;
    }
    benchmark::DoNotOptimize(n);
}
BENCHMARK(RawQueriesOfABlast)->Unit(benchmark::kMicrosecond);

void PhysicsStepWith30Projectiles(benchmark::State& state) {
    Scene& s = TheScene();
    int steps = 0;
    for (auto _ : state) {
        // Every 50 steps of 0.02 make one second of flight, in which a rocket at speed 40 covers
        // 40 units before it is put back.
        if (++steps % 50 == 0) s.Rewind();
        // This steps the whole shared scene, so the crowd and the gas area are part of the time as
        // well as the projectiles.
        s.engine->Step(0.02);
    }
}
BENCHMARK(PhysicsStepWith30Projectiles)->Unit(benchmark::kMicrosecond);

void DamageOverTimeTickOver30(benchmark::State& state) {
    Scene& s = TheScene();
    // Called directly instead of through the engine, which leaves physics and the other objects
    // out of the time.
    for (auto _ : state) s.area->FixedUpdate();
    // Shows how many entities the ticks worked on, to be held against the 30 victims placed.
    state.counters["tracked"] = double(s.area->affectedHitEntities.size());
}
BENCHMARK(DamageOverTimeTickOver30)->Unit(benchmark::kMicrosecond);

void Summary(const benchmain::RunTimes& times) {
    const double blast = benchmain::TimeOf(times, "BlastAmongTheCrowd");
    const double raw = benchmain::TimeOf(times, "RawQueriesOfABlast");
    // Without a blast time, or with a raw time that cannot serve as a divisor, no line is printed.
    if (blast < 0 || raw <= 0) return;
    std::printf("blast among %d bodies and %d colliders %8.2f us   its raw queries %8.2f us   ratio %5.2fx   hits %lld\n",
                kBodies, kOthers, blast, raw, blast / raw, static_cast<long long>(hitsTaken));
}

// The variable is there for its initializer, which registers Summary during static initialization.
const bool kRegistered = benchmain::AtEnd(&Summary);

}  // namespace
