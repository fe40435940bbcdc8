// The vault probe of 100 bodies (ObstacleHelper::FindObstacle: a ray ahead, a ray down onto
// the top, a ray up for standing room) before boxes of many heights, some under a ceiling,
// beside the same ray casts made directly with Physics::RaycastNonAlloc / Raycast and with
// raw Bullet ray tests over the same boxes. Prints microseconds per 100 probes, the ratios,
// the obstacle kinds found and the hit counts of the direct and raw sides, which must agree
// (the program stops when they do not).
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
#include "engine/platform/Log.h"
#include "game/core/GameLayers.h"
#include "game/player/ObstacleHelper.h"

namespace {

using namespace engine;
using raybench::Best;
using raybench::Bt;
using raybench::Check;
using Game::GameLayers;
using Game::Character::Obstacle;
using Game::Character::ObstacleHelper;
using Game::Character::ObstacleType;

constexpr int kProbes = 100;
constexpr float kSpacing = 8, kReach = 3, kMaxHeight = 3;

struct Box {
    Vector3 center, size;
};

struct Probe {
    Vector3 at, dir;
};

// A row of boxes of rising height along x, each with a probe 1.5 before it; every fifth under
// a ceiling slab, every seventh probe facing away at open ground.
struct Layout {
    std::vector<Box> boxes;
    std::vector<Probe> probes;
    Layout() {
        RandomStream r(91);
        boxes.push_back({{0, -0.5f, 0}, {kProbes * kSpacing + 20, 1, 40}});
        for (int i = 0; i < kProbes; ++i) {
            const float x = (float(i) - kProbes / 2.0f) * kSpacing;
            const float h = r.Range(0.4f, 3.6f);
            boxes.push_back({{x, h / 2, 2.5f}, {r.Range(1.0f, 3.0f), h, 2}});
            if (i % 5 == 0) boxes.push_back({{x, h + 1.2f + 1.5f, 2.5f}, {3, 3, 2}});
            probes.push_back({{x, 0, 0}, i % 7 == 0 ? Vector3::Back() : Vector3::Forward()});
        }
    }
};

struct EngineScene {
    std::unique_ptr<Engine> engine;
    explicit EngineScene(const Layout& l) {
        Log::SetConsoleEnabled(false);
        engine = std::make_unique<Engine>(EngineOptions{true});
        engine->AddModule(std::make_unique<PhysicsModule>());
        GameLayers::Apply();
        for (const Box& b : l.boxes) {
            GameObject* go = GameObject::Create("Box");
            go->SetLayer(GameLayers::SimpleStaticObject);
            go->GetTransform()->SetPosition(b.center);
            go->AddComponent<BoxCollider>()->SetSize(b.size);
        }
        for (int i = 0; i < 3; ++i) engine->Step(Time::FixedDeltaTime());
    }
};

struct RawScene : raybench::RawBoxes {
    explicit RawScene(const Layout& l) {
        for (const Box& b : l.boxes) Add(b.center, b.size);
        Ready();
    }
};

// The casts one probe makes: ahead, and when a face was found, down onto the top and up.
struct Casts {
    Vector3 ahead, aheadDir;
    bool down = false, up = false;
    Vector3 downFrom, upFrom;
};

void Compare() {
    const Layout layout;
    EngineScene eng(layout);
    RawScene raw(layout);
    const int32_t mask = GameLayers::Mask({GameLayers::SimpleStaticObject});
    constexpr int kRepeats = 200;

    // The casts each probe makes, from one untimed pass.
    std::vector<Casts> casts;
    std::array<long long, 4> kinds{};
    for (const Probe& p : layout.probes) {
        const Obstacle o = ObstacleHelper::FindObstacle(p.at, p.dir, kReach, kMaxHeight, mask);
        ++kinds[size_t(o.Type)];
        Casts c;
        c.ahead = p.at + Vector3::Up() * ObstacleHelper::FaceRayLift;
        c.aheadDir = p.dir;
        RaycastHit face;
        if (Physics::Raycast(c.ahead, p.dir, face, kReach, mask, QueryTriggerInteraction::Ignore)) {
            c.down = true;
            c.downFrom = face.point + p.dir * ObstacleHelper::TopProbeInset + Vector3::Up() * kMaxHeight;
            RaycastHit top;
            if (Physics::Raycast(c.downFrom, Vector3::Down(), top, kMaxHeight, Physics::kAllLayers,
                                 QueryTriggerInteraction::Ignore)) {
                c.up = true;
                c.upFrom = top.point;
            }
        }
        casts.push_back(c);
    }
    Check(kinds[0] > 0 && kinds[1] > 0 && kinds[2] > 0 && kinds[3] > 0, "every obstacle kind found", 0, 1);

    long long found = 0;
    const double probe = Best(kRepeats, [&] {
        found = 0;
        for (const Probe& p : layout.probes)
            found += ObstacleHelper::FindObstacle(p.at, p.dir, kReach, kMaxHeight, mask).Type != ObstacleType::None;
    });

    long long directHits = 0;
    std::array<RaycastHit, 16> buffer{};
    const double direct = Best(kRepeats, [&] {
        directHits = 0;
        for (const Casts& c : casts) {
            directHits += Physics::RaycastNonAlloc(c.ahead, c.aheadDir, buffer, kReach, mask, QueryTriggerInteraction::Ignore);
            if (c.down)
                directHits += Physics::RaycastNonAlloc(c.downFrom, Vector3::Down(), buffer, kMaxHeight, Physics::kAllLayers,
                                                       QueryTriggerInteraction::Ignore);
            if (c.up)
                directHits += Physics::Raycast(c.upFrom, Vector3::Up(), ObstacleHelper::HeightCharacter, Physics::kAllLayers,
                                               QueryTriggerInteraction::Ignore);
        }
    });

    long long rawHits = 0;
    const double bullet = Best(kRepeats, [&] {
        rawHits = 0;
        auto all = [&](const Vector3& a, const Vector3& b) {
            btCollisionWorld::AllHitsRayResultCallback cb(Bt(a), Bt(b));
            raw.world.rayTest(Bt(a), Bt(b), cb);
            rawHits += cb.m_collisionObjects.size();
        };
        for (const Casts& c : casts) {
            all(c.ahead, c.ahead + c.aheadDir * kReach);
            if (c.down) all(c.downFrom, c.downFrom + Vector3::Down() * kMaxHeight);
            if (c.up) {
                const Vector3 to = c.upFrom + Vector3::Up() * ObstacleHelper::HeightCharacter;
                btCollisionWorld::ClosestRayResultCallback cb(Bt(c.upFrom), Bt(to));
                raw.world.rayTest(Bt(c.upFrom), Bt(to), cb);
                rawHits += cb.hasHit();
            }
        }
    });

    Check(directHits == rawHits, "direct ray casts against raw Bullet", directHits, rawHits);

    std::printf("%-52s %9.2f us\n", "100 ObstacleHelper::FindObstacle", probe);
    std::printf("%-52s %9.2f us   probe / direct %5.2fx\n", "the same casts through Physics (NonAlloc / Raycast)",
                direct, probe / direct);
    std::printf("%-52s %9.2f us   probe / raw %5.2fx   direct / raw %5.2fx\n", "the same casts as raw Bullet ray tests",
                bullet, probe / bullet, direct / bullet);
    std::printf("%-52s none %lld  low %lld  medium %lld  high %lld   hits direct %lld  raw %lld\n", "  found", kinds[0],
                kinds[1], kinds[2], kinds[3], directHits, rawHits);
}

void ObstacleProbe(benchmark::State& state) {
    for (auto _ : state) Compare();
}
BENCHMARK(ObstacleProbe)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
