// The surface probe of 100 bodies (SurfaceSensor::CheckSurface, four rays each) over a ground
// of boxes with raised blocks and water volumes, beside the same 400 ray casts made directly
// with Physics::RaycastNonAlloc and with raw Bullet all-hits ray tests over the same boxes.
// Prints microseconds per 100 probes, the ratios and the hit counts of every side, which
// must agree (the program stops when they do not).
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/game/RayBenchSupport.h"
#include "engine/math/Random.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Log.h"
#include "game/core/GameLayers.h"
#include "game/player/SurfaceSensor.h"

namespace {

using namespace engine;
using raybench::Best;
using raybench::Bt;
using raybench::Check;
using Game::GameLayers;
using Game::Character::SurfaceSensor;

// 10 x 10 ground cells of 20 m make a 200 m square, from -100 to 100 on both axes.
constexpr int kBodies = 100, kCells = 10, kBlocks = 40, kWaters = 15;
constexpr float kCell = 20, kBodyHeight = 2.2f, kWaterDepth = 2;
// Corners of a 0.6 m square around the body. The sensors, the direct casts and the raw rays all
// take their offsets from here, since other offsets on one side could change its hit count.
const std::array<Vector3, 4> kProbes{{{0.3f, 0, 0.3f}, {-0.3f, 0, 0.3f}, {0.3f, 0, -0.3f}, {-0.3f, 0, -0.3f}}};

// Size is the full extent, not the half: the top of a box is center.y + size.y / 2.
struct Box {
    Vector3 center, size;
    bool water;
};

// One fixed seed and one list of boxes serve both scenes, so their hit counts can be compared
// exactly. The random calls sit in braced lists, which C++ evaluates from left to right; as
// arguments in parentheses their order would be unspecified and the layout could differ between
// compilers.
struct Layout {
    std::vector<Box> boxes;
    std::vector<Vector3> bodies;
    Layout() {
        RandomStream r(77);
        const float half = kCells * kCell / 2;
        // Cell centres run from -90 to 90. Each box is 1 m thick around y = -0.5, so the ground's
        // top is at 0.
        for (int x = 0; x < kCells; ++x)
            for (int z = 0; z < kCells; ++z)
                boxes.push_back({{float(x) * kCell - half + kCell / 2, -0.5f, float(z) * kCell - half + kCell / 2},
                                 {kCell, 1, kCell}, false});
        // A block stands on the ground: centred at top / 2 with height top, it spans 0 to top. The
        // highest top, 1.8, stays below the 2.2 m at which the rays start, so no ray begins inside
        // a block.
        for (int i = 0; i < kBlocks; ++i) {
            const float top = r.Range(0.3f, 1.8f);
            boxes.push_back({{r.Range(-90.0f, 90.0f), top / 2, r.Range(-90.0f, 90.0f)},
                             {r.Range(4.0f, 15.0f), top, r.Range(4.0f, 15.0f)}, false});
        }
        // The volume hangs down from its surface. A surface at 0.6 gives a centre at -0.4 and a
        // span from -1.4 to 0.6, so water reaches below the ground's top.
        for (int i = 0; i < kWaters; ++i) {
            const float surface = r.Range(0.2f, 1.0f);
            boxes.push_back({{r.Range(-90.0f, 90.0f), surface - kWaterDepth / 2, r.Range(-90.0f, 90.0f)},
                             {r.Range(6.0f, 20.0f), kWaterDepth, r.Range(6.0f, 20.0f)}, true});
        }
        // With the 0.3 m offsets a ray stays within 95.3 m of the centre, so it is always over the
        // ground. Starting at 2.2 and 3 m long, it ends at -0.8, past the ground's top.
        for (int i = 0; i < kBodies; ++i) bodies.push_back({r.Range(-95.0f, 95.0f), kBodyHeight, r.Range(-95.0f, 95.0f)});
    }
};

// Holds the engine and plain pointers to the sensors, which are not deleted here. The layout is
// only read during construction.
struct EngineScene {
    std::unique_ptr<Engine> engine;
    std::vector<SurfaceSensor*> sensors;
    explicit EngineScene(const Layout& l) {
        Log::SetConsoleEnabled(false);
        engine = std::make_unique<Engine>(EngineOptions{true});
        engine->AddModule(std::make_unique<PhysicsModule>());
        GameLayers::Apply();
        for (const Box& b : l.boxes) {
            // A water volume's origin marks its surface.
            GameObject* go = GameObject::Create(b.water ? "Water" : "Ground");
            go->SetLayer(b.water ? GameLayers::Water : GameLayers::Terrain);
            const float top = b.center.y + b.size.y / 2;
            go->GetTransform()->SetPosition(b.water ? Vector3(b.center.x, top, b.center.z) : b.center);
            auto* box = go->AddComponent<BoxCollider>();
            box->SetSize(b.size);
            if (b.water) {
                // Moves the collider down by half its depth to make up for the origin at the
                // surface. With the origin at 0.6 and a depth of 2, the box is centred at -0.4
                // again, exactly where the raw scene has it.
                box->SetCenter(Vector3(0, -b.size.y / 2, 0));
                box->SetIsTrigger(true);
            }
        }
        for (const Vector3& at : l.bodies) {
            GameObject* go = GameObject::Create("Body");
            go->SetLayer(GameLayers::Character);
            go->GetTransform()->SetPosition(at);
            auto* rb = go->AddComponent<Rigidbody>();
            // A kinematic body does not fall, so the rays still start at 2.2 m after the steps
            // below.
            rb->SetIsKinematic(true);
            auto* trigger = go->AddComponent<SphereCollider>();
            // The offsets lie about 0.42 m from the body's centre, so a sensor's rays pass outside
            // its own 0.3 m sphere.
            trigger->SetRadius(0.3f);
            trigger->SetIsTrigger(true);
            auto* s = go->AddComponent<SurfaceSensor>();
            s->TransformPositionOffset1 = kProbes[0];
            s->TransformPositionOffset2 = kProbes[1];
            s->TransformPositionOffset3 = kProbes[2];
            s->TransformPositionOffset4 = kProbes[3];
            sensors.push_back(s);
        }
        for (int i = 0; i < 3; ++i) engine->Step(Time::FixedDeltaTime());
    }
};

// Holds the layout's boxes alone, without the bodies' spheres. The counts can therefore agree only
// if the engine's casts report no sphere.
struct RawScene : raybench::RawBoxes {
    explicit RawScene(const Layout& l) {
        for (const Box& b : l.boxes) Add(b.center, b.size, b.water);
        Ready();
    }
};

void Compare() {
    const Layout layout;
    EngineScene eng(layout);
    RawScene raw(layout);
    const int32_t mask = SurfaceSensor::DefaultSurfaceLayerMask();
    constexpr int kRepeats = 100;

    long long probeHits = 0, aboveWater = 0;
    const double probe = Best(kRepeats, [&] {
        // The lambda runs many times, so the counts restart on each pass and end up holding those
        // of a single pass.
        probeHits = 0;
        aboveWater = 0;
        for (SurfaceSensor* s : eng.sensors) {
            s->CheckSurface();
            probeHits += (long long)s->SurfaceRaycastHits().size();
            aboveWater += s->AboveWater();
        }
    });

    long long directHits = 0;
    // Sized by the sensor's own limit per ray. The raw callback has no such limit, so a ray
    // through more boxes than fit here would make the counts differ.
    std::array<RaycastHit, SurfaceSensor::MaxHitsPerRay> buffer{};
    const double direct = Best(kRepeats, [&] {
        directHits = 0;
        for (const Vector3& at : layout.bodies)
            for (const Vector3& offset : kProbes)
                directHits += Physics::RaycastNonAlloc(at + offset, Vector3::Down(), buffer, 3.0f, mask,
                                                       QueryTriggerInteraction::Collide);
    });

    long long rawHits = 0;
    const double bullet = Best(kRepeats, [&] {
        rawHits = 0;
        for (const Vector3& at : layout.bodies)
            for (const Vector3& offset : kProbes) {
                // Bullet takes two end points where the engine takes a direction and a length, so
                // the 3 m here must match the 3.0f of the direct casts.
                const btVector3 from = Bt(at + offset), to = Bt(at + offset + Vector3::Down() * 3.0f);
                // The callback gathers hits as the ray is tested, so each ray needs a fresh one.
                btCollisionWorld::AllHitsRayResultCallback cb(from, to);
                raw.world.rayTest(from, to, cb);
                rawHits += cb.m_collisionObjects.size();
            }
    });

    // The checks come before any printing, so times of sides that disagree are never shown. The
    // first two together also tie the probe to raw Bullet. The third makes sure the layout
    // exercises water at all; its last argument is not part of the condition, which is only that
    // the count is above zero.
    Check(probeHits == directHits, "probe hits against direct ray casts", probeHits, directHits);
    Check(directHits == rawHits, "direct ray casts against raw Bullet", directHits, rawHits);
    Check(aboveWater > 0, "bodies over water", aboveWater, 1);

    std::printf("%-52s %9.2f us\n", "100 SurfaceSensor::CheckSurface (400 rays)", probe);
    std::printf("%-52s %9.2f us   probe / direct %5.2fx\n", "400 Physics::RaycastNonAlloc (10 hits, triggers)",
                direct, probe / direct);
    std::printf("%-52s %9.2f us   probe / raw %5.2fx   direct / raw %5.2fx\n",
                "400 raw Bullet all-hits ray tests", bullet, probe / bullet, direct / bullet);
    std::printf("%-52s probe %lld   direct %lld   raw %lld   (bodies over water %lld)\n", "  hits", probeHits,
                directHits, rawHits, aboveWater);
}

void SurfaceProbe(benchmark::State& state) {
    for (auto _ : state) Compare();
}
// Compare does its own repeats and prints its own table, so one iteration is enough; more would
// print the table again. The library's own time for this entry also includes building both scenes.
BENCHMARK(SurfaceProbe)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
