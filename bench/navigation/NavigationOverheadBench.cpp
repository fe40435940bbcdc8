// The engine's navigation next to raw Recast/Detour calls in the same process, on an
// 80 x 80 m block of 5 x 5 buildings: a bake (the engine's tiled, cached bake beside
// one solo Recast mesh of the same cells), 1,000 path queries (findPath and
// findStraightPath) and a crowd step of 100 agents (dtCrowd::update). Prints
// milliseconds and the ratio engine / raw; asserts nothing.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/navigation/NavBlock.h"
#include "engine/backend/DefaultModules.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavigationModule.h"
#include "engine/object/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr int kPaths = 1000, kAgents = 100;

using benchscene::NavBlock;
using benchscene::StreetPoint;

template <typename F>
double Best(int rounds, F&& f) {
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = Clock::now();
        f();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    return best;
}

void Row(const char* what, double engineMs, double rawMs) {
    std::printf("%-52s engine %9.3f ms   raw %9.3f ms   ratio %5.2fx\n", what, engineMs, rawMs, engineMs / rawMs);
}

// One solo Recast mesh with the engine's default cell and agent settings; its polygon count.
int RawSoloBake(const std::vector<NavMeshBuildSource>& sources) {
    const NavMeshBuildSettings s;
    std::vector<float> verts;
    std::vector<int> tris;
    for (const NavMeshBuildSource& src : sources) {
        const int base = int(verts.size() / 3);
        for (const Vector3& v : src.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
        for (int32_t i : src.indices) tris.push_back(base + i);
    }
    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(12.0f / cfg.cs);
    cfg.maxSimplificationError = s.maxSimplificationError;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    const int nv = int(verts.size() / 3), nt = int(tris.size() / 3);
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    rcHeightfield* hf = rcAllocHeightfield();
    rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    std::vector<unsigned char> areas(size_t(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
    rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *hf, cfg.walkableClimb);
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf);
    rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    rcBuildDistanceField(&ctx, *chf);
    rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    rcContourSet* cset = rcAllocContourSet();
    rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = 1;
    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentClimb;
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    const int polys = pmesh->npolys;
    if (dtCreateNavMeshData(&p, &data, &size)) {
        dtNavMesh* mesh = dtAllocNavMesh();
        mesh->init(data, size, DT_TILE_FREE_DATA);
        dtFreeNavMesh(mesh);
    }
    rcFreePolyMeshDetail(dmesh);
    rcFreePolyMesh(pmesh);
    rcFreeContourSet(cset);
    rcFreeCompactHeightfield(chf);
    rcFreeHeightField(hf);
    return polys;
}

// Prints a row per kind of work as it goes.
void Compare() {
    const std::vector<NavMeshBuildSource> sources = NavBlock();

    int32_t enginePolys = 0;
    int rawPolys = 0;
    const double engBake = Best(3, [&] {
        std::shared_ptr<NavMeshData> d = NavMeshBuilder::Build(sources);
        enginePolys = d ? d->PolygonCount() : 0;
    });
    const double rawBake = Best(3, [&] { rawPolys = RawSoloBake(sources); });
    Row("bake (engine: tiled cache, threads; raw: one solo mesh)", engBake, rawBake);
    std::printf("%-52s engine %9d      raw %9d\n", "  polygons", int(enginePolys), rawPolys);

    Engine engine;
    engine::InstallDefaultModules(engine);
    NavigationModule* nav = engine.GetModule<NavigationModule>();
    std::shared_ptr<NavMeshData> data = NavMeshBuilder::Build(sources);
    NavMesh::SetNavMeshData(data);
    dtNavMesh* mesh = data->DetourNavMesh();

    RandomStream r(11);
    std::vector<std::pair<Vector3, Vector3>> pairs;
    for (int i = 0; i < kPaths; ++i) pairs.emplace_back(StreetPoint(r), StreetPoint(r));

    NavMeshPath path;
    int64_t engCorners = 0, rawCorners = 0;
    const double engPaths = Best(5, [&] {
        engCorners = 0;
        for (const auto& [from, to] : pairs) {
            NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path);
            engCorners += path.CornerCount();
        }
    });
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    query->init(mesh, 2048);
    dtQueryFilter filter;
    NavMesh::FillFilter(filter, NavMesh::AllAreas);
    const Vector3 ext = NavMesh::QueryExtents();
    const float extents[3] = {ext.x, ext.y, ext.z};
    std::vector<dtPolyRef> polys(2048);
    std::vector<float> straight(3 * NavMeshPath::kDefaultCapacity);
    const double rawPaths = Best(5, [&] {
        rawCorners = 0;
        for (const auto& [from, to] : pairs) {
            const float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
            dtPolyRef startRef = 0, endRef = 0;
            float sa[3], sb[3];
            query->findNearestPoly(a, extents, &filter, &startRef, sa);
            query->findNearestPoly(b, extents, &filter, &endRef, sb);
            int n = 0;
            query->findPath(startRef, endRef, sa, sb, &filter, polys.data(), &n, int(polys.size()));
            if (n == 0) continue;
            float end[3] = {sb[0], sb[1], sb[2]};
            if (polys[size_t(n - 1)] != endRef) query->closestPointOnPoly(polys[size_t(n - 1)], sb, end, nullptr);
            int corners = 0;
            query->findStraightPath(sa, end, polys.data(), n, straight.data(), nullptr, nullptr, &corners,
                                    NavMeshPath::kDefaultCapacity);
            rawCorners += corners;
        }
    });
    Row("1,000 path queries", engPaths, rawPaths);
    std::printf("%-52s engine %9lld      raw %9lld\n", "  corners", (long long)engCorners, (long long)rawCorners);

    // Crowd: the same starts and goals for both.
    std::vector<std::pair<Vector3, Vector3>> walks;
    for (int i = 0; i < kAgents; ++i) walks.emplace_back(StreetPoint(r), StreetPoint(r));
    for (const auto& [from, to] : walks) {
        GameObject* go = GameObject::Create("Walker");
        go->GetTransform()->SetPosition(from);
        auto* a = go->AddComponent<NavMeshAgent>();
        a->SetRadius(0.4f);
        a->SetDestination(to);
    }
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(kAgents, 0.4f, mesh);
    NavMesh::FillFilter(*crowd->getEditableFilter(0), NavMesh::AllAreas);
    for (const auto& [from, to] : walks) {
        dtCrowdAgentParams p{};
        p.radius = 0.4f;
        p.height = 2.0f;
        p.maxAcceleration = 8.0f;
        p.maxSpeed = 3.5f;
        p.collisionQueryRange = p.radius * 12.0f;
        p.pathOptimizationRange = p.radius * 30.0f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.obstacleAvoidanceType = 3;
        p.separationWeight = 2.0f;
        const float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
        const int idx = crowd->addAgent(a, &p);
        dtPolyRef ref = 0;
        float nearest[3];
        crowd->getNavMeshQuery()->findNearestPoly(b, extents, crowd->getFilter(0), &ref, nearest);
        if (idx >= 0 && ref) crowd->requestMoveTarget(idx, ref, nearest);
    }
    constexpr float dt = 1.0f / 60.0f;
    for (int i = 0; i < 30; ++i) {
        nav->Tick(dt);
        crowd->update(dt, nullptr);
    }
    constexpr int kSteps = 60;
    const double engCrowd = Best(5, [&] { for (int i = 0; i < kSteps; ++i) nav->Tick(dt); }) / kSteps;
    const double rawCrowd = Best(5, [&] { for (int i = 0; i < kSteps; ++i) crowd->update(dt, nullptr); }) / kSteps;
    Row("crowd step, 100 agents", engCrowd, rawCrowd);
    std::printf("%-52s engine %9d      raw %9d\n", "  agents on the mesh", int(nav->AgentsOnMesh()),
                crowd->getAgentCount());
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
}

// The whole comparison, once.
void NavigationOverhead(benchmark::State& state) {
    for (auto _ : state) Compare();
}
BENCHMARK(NavigationOverhead)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
