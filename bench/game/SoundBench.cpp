// Sounds of a busy frame: 64 one-shot point sounds through the pooled sound objects beside
// the engine's temporary clip player, and the detection pass of 50 ambient zones; both set
// against a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/backend/DefaultModules.h"
#include "engine/object/Objects.h"
#include "engine/platform/Log.h"
#include "game/core/AmbientSoundPoint.h"
#include "game/core/PointSoundManager.h"
#include "game/core/PoolManager.h"
#include "game/player/HitEntity.h"
#include "game/player/PlayerInteractionsManager.h"
#include "bench/support/BenchMain.h"

using namespace engine;
using namespace Game::GlobalComponent;

namespace {

// The pool sizes, loops and printed counts follow from these two counts. kFrameUs is the 16.7 ms
// frame in microseconds, so a time of 167 us prints as 1.00% of a frame.
constexpr int kSounds = 64;
constexpr int kZones = 50;
constexpr double kFrameUs = 16700.0;

// Each benchmark function builds its own world on the stack. The engine member is constructed
// before the constructor body creates any object, and it is destroyed only after the destructor
// body has run. The two raw pointers are never deleted here.
struct SoundWorld {
    SoundWorld() {
        Log::SetConsoleEnabled(false);
        InstallDefaultModules(engine);
        // Registered before the Get below looks it up by the same name. Play on awake is off, so a
        // copy makes no sound merely by being created.
        Templates::Register("Prefab/Bench/PointSound", [](GameObject& root) {
            root.AddComponent<AudioSource>()->SetPlayOnAwake(false);
        });
        pool = GameObject::Create("PoolManager")->AddComponent<PoolManager>();
        tmpl = Templates::Get("Prefab/Bench/PointSound").Get();
        // Room for 128 copies, twice what one timed pass of 64 sounds asks for.
        pool->InitPoolingPrefab(tmpl, kSounds * 2);
        // 100 samples of one channel at 22050 Hz last about 4.5 ms, well inside the 60 ms that
        // Settle steps through.
        clip = AudioClip::Create("Click", 100, 1, 22050);
    }
    // The library may call a benchmark function several times while it looks for an iteration
    // count, so the name has to be free again for the next world.
    ~SoundWorld() { Templates::Unregister("Prefab/Bench/PointSound"); }
    // Past the clips' end: every copy is back in its pool.
    void Settle() {
        for (int i = 0; i < 3; ++i) engine.Step(0.02);
    }
    Engine engine{EngineOptions{true}};
    PoolManager* pool = nullptr;
    GameObject* tmpl = nullptr;
    std::shared_ptr<AudioClip> clip;
};

void PointSounds64(benchmark::State& state) {
    SoundWorld world;
    auto* sounds = GameObject::Create("PointSoundManager")->AddComponent<PointSoundManager>();
    sounds->pointSound = world.tmpl;
    // The four entries share one type and one clip, so whichever of them a call picks, the same
    // sound plays.
    for (int k = 0; k < 4; ++k) sounds->AudioClips.push_back({"Kick", {}, world.clip, 1.0f, TypeOfSound::KickObj});
    world.Settle();
    for (auto _ : state) {
        for (int i = 0; i < kSounds; ++i) sounds->PlaySoundAtPoint(Vector3(float(i), 0, 0), TypeOfSound::KickObj);
        // The steps that end the sounds stay out of the measured time. Without them passes would
        // pile up: 64 sounds each, against 128 pooled copies.
        state.PauseTiming();
        world.Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(PointSounds64)->Unit(benchmark::kMicrosecond);

// Uses the same clip, positions and settling as PointSounds64, so the ratio in Summary compares
// only the two ways of playing.
void PlayClipAtPoint64(benchmark::State& state) {
    SoundWorld world;
    for (auto _ : state) {
        for (int i = 0; i < kSounds; ++i) AudioSource::PlayClipAtPoint(world.clip, Vector3(float(i), 0, 0), 1.0f);
        state.PauseTiming();
        world.Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(PlayClipAtPoint64)->Unit(benchmark::kMicrosecond);

void AmbientDetect50(benchmark::State& state) {
    SoundWorld world;
    Templates::Register("Prefab/Bench/AmbientPoint", [](GameObject& root) {
        root.AddComponent<AudioSource>()->SetPlayOnAwake(false);
    });
    // 50 zones with two points each need at most 100 copies; the pool holds 101.
    world.pool->InitPoolingPrefab(Templates::Get("Prefab/Bench/AmbientPoint").Get(), kZones * 2 + 1);
    GameObject* player = GameObject::Create("Player");
    auto* interactions =
        GameObject::Create("PlayerInteractionsManager")->AddComponent<Game::Character::PlayerInteractionsManager>();
    interactions->Player = player->AddComponent<Game::Character::HitEntity>();
    GameObject* root = GameObject::Create("Ambient");
    GameObject::Create("AudioSorses")->GetTransform()->SetParent(root->GetTransform(), false);
    std::vector<AmbientSoundPoint*> zones;
    for (int i = 0; i < kZones; ++i) {
        GameObject* go = GameObject::Create("Zone");
        go->GetTransform()->SetParent(root->GetTransform(), false);
        // A row of zones 15 m apart: the walk below crosses in and out of them.
        go->GetTransform()->SetPosition(Vector3(float(i) * 15.0f, 0, 0));
        auto* zone = go->AddComponent<AmbientSoundPoint>();
        // Neighbours are 15 m apart and the distance is 20 m, so the ranges of adjacent zones
        // overlap.
        zone->SwitchingDistance = 20.0f;
        zone->AmbiantPointPrefab = Templates::Get("Prefab/Bench/AmbientPoint");
        for (int s = 0; s < 2; ++s) {
            AmbientSoundPoint::AmbientPoint p;
            p.AmbientSound = world.clip;
            zone->AmbientPoints.push_back(p);
        }
        zones.push_back(zone);
    }
    for (int i = 0; i < 40; ++i) world.engine.Step(1.0 / 60.0);
    float x = 0;
    for (auto _ : state) {
        player->GetTransform()->SetPosition(Vector3(x, 0, 3));
        // The walk goes 0, 7, ... 749, 756 and then back to 0. The last zone stands at 735, so the
        // player gets 21 m past it, beyond its switching distance, before the jump back.
        x = x > 750.0f ? 0.0f : x + 7.0f;
        // Detect is called directly and the engine is not stepped in this loop, so the time covers
        // the pass over the zones and one move of the player.
        for (AmbientSoundPoint* zone : zones) zone->Detect();
    }
    Templates::Unregister("Prefab/Bench/AmbientPoint");
}
BENCHMARK(AmbientDetect50)->Unit(benchmark::kMicrosecond);

void Summary(const benchmain::RunTimes& times) {
    const double pooled = benchmain::TimeOf(times, "PointSounds64");
    const double temporary = benchmain::TimeOf(times, "PlayClipAtPoint64");
    const double ambient = benchmain::TimeOf(times, "AmbientDetect50");
    // Both times must be positive, which also keeps the divisor of the ratio from being zero. With
    // 50 us pooled and 100 us temporary it prints 0.50x; below 1 the pooled sounds are the
    // cheaper.
    if (pooled > 0 && temporary > 0)
        std::printf("%d point sounds %8.2f us (%.2f%% of a frame)   PlayClipAtPoint x %d %8.2f us   ratio %5.2fx\n",
                    kSounds, pooled, 100.0 * pooled / kFrameUs, kSounds, temporary, pooled / temporary);
    if (ambient > 0)
        std::printf("%d ambient zones' detection %8.2f us (%.3f%% of a frame)\n", kZones, ambient,
                    100.0 * ambient / kFrameUs);
}

// The initializer does the work: it hands Summary to AtEnd during static initialization, before
// main runs.
const bool kRegistered = benchmain::AtEnd(&Summary);

}  // namespace
