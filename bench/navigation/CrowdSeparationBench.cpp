// The engine's crowd step beside a raw DetourCrowd in the same process, on the shared 1 km
// city (one bake through the engine, used by both): 100 walkers of radius 0.4 m with
// separation (weight 2) and high-quality avoidance, started within 150 m of the centre and
// sent 50-400 m away, the same starts and goals on both sides. 50 warm-up updates of 20 ms,
// then timed blocks of updates taken in turn. Prints the work (agents walking, distance
// walked), the microseconds per update and the ratio engine / raw; asserts the scene.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/navigation/NavCity.h"
#include "engine/backend/DefaultModules.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavigationModule.h"
#include "engine/object/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

// Compare draws one list of walks and feeds it to two crowds on the same Detour mesh: NavMeshAgent
// components stepped by the navigation module, and a dtCrowd filled by hand. Both are warmed up,
// timed in alternating blocks and then measured against the walks by Check. The rows are printed
// only after the checks on walking agents, distance and radius. Index i means the same walker in
// the walks, the agents and the raw crowd, and the comparison depends on that order.
constexpr int kAgents = 100, kWarmup = 50, kBlocks = 10, kStepsPerBlock = 50;
constexpr float kDt = 0.02f, kRadius = 0.4f, kSpeed = 3.5f;

using benchscene::StreetPair;

// Here walking and moved count agents; only meanMoved is a distance, in metres.
struct Outcome {
    int walking = 0, moved = 0;
    double meanMoved = 0;
};

// Measures the straight line on the ground from start to present position, so a detour counts for
// less than was walked. With 550 updates the limit is 3.5 * 0.02 * 550 = 38.5 m, and a walker
// counts as moved beyond 19.25 m. Goals lie at least 50 m off, so at this speed nobody has arrived
// by then. Both lists must have the same order and must not be empty.
Outcome Check(const std::vector<StreetPair>& walks, const std::vector<Vector3>& now, int updates) {
    Outcome o;
    const float maxDist = kSpeed * kDt * float(updates);
    for (size_t i = 0; i < walks.size(); ++i) {
        const float d = std::hypot(now[i].x - walks[i].sp[0], now[i].z - walks[i].sp[2]);
        o.meanMoved += d;
        o.moved += d > 0.5f * maxDist;
    }
    o.meanMoved /= double(walks.size());
    return o;
}

}  // namespace

static void Compare() {
    Log::SetConsoleEnabled(false);
    const anchors::City city = anchors::makeCity();
    const std::vector<NavMeshBuildSource> sources{benchscene::CityGround(anchors::makeGroundMesh(city))};

    Engine engine(EngineOptions{true});
    engine::InstallDefaultModules(engine);
    NavigationModule* nav = engine.GetModule<NavigationModule>();
    // Set before any walker exists, and equal to the capacity given to the raw crowd.
    nav->SetMaxAgents(kAgents);
    const auto bake0 = Clock::now();
    std::shared_ptr<NavMeshData> data = NavMeshBuilder::Build(sources, benchscene::CitySettings());
    ANCHOR_CHECK(data != nullptr, "bake failed");
    std::printf("city bake: %d polygons in %.0f ms\n", int(data->PolygonCount()),
                std::chrono::duration<double, std::milli>(Clock::now() - bake0).count());
    NavMesh::SetNavMeshData(data);
    // Borrowed from data, which has to stay alive as long as the query and the raw crowd use the
    // mesh.
    dtNavMesh* mesh = data->DetourNavMesh();

    // Serves only to snap the starts and goals to the mesh; neither crowd searches with it.
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    ANCHOR_CHECK(dtStatusSucceed(query->init(mesh, 4096)), "query init");
    benchscene::StreetPairs pairs{city, query, {}};
    // The fixed seed gives the same walks in each run of the program.
    anchors::Rng rng(31);
    std::vector<StreetPair> walks;
    for (int i = 0; i < kAgents; ++i) walks.push_back(pairs.Next(rng, 150.f));

    // Engine: one object per walker.
    std::vector<NavMeshAgent*> agents;
    for (const StreetPair& w : walks) {
        GameObject* go = GameObject::Create("Walker");
        go->GetTransform()->SetPosition({w.sp[0], w.sp[1], w.sp[2]});
        auto* a = go->AddComponent<NavMeshAgent>();
        // Radius, height, speed and acceleration repeat the values in the raw parameters below.
        // Change them on both sides or the ratio compares different work.
        a->SetRadius(kRadius);
        a->SetHeight(2.0f);
        a->SetSpeed(kSpeed);
        a->SetAcceleration(8.0f);
        a->SetObstacleAvoidance(ObstacleAvoidanceType::HighQualityObstacleAvoidance);
        ANCHOR_CHECK(a->SetDestination({w.ep[0], w.ep[1], w.ep[2]}), "engine destination");
        agents.push_back(a);
    }

    // Raw: the raw benchmark's crowd set-up on the same mesh.
    dtCrowd* crowd = dtAllocCrowd();
    // The radius given here is the largest the raw crowd is laid out for. The check on
    // CrowdAgentRadius further down confirms that the engine's crowd uses the same one.
    ANCHOR_CHECK(crowd->init(kAgents, kRadius, mesh), "crowd init");
    NavMesh::FillFilter(*crowd->getEditableFilter(0), NavMesh::AllAreas);
    // Starts from slot 0's defaults, so the fields not set in the loop keep Detour's values in the
    // four slots.
    dtObstacleAvoidanceParams oa = *crowd->getObstacleAvoidanceParams(0);
    const unsigned char presets[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        oa.velBias = 0.5f;
        oa.adaptiveDivs = presets[i][0];
        oa.adaptiveRings = presets[i][1];
        oa.adaptiveDepth = presets[i][2];
        crowd->setObstacleAvoidanceParams(i, &oa);
    }
    dtCrowdAgentParams ap{};
    ap.radius = kRadius;
    ap.height = 2.0f;
    ap.maxAcceleration = 8.f;
    ap.maxSpeed = kSpeed;
    // Both ranges grow with the radius: 0.4 * 12 = 4.8 m for neighbours and 0.4 * 30 = 12 m for
    // path shortcuts.
    ap.collisionQueryRange = ap.radius * 12.f;
    ap.pathOptimizationRange = ap.radius * 30.f;
    ap.separationWeight = 2.f;
    ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                     DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    // Picks the last preset written above, 7 directions, 3 rings and depth 3, to match the
    // engine's high-quality setting.
    ap.obstacleAvoidanceType = 3;
    for (int i = 0; i < kAgents; ++i) {
        const int idx = crowd->addAgent(walks[size_t(i)].sp, &ap);
        // A fresh crowd hands out slots in order, which lets the results loop read agent i as
        // walker i.
        ANCHOR_CHECK(idx == i, "addAgent");
        ANCHOR_CHECK(crowd->requestMoveTarget(idx, walks[size_t(i)].e, walks[size_t(i)].ep), "requestMoveTarget");
    }

    // Detour spreads path requests over several updates, so this first second of play keeps the
    // planning of the initial paths out of the timed blocks.
    for (int i = 0; i < kWarmup; ++i) {
        nav->Tick(kDt);
        crowd->update(kDt, nullptr);
    }
    std::vector<double> engUs, rawUs;
    // Taking the sides in turn lets slow changes in machine speed fall on both. Each block is
    // stored per update, so 25,000 us for 50 updates is kept as 500 us.
    for (int b = 0; b < kBlocks; ++b) {
        auto t0 = Clock::now();
        for (int i = 0; i < kStepsPerBlock; ++i) nav->Tick(kDt);
        auto t1 = Clock::now();
        for (int i = 0; i < kStepsPerBlock; ++i) crowd->update(kDt, nullptr);
        auto t2 = Clock::now();
        engUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / kStepsPerBlock);
        rawUs.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count() / kStepsPerBlock);
    }
    // 50 + 10 * 50 = 550 updates, or 11 s of play, with the warm-up included because the walkers
    // move during it too.
    const int updates = kWarmup + kBlocks * kStepsPerBlock;

    std::vector<Vector3> engNow, rawNow;
    int engWalking = 0, rawWalking = 0;
    for (NavMeshAgent* a : agents) {
        engNow.push_back(a->NextPosition());
        engWalking += a->IsOnNavMesh() && a->HasPath();
    }
    for (int i = 0; i < kAgents; ++i) {
        const dtCrowdAgent* ag = crowd->getAgent(i);
        rawNow.emplace_back(ag->npos[0], ag->npos[1], ag->npos[2]);
        // The raw counterpart of being on the mesh with a path: the agent walks and its move
        // request has been answered with a valid path.
        rawWalking += ag->state == DT_CROWDAGENT_STATE_WALKING && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
    }
    const Outcome eng = Check(walks, engNow, updates), raw = Check(walks, rawNow, updates);
    ANCHOR_CHECK(engWalking == kAgents && rawWalking == kAgents, "walking: engine %d, raw %d", engWalking, rawWalking);
    // Tolerates up to 20 walkers held back by the others or by detours, while a crowd that hardly
    // moves fails.
    ANCHOR_CHECK(eng.moved >= 80 && raw.moved >= 80, "moved far: engine %d, raw %d", eng.moved, raw.moved);
    ANCHOR_CHECK(nav->CrowdAgentRadius() == kRadius, "engine crowd radius %.2f", double(nav->CrowdAgentRadius()));

    // With ten blocks, Median returns the sixth smallest value and not the mean of the middle two.
    const double e = benchscene::Median(engUs), r = benchscene::Median(rawUs);
    using benchscene::ComparisonRow;
    ComparisonRow("%-52s engine %9.1f us   raw %9.1f us   ratio %5.2fx", "crowd update, 100 agents, separation on", e, r,
                  e / r);
    ComparisonRow("%-52s engine %9d      raw %9d", "  agents walking on a path", engWalking, rawWalking);
    ComparisonRow("%-52s engine %9d      raw %9d", "  agents past half the distance they could", eng.moved, raw.moved);
    ComparisonRow("%-52s engine %9.1f m    raw %9.1f m", "  mean distance walked", eng.meanMoved, raw.meanMoved);
    ComparisonRow("%-52s engine %9.2f m    raw %9.2f m", "  crowd's largest agent radius",
                  double(nav->CrowdAgentRadius()), double(kRadius));
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
}

namespace {
// The whole comparison, once.
void CrowdSeparationOverhead(benchmark::State& state) {
    for (auto _ : state) Compare();
}
// One iteration, since Compare does its own repeats and timing; the time the library reports also
// covers the city, the bake and the set-up.
BENCHMARK(CrowdSeparationOverhead)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace
