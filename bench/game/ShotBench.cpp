// A gun's shot through the crosshair into a crowd: one pistol shot and one 8-pellet shotgun
// shot (state check, bullet, rays, hits, last-hit record), each beside the raw physics ray
// casts the shot makes: the friend check along the muzzle, then per ray the aim point and
// the hit test.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/DefaultModules.h"
#include "engine/input/Screen.h"
#include "engine/math/Ray.h"
#include "engine/object/Objects.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/RangedWeapon.h"
#include "game/core/GameLayers.h"
#include "game/core/Singletons.h"
#include "game/player/HitEntity.h"
#include "game/player/TargetManager.h"
#include "bench/support/BenchMain.h"

using namespace engine;
using Game::Character::HitEntity;
using Game::Character::TargetManager;
using Game::Weapons::RangedWeapon;
using Game::Weapons::RangedWeaponType;

namespace {

constexpr int kBodies = 120;
// Used for the raw casts and the printout alone. Nothing here passes it to the shotgun, so a
// change to the gun's own pellet count has to be repeated here for the ratio to compare equal
// work.
constexpr int kPellets = 8;
// Both the camera's far plane and the length of the aim-point cast in RawCasts, while kRange
// serves the guns' AttackDistance, the friend check and the hit test.
constexpr float kFarClip = 300;
constexpr float kRange = 120;

// Grows with both guns' hits and is never set back, so the printed figure is a total over all
// runs, including those the benchmark library makes to choose its iteration count, and not hits
// per shot.
int64_t hitsLanded = 0;

struct Range {
    std::unique_ptr<Engine> engine;
    TargetManager* targets = nullptr;
    engine::Camera* camera = nullptr;
    HitEntity* shooter = nullptr;
    RangedWeapon* pistol = nullptr;
    RangedWeapon* shotgun = nullptr;

    Range() {
        Log::SetConsoleEnabled(false);
        Game::GlobalComponent::ProcessState::ResetAll();
        engine = std::make_unique<Engine>(EngineOptions{true});
        InstallDefaultModules(*engine);
        Game::GameLayers::Apply();
        Screen::SetSize(1280, 720);
        camera = GameObject::Create("Camera")->AddComponent<engine::Camera>();
        camera->GetTransform()->SetPosition(Vector3(0, 1.6f, -3));
        camera->SetFarClipPlane(kFarClip);
        GameObject* tm = GameObject::Create("TargetManager");
        // Inactive while its fields are filled, so that Camera and CrosshairStart are already set
        // when the object is switched on below.
        tm->SetActive(false);
        targets = tm->AddComponent<TargetManager>();
        targets->Camera = camera;
        GameObject* start = GameObject::Create("CrosshairStart");
        RectTransform::Of(start);
        // The centre of the 1280 by 720 screen. RawCasts builds its ray through the same point, so
        // the two have to change together.
        start->GetTransform()->SetPosition(Vector3(640, 360, 0));
        targets->CrosshairStart = RectTransform::Find(start);
        tm->SetActive(true);
        shooter = GameObject::Create("Shooter")->AddComponent<HitEntity>();
        // A crowd 8 to 38 m ahead, in rows across the aim.
        for (int i = 0; i < kBodies; ++i) {
            // Twelve bodies to a row, ten rows 3 m apart: body 37 is in column 1 of row 3 and
            // stands at x -4.5, z 17.
            GameObject* go = GameObject::Create("Body" + std::to_string(i));
            go->SetLayer(Game::GameLayers::Character);
            go->GetTransform()->SetPosition(Vector3(float(i % 12) - 5.5f, 1, 8 + float(i / 12) * 3));
            go->AddComponent<BoxCollider>()->SetSize(Vector3(0.6f, 1.8f, 0.6f));
            go->AddComponent<HitEntity>();
        }
        pistol = Gun("Pistol", RangedWeaponType::Pistol, 1.5f);
        shotgun = Gun("Shotgun", RangedWeaponType::Shotgun, 6);
        engine->Step(1.0 / 60.0);
        engine->Step(1.0 / 60.0);
    }
    // Hangs a gun and its muzzle under the shooter, who must therefore exist first. Both guns get
    // the same muzzle offset, which lets RawCasts use the pistol's muzzle for the shotgun as well.
    RangedWeapon* Gun(const char* name, RangedWeaponType type, float scatter) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetParent(shooter->GetTransform(), false);
        GameObject* muzzle = GameObject::Create("Muzzle");
        muzzle->GetTransform()->SetParent(go->GetTransform(), false);
        muzzle->GetTransform()->SetLocalPosition(Vector3(0.3f, 1.4f, 0.5f));
        auto* gun = go->AddComponent<RangedWeapon>();
        gun->RangedWeaponType = type;
        gun->ScatterAngle = scatter;
        gun->AttackDistance = kRange;
        gun->SetWeaponOwner(shooter);
        gun->InflictDamageEvent = [](Game::Weapons::Weapon*, HitEntity*, HitEntity*, const Vector3&, const Vector3&,
                                     float) { ++hitsLanded; };
        return gun;
    }
    // Loaded and off cooldown, as between two shots.
    static void Ready(RangedWeapon* gun) {
        // Needed before each shot: the firing loop never steps the engine, so no game time passes
        // between shots for a cooldown to run out.
        gun->ammoInCartridgeCount = 10;
        gun->lastAttackTime = -1000;
    }
    ~Range() {
        // Reset by hand because members are destroyed only after this body ends; otherwise the
        // screen and process state would be reset with the engine still alive.
        engine.reset();
        Screen::Reset();
        Game::GlobalComponent::ProcessState::ResetAll();
    }
};

// Built on first use, inside a benchmark but before its timed loop, and shared by all four, so
// shots and raw casts meet the same crowd. It is destroyed at program exit.
Range& TheRange() {
    static Range range;
    return range;
}

void Fire(benchmark::State& state, bool shotgun) {
    Range& r = TheRange();
    RangedWeapon* gun = shotgun ? r.shotgun : r.pistol;
    for (auto _ : state) {
        // Falls within the timed part, but adds just two assignments per shot.
        Range::Ready(gun);
        gun->Attack(r.shooter);
    }
}
void OneShot(benchmark::State& state) { Fire(state, false); }
void ShotgunShot(benchmark::State& state) { Fire(state, true); }
BENCHMARK(OneShot)->Unit(benchmark::kMicrosecond);
BENCHMARK(ShotgunShot)->Unit(benchmark::kMicrosecond);

// The casts by hand: the friend check along the muzzle on the character layer, then for each
// ray the aim point through the crosshair and the hit test along the camera ray.
void RawCasts(benchmark::State& state, int rays) {
    Range& r = TheRange();
    const int32_t character = 1 << Game::GameLayers::Character;
    const int32_t mask = r.targets->ShootingLayerMask;
    const Transform* muzzle = r.pistol->Muzzle.Get();
    // The ray, the mask and the muzzle are fetched once outside the loop, so the timed part is
    // casts alone. Every ray follows this one line, without scatter.
    const Ray aim = r.camera->ScreenPointToRay(Vector3(640, 360, 0));
    RaycastHit hit;
    int64_t found = 0;
    for (auto _ : state) {
        // One iteration makes 1 + 2 * rays casts: 3 for the pistol and 17 for eight pellets.
        found += Physics::Raycast(muzzle->Position(), r.shooter->GetTransform()->Forward(), hit, kRange, character);
        for (int i = 0; i < rays; ++i) {
            found += Physics::Raycast(aim, hit, kFarClip, mask, QueryTriggerInteraction::Ignore);
            found += Physics::Raycast(aim, hit, kRange, mask, QueryTriggerInteraction::Ignore);
        }
    }
    // Using the sum keeps the compiler from dropping the casts as dead code.
    benchmark::DoNotOptimize(found);
}
void RawCastsOfOneShot(benchmark::State& state) { RawCasts(state, 1); }
void RawCastsOfShotgunShot(benchmark::State& state) { RawCasts(state, kPellets); }
BENCHMARK(RawCastsOfOneShot)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawCastsOfShotgunShot)->Unit(benchmark::kMicrosecond);

void Summary(const benchmain::RunTimes& times) {
    const double one = benchmain::TimeOf(times, "OneShot");
    const double pellets = benchmain::TimeOf(times, "ShotgunShot");
    const double rawOne = benchmain::TimeOf(times, "RawCastsOfOneShot");
    const double rawPellets = benchmain::TimeOf(times, "RawCastsOfShotgunShot");
    // Prints nothing unless all four times are there, as when a filter leaves one out. The raw
    // times must also be above zero because they are divisors.
    if (one < 0 || pellets < 0 || rawOne <= 0 || rawPellets <= 0) return;
    std::printf("one shot %8.2f us   its 3 raw casts %8.2f us   ratio %5.2fx\n", one, rawOne, one / rawOne);
    std::printf("%d-pellet shot %8.2f us   its %d raw casts %8.2f us   ratio %5.2fx   hits landed %lld\n", kPellets,
                pellets, 1 + 2 * kPellets, rawPellets, pellets / rawPellets, static_cast<long long>(hitsLanded));
}

// Exists for its initializer, which registers Summary during static initialization, before main
// runs.
const bool kRegistered = benchmain::AtEnd(&Summary);

}  // namespace
