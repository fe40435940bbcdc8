/*
 * Turns triangle sources into tiled navigation data. Build checks the settings, gives each
 * triangle a voxel area by slope, lays a tile grid over the volume and lets worker threads run a
 * TileBaker over it; the compressed layers then go to NavMeshData::Create. Sources may come from
 * registered providers, which CollectSources calls and filters. The provider list and its token
 * counter are shared state behind one mutex, while a bake shares just its tile counter, result
 * slots and error list between its workers.
 */
#include "engine/navigation/NavMeshBuilder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include <DetourAlloc.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include "engine/navigation/Fnv1a.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/TileCacheCompressor.h"
#include "engine/navigation/TileCacheMeshProcess.h"
#include "engine/platform/Log.h"

static_assert(sizeof(engine::Vector3) == 3 * sizeof(float), "vertices are handed to Recast as float triples");

namespace engine {

namespace {
// Bumped whenever the bake pipeline changes what it produces, so stored bakes go stale.
constexpr uint32_t kBuilderVersion = 1;
// Upper limit for tiles in the grid, equal to 64 x 64. Build enlarges the tiles to stay within it
// and fails if that is not enough.
constexpr int kMaxGridTiles = 4096;
// "Not Walkable" surfaces win span merges over every other area (the highest id
// below Recast's own walkable id), then turn into holes before erosion.
constexpr uint8_t kNotWalkableVoxel = RC_WALKABLE_AREA - 1;

// Recast's messages, kept per worker and logged from the main thread.
class CollectingContext : public rcContext {
public:
    CollectingContext() : rcContext(true) { enableTimer(false); }
    std::vector<std::string> errors;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        // A negative length would become a huge size_t, so it is raised to 0 first.
        if (category == RC_LOG_ERROR) errors.emplace_back(msg, size_t(std::max(0, len)));
    }
};

// A source that passed validation, with its bounds and one voxel area per triangle. It points into
// the caller's vector, which must stay alive and unchanged for the whole bake.
struct PreparedSource {
    const NavMeshBuildSource* source;
    Vector3 min, max;
    std::vector<uint8_t> triangleAreas;
};

// Function-local statics are created on first use, so providers can be registered during static
// initialisation of other source files.
std::mutex& ProvidersMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::pair<int32_t, NavMeshSourceProvider>>& Providers() {
    static std::vector<std::pair<int32_t, NavMeshSourceProvider>> p;
    return p;
}
int32_t g_nextProviderToken = 1;

// Bakes single tiles on one thread. Each worker needs its own baker because tris_ and areas_ are
// scratch buffers reused between sources; the settings and sources are held by reference and must
// outlive it.
class TileBaker {
public:
    TileBaker(const NavMeshBuildSettings& s, const Vector3& origin, const std::vector<PreparedSource>& sources)
        : settings_(s), origin_(origin), sources_(sources) {
        std::memset(&cfg_, 0, sizeof(cfg_));
        cfg_.cs = s.cellSize;
        cfg_.ch = s.cellHeight;
        cfg_.walkableSlopeAngle = s.agentSlope;
        // Agent sizes become whole voxels, rounded to the strict side: height and radius up, climb
        // down. With the default settings that is 20 cells of height, 4 of climb and 2 of radius.
        cfg_.walkableHeight = int(std::ceil(s.agentHeight / s.cellHeight));
        cfg_.walkableClimb = int(std::floor(s.agentClimb / s.cellHeight));
        cfg_.walkableRadius = int(std::ceil(s.agentRadius / s.cellSize));
        cfg_.maxSimplificationError = s.maxSimplificationError;
        cfg_.maxVertsPerPoly = 6;
        cfg_.tileSize = s.tileSize;
        // The border lets a tile see its neighbours' geometry, so erosion near the edge gives
        // matching results on both sides. A radius of 2 cells gives a border of 5 and a 64-cell
        // tile a grid 74 cells wide.
        cfg_.borderSize = cfg_.walkableRadius + 3;
        cfg_.width = cfg_.tileSize + cfg_.borderSize * 2;
        cfg_.height = cfg_.tileSize + cfg_.borderSize * 2;
    }

    // Must be called before Bake; until then both limits are 0 and the tile volume has no height.
    void SetHeightRange(float minY, float maxY) {
        minY_ = minY;
        maxY_ = maxY;
    }

    // Layers of one tile; empty when nothing walkable lies in it.
    std::vector<NavMeshData::TileLayer> Bake(int tx, int ty, CollectingContext& ctx) {
        std::vector<NavMeshData::TileLayer> out;
        const float tileWorld = float(cfg_.tileSize) * cfg_.cs;
        const float border = float(cfg_.borderSize) * cfg_.cs;
        // With 64 cells of 0.2 and a border of 5 cells, a tile is 12.8 wide and its border 1. Tile
        // 1 from origin 0 therefore covers 11.8 to 26.6.
        float bmin[3] = {origin_.x + float(tx) * tileWorld - border, minY_, origin_.z + float(ty) * tileWorld - border};
        float bmax[3] = {origin_.x + float(tx + 1) * tileWorld + border, maxY_,
                         origin_.z + float(ty + 1) * tileWorld + border};

        rcHeightfield* solid = rcAllocHeightfield();
        if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg_.width, cfg_.height, bmin, bmax, cfg_.cs, cfg_.ch)) {
            rcFreeHeightField(solid);
            // An empty result also stands for a tile with nothing in it, so failures are told
            // apart through ctx.errors.
            ctx.errors.emplace_back("out of memory for a heightfield");
            return out;
        }
        bool any = false;
        for (const PreparedSource& p : sources_) {
            // Rejects whole sources by their x and z bounds before looking at triangles. Height is
            // not tested because all tiles share the same vertical range.
            if (p.max.x < bmin[0] || p.min.x > bmax[0] || p.max.z < bmin[2] || p.min.z > bmax[2]) continue;
            const NavMeshBuildSource& s = *p.source;
            tris_.clear();
            areas_.clear();
            for (size_t t = 0; t < p.triangleAreas.size(); ++t) {
                const Vector3& a = s.vertices[size_t(s.indices[t * 3])];
                const Vector3& b = s.vertices[size_t(s.indices[t * 3 + 1])];
                const Vector3& c = s.vertices[size_t(s.indices[t * 3 + 2])];
                if (std::max({a.x, b.x, c.x}) < bmin[0] || std::min({a.x, b.x, c.x}) > bmax[0] ||
                    std::max({a.z, b.z, c.z}) < bmin[2] || std::min({a.z, b.z, c.z}) > bmax[2])
                    continue;
                tris_.push_back(s.indices[t * 3]);
                tris_.push_back(s.indices[t * 3 + 1]);
                tris_.push_back(s.indices[t * 3 + 2]);
                // Triangles with a null area are kept too: a steep wall cannot be walked on, but
                // it still has to block space and headroom.
                areas_.push_back(p.triangleAreas[t]);
            }
            if (areas_.empty()) continue;
            any = true;
            // The indices still refer to the source's full vertex array, so that array is passed
            // whole and just the triangle list is reduced.
            rcRasterizeTriangles(&ctx, &s.vertices[0].x, int(s.vertices.size()), tris_.data(), areas_.data(),
                                 int(areas_.size()), *solid, cfg_.walkableClimb);
        }
        if (!any) {
            rcFreeHeightField(solid);
            return out;
        }
        // This filter can make spans walkable again, so it runs before the other two, which take
        // walkability away. In the reverse order it could restore ledges that had just been
        // removed.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg_.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, cfg_.walkableHeight, cfg_.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, cfg_.walkableHeight, *solid);

        rcCompactHeightfield* chf = rcAllocCompactHeightfield();
        const bool compact =
            chf && rcBuildCompactHeightfield(&ctx, cfg_.walkableHeight, cfg_.walkableClimb, *solid, *chf);
        rcFreeHeightField(solid);
        if (!compact) {
            rcFreeCompactHeightfield(chf);
            ctx.errors.emplace_back("could not build a compact heightfield");
            return out;
        }
        // Until here these voxels counted as walkable, which let them win merges. They must become
        // null before erosion, which then keeps the agent's radius away from them as it does from
        // walls.
        for (int i = 0; i < chf->spanCount; ++i)
            if (chf->areas[i] == kNotWalkableVoxel) chf->areas[i] = RC_NULL_AREA;
        rcErodeWalkableArea(&ctx, cfg_.walkableRadius, *chf);
        rcHeightfieldLayerSet* lset = rcAllocHeightfieldLayerSet();
        if (!lset || !rcBuildHeightfieldLayers(&ctx, *chf, cfg_.borderSize, cfg_.walkableHeight, *lset)) {
            rcFreeHeightfieldLayerSet(lset);
            rcFreeCompactHeightfield(chf);
            ctx.errors.emplace_back("could not build heightfield layers");
            return out;
        }
        rcFreeCompactHeightfield(chf);

        TileCacheCompressor compressor;
        // One tile can hold several layers where floors overlap, such as a bridge above a road;
        // tlayer tells them apart.
        for (int i = 0; i < lset->nlayers; ++i) {
            const rcHeightfieldLayer& layer = lset->layers[i];
            dtTileCacheLayerHeader header{};
            header.magic = DT_TILECACHE_MAGIC;
            header.version = DT_TILECACHE_VERSION;
            header.tx = tx;
            header.ty = ty;
            header.tlayer = i;
            std::memcpy(header.bmin, layer.bmin, sizeof(header.bmin));
            std::memcpy(header.bmax, layer.bmax, sizeof(header.bmax));
            // Layer sizes exclude the border, so they are at most the tile size. Build limits that
            // to 255, the largest value these header bytes can hold.
            header.width = uint8_t(layer.width);
            header.height = uint8_t(layer.height);
            header.minx = uint8_t(layer.minx);
            header.maxx = uint8_t(layer.maxx);
            header.miny = uint8_t(layer.miny);
            header.maxy = uint8_t(layer.maxy);
            header.hmin = uint16_t(layer.hmin);
            header.hmax = uint16_t(layer.hmax);
            unsigned char* data = nullptr;
            int size = 0;
            if (dtStatusFailed(dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas, layer.cons,
                                                     &data, &size))) {
                ctx.errors.emplace_back("could not store a tile layer");
                // Drops this layer alone; the tile's other layers are still stored.
                continue;
            }
            // The buffer comes from Detour's allocator, so its bytes are copied out and it is
            // released with dtFree.
            out.push_back({std::vector<uint8_t>(data, data + size)});
            dtFree(data);
        }
        rcFreeHeightfieldLayerSet(lset);
        return out;
    }

private:
    const NavMeshBuildSettings& settings_;
    Vector3 origin_;
    const std::vector<PreparedSource>& sources_;
    rcConfig cfg_;
    float minY_ = 0, maxY_ = 0;
    std::vector<int> tris_;
    std::vector<uint8_t> areas_;
};

// Non-finite values fail every test here. A climb of 0 is accepted, unlike a zero radius, height
// or cell size. The tile size is not checked because Build clamps it.
bool SettingsUsable(const NavMeshBuildSettings& s) {
    auto positive = [](float v) { return std::isfinite(v) && v > 0; };
    return positive(s.agentRadius) && positive(s.agentHeight) && std::isfinite(s.agentClimb) && s.agentClimb >= 0 &&
           std::isfinite(s.agentSlope) && s.agentSlope >= 0 && s.agentSlope < 90 && positive(s.cellSize) &&
           positive(s.cellHeight) && positive(s.maxSimplificationError);
}
}  // namespace

// Guards the unchecked indexing done later in the bake. It logs the first problem and stops; a
// source without any triangles passes.
bool NavMeshBuilder::Validate(const NavMeshBuildSource& s) {
    if (s.indices.size() % 3 != 0) {
        Log::Errorf("NavMeshBuilder: a source has {} indices, not a multiple of 3", s.indices.size());
        return false;
    }
    if (s.area < 0 || s.area >= NavMesh::kMaxAreas) {
        Log::Errorf("NavMeshBuilder: a source has area {}, outside 0..{}", s.area, NavMesh::kMaxAreas - 1);
        return false;
    }
    for (int32_t i : s.indices)
        if (i < 0 || size_t(i) >= s.vertices.size()) {
            Log::Errorf("NavMeshBuilder: a source has index {} with {} vertices", i, s.vertices.size());
            return false;
        }
    for (const Vector3& v : s.vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            Log::Error("NavMeshBuilder: a source has a non-finite vertex");
            return false;
        }
    return true;
}

uint64_t NavMeshBuilder::ComputeHash(const std::vector<NavMeshBuildSource>& sources,
                                     const NavMeshBuildSettings& s) {
    detail::Fnv1a f;
    f.Value(kBuilderVersion);
    // Counts are hashed ahead of the contents, so the same bytes divided differently between
    // sources give another hash. The order of the sources counts as well.
    f.Value(uint64_t(sources.size()));
    for (const NavMeshBuildSource& src : sources) {
        f.Value(src.area);
        f.Value(uint64_t(src.vertices.size()));
        if (!src.vertices.empty()) f.Bytes(src.vertices.data(), src.vertices.size() * sizeof(Vector3));
        f.Value(uint64_t(src.indices.size()));
        if (!src.indices.empty()) f.Bytes(src.indices.data(), src.indices.size() * sizeof(int32_t));
    }
    for (float v : {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize, s.cellHeight,
                    s.maxSimplificationError, s.worldBounds.center.x, s.worldBounds.center.y, s.worldBounds.center.z,
                    s.worldBounds.extents.x, s.worldBounds.extents.y, s.worldBounds.extents.z})
        f.Value(v);
    // The tile size is hashed as given, before Build clamps it: 255 and 300 hash differently
    // although both start out as 255. buildThreads is left out because layers are gathered in tile
    // order whatever the thread count.
    f.Value(s.tileSize);
    f.Value(s.maxObstacles);
    return f.h;
}

std::shared_ptr<NavMeshData> NavMeshBuilder::Build(const std::vector<NavMeshBuildSource>& sources,
                                                   const NavMeshBuildSettings& input) {
    NavMeshBuildSettings settings = input;
    if (!SettingsUsable(settings)) {
        Log::Error("NavMeshBuilder: agent or cell settings are not usable (sizes must be positive, slope < 90)");
        return nullptr;
    }
    settings.tileSize = std::clamp(settings.tileSize, 16, 255);

    std::vector<PreparedSource> prepared;
    prepared.reserve(sources.size());
    const float walkableCos = std::cos(settings.agentSlope * Mathf::Deg2Rad);
    Bounds all;
    bool haveBounds = false;
    for (const NavMeshBuildSource& s : sources) {
        // A bad source is skipped and the bake goes on with the rest.
        if (s.indices.empty() || !Validate(s)) continue;
        PreparedSource p{&s, {}, {}, {}};
        const Bounds b = s.WorldBounds();
        p.min = b.Min();
        p.max = b.Max();
        const uint8_t area =
            s.area == NavMesh::kNotWalkable ? kNotWalkableVoxel : TileCacheMeshProcess::ToVoxelArea(s.area);
        p.triangleAreas.resize(s.indices.size() / 3);
        for (size_t t = 0; t < p.triangleAreas.size(); ++t) {
            const Vector3& a = s.vertices[size_t(s.indices[t * 3])];
            const Vector3& bb = s.vertices[size_t(s.indices[t * 3 + 1])];
            const Vector3& c = s.vertices[size_t(s.indices[t * 3 + 2])];
            const Vector3 n = Vector3::Cross(bb - a, c - a);
            const float len = n.Magnitude();
            // The normal's y over its length is the cosine of the slope. With a limit of 45
            // degrees (0.707), a 30 degree face gives 0.866 and is walkable, while a 60 degree one
            // gives 0.5 and is not. Downward faces are negative and fail, and zero-area triangles
            // are caught before the division.
            p.triangleAreas[t] = (len > 0 && n.y / len > walkableCos) ? area : uint8_t(RC_NULL_AREA);
        }
        if (!haveBounds) all = b;
        else all.Encapsulate(b);
        haveBounds = true;
        prepared.push_back(std::move(p));
    }
    if (prepared.empty()) {
        Log::Error("NavMeshBuilder: no geometry to bake (no valid triangles)");
        return nullptr;
    }
    Bounds bounds = settings.worldBounds.Size().SqrMagnitude() > 0 ? settings.worldBounds : all;
    // Voxel tops round up to the cell grid; starting the grid just under one cell
    // below the lowest floor keeps floors on that grid (ground level) at their height.
    Vector3 lo = bounds.Min(), hi = bounds.Max();
    // For a floor at 0 and a cell height of 0.1, the grid starts at -0.099 and the floor's voxel
    // top lands at 0.001.
    lo.y -= settings.cellHeight * 0.99f;
    // Leaves headroom for an agent standing on the highest surface.
    hi.y += settings.agentHeight;
    bounds.SetMinMax(lo, hi);

    // Rounds up so that a partly filled tile still counts: 100 units over tiles of 12.8 need 8. A
    // flat extent still gets one tile, and 64-bit counts keep the product from overflowing an int.
    auto gridTiles = [&](int tileSize) {
        const float tw = float(tileSize) * settings.cellSize;
        const int64_t x = std::max<int64_t>(1, int64_t(std::ceil(bounds.Size().x / tw)));
        const int64_t z = std::max<int64_t>(1, int64_t(std::ceil(bounds.Size().z / tw)));
        return std::pair<int64_t, int64_t>(x, z);
    };
    auto [tilesX, tilesZ] = gridTiles(settings.tileSize);
    if (tilesX * tilesZ > kMaxGridTiles) {
        const int before = settings.tileSize;
        while (settings.tileSize < 255 && tilesX * tilesZ > kMaxGridTiles) {
            // Doubles up to the cap, for instance 64, 128, 255. At cell size 0.2, a 1000 x 1000
            // area needs 79 x 79 = 6241 tiles of 64 cells, but 40 x 40 = 1600 of 128.
            settings.tileSize = std::min(255, settings.tileSize * 2);
            std::tie(tilesX, tilesZ) = gridTiles(settings.tileSize);
        }
        Log::Warningf("NavMeshBuilder: {} x {} m need too many tiles of {} cells; using {} cells", bounds.Size().x,
                      bounds.Size().z, before, settings.tileSize);
        if (tilesX * tilesZ > kMaxGridTiles) {
            Log::Errorf("NavMeshBuilder: the volume is too large for cell size {}", settings.cellSize);
            return nullptr;
        }
    }

    const int tileCount = int(tilesX * tilesZ);
    std::vector<std::vector<NavMeshData::TileLayer>> results(static_cast<size_t>(tileCount));
    std::vector<std::string> errors;
    std::mutex errorsMutex;
    std::atomic<int> next{0};
    // Workers claim tiles from an atomic counter and write to separate slots, so the results need
    // no lock. With 5 tiles along x, index 7 is tile (2, 1). Errors are merged under the mutex
    // once a worker has run out of tiles.
    auto work = [&]() {
        TileBaker baker(settings, bounds.Min(), prepared);
        baker.SetHeightRange(lo.y, hi.y);
        CollectingContext ctx;
        for (int i = next++; i < tileCount; i = next++)
            results[size_t(i)] = baker.Bake(i % int(tilesX), i / int(tilesX), ctx);
        std::lock_guard<std::mutex> lock(errorsMutex);
        errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
    };
    // hardware_concurrency may report 0, which counts as one core. The limit of 8 applies to the
    // automatic choice; an explicit count is limited by the number of tiles alone.
    int threads = settings.buildThreads > 0 ? settings.buildThreads
                                            : std::min(8, int(std::max(1u, std::thread::hardware_concurrency())));
    threads = std::clamp(threads, 1, std::max(1, tileCount));
    if (threads == 1) {
        work();
    } else {
        std::vector<std::thread> pool;
        pool.reserve(size_t(threads));
        for (int i = 0; i < threads; ++i) pool.emplace_back(work);
        // Joining everyone first makes it valid to read errors and results below without locking.
        for (std::thread& t : pool) t.join();
    }
    for (const std::string& e : errors) Log::Errorf("NavMeshBuilder: {}", e);

    std::vector<NavMeshData::TileLayer> layers;
    // Going through the slots in tile order makes the layer order independent of which thread
    // finished first.
    for (auto& r : results)
        for (auto& l : r) layers.push_back(std::move(l));
    if (layers.empty()) {
        Log::Error("NavMeshBuilder: the geometry has no walkable surface");
        return nullptr;
    }
    // Read now because the vector is moved from in the next statement.
    const size_t layerCount = layers.size();
    std::shared_ptr<NavMeshData> data = NavMeshData::Create(settings, bounds, std::move(layers));
    // Create may return null, which is passed on to the caller without the summary.
    if (data)
        Log::Infof("NavMeshBuilder: baked {} tiles ({} layers), {} polygons", tileCount, layerCount,
                   data->PolygonCount());
    return data;
}

int32_t NavMeshBuilder::AddSourceProvider(NavMeshSourceProvider provider) {
    std::lock_guard<std::mutex> lock(ProvidersMutex());
    // Tokens start at 1 and are not reused on removal, so an old token cannot remove a newer
    // provider. An unknown token removes nothing.
    const int32_t token = g_nextProviderToken++;
    Providers().emplace_back(token, std::move(provider));
    return token;
}

void NavMeshBuilder::RemoveSourceProvider(int32_t token) {
    std::lock_guard<std::mutex> lock(ProvidersMutex());
    auto& p = Providers();
    p.erase(std::remove_if(p.begin(), p.end(), [token](const auto& e) { return e.first == token; }), p.end());
}

std::vector<NavMeshBuildSource> NavMeshBuilder::CollectSources(const NavMeshCollectSettings& settings) {
    std::vector<NavMeshSourceProvider> providers;
    {
        // Providers are copied under the lock and called after it is released, so a provider may
        // itself add or remove providers without a deadlock. One removed meanwhile can still be
        // called in this round.
        std::lock_guard<std::mutex> lock(ProvidersMutex());
        for (auto& e : Providers()) providers.push_back(e.second);
    }
    std::vector<NavMeshBuildSource> out;
    for (auto& p : providers) {
        std::vector<NavMeshBuildSource> got = CollectSources(p, settings);
        for (auto& s : got) out.push_back(std::move(s));
    }
    return out;
}

std::vector<NavMeshBuildSource> NavMeshBuilder::CollectSources(const NavMeshSourceProvider& provider,
                                                               const NavMeshCollectSettings& settings) {
    std::vector<NavMeshBuildSource> raw;
    if (!provider) return raw;
    try {
        provider(settings, raw);
    } catch (const std::exception& e) {
        Log::Errorf("NavMeshBuilder: a source provider failed: {}", e.what());
        // Sources that the provider added before throwing are discarded too.
        return {};
    }
    std::vector<NavMeshBuildSource> out;
    out.reserve(raw.size());
    for (auto& s : raw) {
        if (!Validate(s)) continue;
        // Sources are kept or dropped whole: one that partly overlaps the bounds keeps all its
        // triangles, and one without vertices skips the test.
        if (settings.bounds && !s.vertices.empty() && !s.WorldBounds().Intersects(*settings.bounds)) continue;
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace engine
