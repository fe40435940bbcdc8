/*
 * Turns a city layout into navigation mesh input, then loads a cached bake or makes a new one.
 * Walkable, road and water surfaces are each merged into one source, while obstacles become
 * separate boxes marked not walkable. A hash of these sources and the build settings goes into the
 * cache key, so the sources are built even when a cached file exists. LoadOrBake gives the data
 * and Install makes it the active mesh.
 */
#include "content/city/CityNavMesh.h"

#include <cmath>
#include <string>

#include "content/city/BuildingMesher.h"
#include "content/city/CityGenerator.h"
#include "content/city/CityMetrics.h"
#include "content/city/StreetMesher.h"
#include "content/city/SubwayMesher.h"
#include "content/city/TerrainMesher.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/platform/Log.h"

namespace Content {
namespace {

using engine::NavMesh;
using engine::NavMeshBuildSource;
using engine::Vector2;
using engine::Vector3;
using M = CityMetrics;

// Indices are offset by the vertices already in the source, so a second quad after four vertices
// uses 4, 5, 6 and 4, 6, 7. Empty rectangles add nothing.
void AddQuad(NavMeshBuildSource& s, const GroundRect& r, float y) {
    if (r.Empty()) return;
    // Clockwise from above.
    const int32_t base = int32_t(s.vertices.size());
    s.vertices.insert(s.vertices.end(), {{r.minX, y, r.minZ}, {r.minX, y, r.maxZ}, {r.maxX, y, r.maxZ}, {r.maxX, y, r.minZ}});
    s.indices.insert(s.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// The base must be read before the vertices are appended, or the new triangles would point past
// their own vertices.
void AddMesh(NavMeshBuildSource& s, const MeshBuilder& mb, const engine::Matrix4x4& m) {
    const int32_t base = int32_t(s.vertices.size());
    for (const Vector3& v : mb.Vertices()) s.vertices.push_back(m.MultiplyPoint3x4(v));
    for (int32_t i : mb.AllIndices()) s.indices.push_back(base + i);
}

void AddBox(std::vector<NavMeshBuildSource>& out, const SolidBox& b) {
    out.push_back(NavMeshBuildSource::Box(engine::Matrix4x4::Translate(b.Center()), b.Size(), NavMesh::kNotWalkable));
}

}  // namespace

// The climb of 0.4 m is above the 0.15 m kerb, so agents can step between road and sidewalk. The
// bounds start at -6 m, low enough for the 4.2 m stairwells but above the seabed at -8 m. The
// settings are part of the hash in Key, so changing one changes the key.
engine::NavMeshBuildSettings CityNavMesh::Settings(const CityLayout& L) {
    engine::NavMeshBuildSettings s;
    s.agentRadius = 0.4f;
    s.agentHeight = 1.8f;
    s.agentClimb = 0.4f;
    s.agentSlope = 45.0f;
    s.cellSize = 0.3f;
    s.cellHeight = 0.2f;
    s.tileSize = 128;
    s.worldBounds.SetMinMax({L.world.minX, -6.0f, L.world.minZ}, {L.world.maxX, 16.0f, L.world.maxZ});
    return s;
}

std::vector<NavMeshBuildSource> CityNavMesh::Sources(const CityLayout& L) {
    NavMeshBuildSource road, walk, water;
    road.area = kRoadArea;
    walk.area = NavMesh::kWalkable;
    water.area = NavMesh::kWater;
    std::vector<NavMeshBuildSource> out;

    // Carriageways, with the crossing strips at both ends of every segment walkable.
    const float zebra = M::kSidewalkWidth;
    // Segments are split along their direction of travel: one 60 m long gives 4.5 m walkable, 51 m
    // road and 4.5 m walkable. Junction boxes are road throughout.
    for (const RoadPiece& p : L.roadPieces) {
        const GroundRect& r = p.rect;
        if (p.junction) {
            AddQuad(road, r, 0.0f);
        } else if (p.alongX) {
            AddQuad(walk, {r.minX, r.minZ, r.minX + zebra, r.maxZ}, 0.0f);
            AddQuad(road, {r.minX + zebra, r.minZ, r.maxX - zebra, r.maxZ}, 0.0f);
            AddQuad(walk, {r.maxX - zebra, r.minZ, r.maxX, r.maxZ}, 0.0f);
        } else {
            AddQuad(walk, {r.minX, r.minZ, r.maxX, r.minZ + zebra}, 0.0f);
            AddQuad(road, {r.minX, r.minZ + zebra, r.maxX, r.maxZ - zebra}, 0.0f);
            AddQuad(walk, {r.minX, r.maxZ - zebra, r.maxX, r.maxZ}, 0.0f);
        }
    }
    // Rasterised boxes are hollow, so the ground under buildings and container stacks is
    // left out; their walls then close them off.
    std::vector<GroundRect> solids;
    // Only masses starting at kerb height or lower, with 1 cm of tolerance, cut the ground; upper
    // masses rest on another one.
    for (const Building& b : L.buildings)
        for (const BuildingMass& m : b.masses)
            if (m.baseY <= M::kKerbHeight + 0.01f) solids.push_back(m.footprint);
    // This footprint is the same 6.06 by 2.44 m as the obstacle box made for containers further
    // down; keep the two in step, or the cut and the walls no longer line up.
    for (const CityProp& p : L.props)
        if (p.kind == PropKind::Container && p.position.y <= M::kKerbHeight + 0.01f)
            solids.push_back(GroundRect::FromCenter(p.position.x, p.position.z, 6.06f, 2.44f));
    for (const GroundPlatform& p : L.platforms) {
        if (p.kind == PlatformKind::Seabed) continue;
        // A copy, since the layout is read-only here. Solids are clipped to the platform and join
        // its own holes, and only the remaining parts become walkable.
        std::vector<GroundRect> holes = p.holes;
        for (const GroundRect& r : solids)
            if (r.Overlaps(p.rect)) holes.push_back(r.Intersection(p.rect));
        for (const GroundRect& part : Subtract(p.rect, holes)) AddQuad(walk, part, p.topY);
        for (const SolidBox& w : StreetMesher::WallSolids(p, L)) AddBox(out, w);
    }
    for (const WaterVolume& w : L.water) AddQuad(water, w.area, w.surfaceY);
    // Ramps and the hill are meshed with a zero origin and added unchanged, so their vertices
    // count as world positions. The subway stairs below are in the entrance's own space and need
    // its frame.
    for (const Ramp& r : L.ramps) AddMesh(walk, TerrainMesher::Ramp(r, Vector3::Zero()), engine::Matrix4x4::Identity());
    AddMesh(walk, TerrainMesher::Hill(L.hill, Vector3::Zero()), engine::Matrix4x4::Identity());
    for (const SubwayEntrance& e : L.subways) {
        const engine::Matrix4x4 frame = SubwayMesher::Frame(e);
        AddMesh(walk, SubwayMesher::StairSlope(e), frame);
        // Only the top face of the landing box is walkable ground; the stairwell walls follow as
        // obstacles.
        const SolidBox landing = SubwayMesher::ToWorld(e, SubwayMesher::LandingFloor());
        AddQuad(walk, {landing.min.x, landing.min.z, landing.max.x, landing.max.z}, landing.max.y);
        for (const SolidBox& w : SubwayMesher::Walls()) AddBox(out, SubwayMesher::ToWorld(e, w));
    }
    for (const Building& b : L.buildings)
        for (const BuildingMass& m : b.masses) {
            if (m.baseY > M::kKerbHeight + 0.01f) continue;  // stands on another mass
            // Caps the box at kObstacleHeight above its base, so a tall tower adds no more
            // obstacle than is needed to block the way; a lower mass keeps its real top.
            const float top = std::min(m.topY, m.baseY + kObstacleHeight);
            AddBox(out, {{m.footprint.minX, m.baseY, m.footprint.minZ}, {m.footprint.maxX, top, m.footprint.maxZ}});
        }
    for (const CityProp& p : L.props) {
        // Only the bottom container of a stack becomes an obstacle; those above it are skipped.
        if (p.kind != PropKind::Container || p.position.y > M::kKerbHeight + 0.01f) continue;
        // Stacks stand lengthwise along x.
        AddBox(out, {p.position + Vector3(-3.03f, 0, -1.22f), p.position + Vector3(3.03f, 2.59f, 1.22f)});
    }
    out.push_back(std::move(road));
    out.push_back(std::move(walk));
    out.push_back(std::move(water));
    return out;
}

// Joins both version numbers into one: generator version 1 with mesh version 2 would give 1002.
// They stay distinct as long as the mesh version is below 1000.
engine::NavMeshCacheKey CityNavMesh::Key(const CityLayout& L, const std::vector<NavMeshBuildSource>& sources,
                                         const engine::NavMeshBuildSettings& settings) {
    engine::NavMeshCacheKey key;
    key.seed = L.seed;
    key.version = CityGenerator::kVersion * 1000u + kVersion;
    key.geometryHash = engine::NavMeshBuilder::ComputeHash(sources, settings);
    return key;
}

// Seed 7 gives City_7 at the standard 1000 m and City_7_440 for the small city. Sizes that round
// to the same metre share a file name, so the key has to tell them apart.
std::filesystem::path CityNavMesh::CachePath(const CityLayout& L) {
    std::string name = "City_" + std::to_string(L.seed);
    if (std::fabs(L.size - 1000.0f) > 0.5f) name += "_" + std::to_string(int32_t(std::lround(L.size)));
    return engine::NavMeshCache::DefaultPath(name);
}

std::shared_ptr<engine::NavMeshData> CityNavMesh::LoadOrBake(const CityLayout& L, const std::filesystem::path& file,
                                                             engine::NavMeshCacheResult* result) {
    const engine::NavMeshBuildSettings settings = Settings(L);
    std::vector<NavMeshBuildSource> sources = Sources(L);
    // The key must be computed before the next call, whose callback moves the sources away and so
    // can supply them only once.
    const engine::NavMeshCacheKey key = Key(L, sources, settings);
    auto data = engine::NavMeshCache::LoadOrBuild(file, key, [&] { return std::move(sources); }, settings, result);
    // A failed bake is logged and returned as null, so the caller has to expect a city without a
    // mesh.
    if (!data) engine::Log::Errorf("City navigation mesh for seed {} could not be baked; NPCs will not find paths", L.seed);
    return data;
}

// Works through static NavMesh calls, so it sets the one mesh shared by the whole program, not one
// per city.
void CityNavMesh::Install(std::shared_ptr<engine::NavMeshData> data) {
    engine::NavMesh::SetAreaName(kRoadArea, kRoadAreaName);
    engine::NavMesh::SetNavMeshData(std::move(data));
}

}  // namespace Content
