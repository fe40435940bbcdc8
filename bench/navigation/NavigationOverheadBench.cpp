// The engine's navigation next to raw Recast/Detour calls in the same process, on the
// anchors' 1 km city (its ground less 2,000 building footprints, fixed seeds) with the raw
// benchmark's settings:
// - the tiled bake, the same tile-cache pipeline on both sides (heightfield layers stored in
//   a tile cache, Detour tiles built from them), once single-threaded and once with the same
//   number of worker threads each; the polygon and layer counts must be equal. The anchors'
//   own bake (solid Detour tiles from watershed regions) runs beside it for reference: the
//   same heightfields partitioned another way, so its polygon count differs.
// - 1,000 path queries 50-400 m on the anchors' pairs, on the engine's mesh with as many
//   search nodes on both sides: snapping both ends, findPath and findStraightPath; paths
//   found and corners must be equal.
// The crowd figure comes from CrowdSeparationOverhead in this program. Prints medians of
// rounds taken in turn and the ratio engine / raw, then the whole table once more at the end.
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourNode.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/navigation/NavCity.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/platform/Log.h"

namespace {

using namespace engine;
using benchscene::ComparisonRow;
using Clock = std::chrono::steady_clock;

// NavigationOverhead makes the city, CompareBakes bakes its ground by three routes, and the
// single-threaded engine mesh goes on to ComparePaths. The raw bakes share TileGrid and
// TileHeightfield and part afterwards: TileLayers feeds a tile cache that builds the Detour tiles,
// while WatershedTile makes a Detour tile directly. Work counts are checked before the rows are
// printed, so a ratio stands beside equal work, except in the watershed row. Settings come from
// CitySettings and must stay common to both sides.
constexpr int kBakeRounds = 3, kPathRounds = 5, kPaths = 1000;
// Limits both the polygons and the corners of one raw path, and sizes the two buffers that receive
// them.
constexpr int kMaxPath = 2048;

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// The ratio is taken between the two medians, not round by round. A value above 1 means that the
// engine took longer.
void TimeRow(const char* what, const std::vector<double>& engineMs, const std::vector<double>& rawMs) {
    const double e = benchscene::Median(engineMs), r = benchscene::Median(rawMs);
    ComparisonRow("%-52s engine %9.1f ms   raw %9.1f ms   ratio %5.2fx", what, e, r, e / r);
}

void CountRow(const char* what, long long engine, long long raw) {
    ComparisonRow("%-52s engine %9lld      raw %9lld", what, engine, raw);
}

// --- raw side of the bake -------------------------------------------------------------

// The Recast demo's linear scratch for tile-cache builds, sized as the engine sizes its own.
class RawLinearAlloc : public dtTileCacheAlloc {
public:
    explicit RawLinearAlloc(size_t capacity) : buffer_(capacity) {}
    // Makes the whole buffer available again, so blocks handed out earlier must no longer be in
    // use.
    void reset() override { top_ = 0; }
    void* alloc(size_t size) override {
        // Rounds the size up to a multiple of 16 to keep later blocks aligned: 20 becomes 35 with
        // the low four bits cleared, which is 32.
        const size_t n = (size + 15) & ~size_t(15);
        // The buffer never grows. A null result makes the tile build report failure, which the
        // check in RawTileCacheBake then catches.
        if (top_ + n > buffer_.size()) return nullptr;
        void* p = buffer_.data() + top_;
        top_ += n;
        return p;
    }
    // Single blocks are not given back; the space returns with the next reset.
    void free(void*) override {}

private:
    std::vector<unsigned char> buffer_;
    size_t top_ = 0;
};

// Layers kept as they are, as the engine keeps them.
struct RawCopyCompressor : dtTileCacheCompressor {
    // A plain copy never needs more room than its input.
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* in, const int n, unsigned char* out, const int cap, int* outSize) override {
        // Tested before the copy so that a short output buffer is refused and not overrun.
        if (n > cap) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(out, in, size_t(n));
        *outSize = n;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* in, const int n, unsigned char* out, const int cap,
                        int* outSize) override {
        // Stored bytes equal the original ones, so unpacking is the same copy with the same size
        // check.
        return compress(in, n, out, cap, outSize);
    }
};

// Every walkable polygon gets area 0 and flag 1.
struct RawMeshProcess : dtTileCacheMeshProcess {
    // Detour's filters turn away a polygon whose flags are 0, hence the 1. The area changes from
    // the tile cache's walkable marker to the plain area 0.
    void process(dtNavMeshCreateParams* p, unsigned char* areas, unsigned short* flags) override {
        for (int i = 0; i < p->polyCount; ++i) {
            if (areas[i] == DT_TILECACHE_WALKABLE_AREA) areas[i] = 0;
            flags[i] = 1;
        }
    }
};

// The city's tile grid and each tile's triangles (the anchors' stand-in for a chunky mesh).
// The height range is the engine's (2 m below the ground less just under a cell, agent
// height above the top), so that both sides voxelise onto the same grid.
struct TileGrid {
    NavMeshBuildSettings s;
    // The low corner of the whole grid and the top of its height range, in world units.
    float orig[3], maxY;
    int tilesX = 0, tilesZ = 0, border = 0;
    // Vertex indices in threes, one list per tile at z * tilesX + x. A triangle is repeated in
    // every tile whose widened square its bounding box touches.
    std::vector<std::vector<int>> tris;

    TileGrid(const anchors::Mesh& m, const NavMeshBuildSettings& settings) : s(settings) {
        const Vector3 lo = s.worldBounds.Min(), hi = s.worldBounds.Max();
        orig[0] = lo.x;
        // With bounds from -2 to 4 m and 0.2 m layers, the floor becomes -2 - 0.198 = -2.198 m.
        // The top becomes 4 + 2 = 6 m.
        orig[1] = lo.y - s.cellHeight * 0.99f;
        orig[2] = lo.z;
        maxY = hi.y + s.agentHeight;
        // 64 cells of 0.3 m make a tile 19.2 m wide. Rounding the count up lets a last, partly
        // filled tile cover the rest of the bounds.
        const float tileWorld = float(s.tileSize) * s.cellSize;
        tilesX = int(std::ceil((hi.x - lo.x) / tileWorld));
        tilesZ = int(std::ceil((hi.z - lo.z) / tileWorld));
        // The agent radius in cells plus three: ceil(0.4 / 0.3) + 3 = 5 cells, or 1.5 m of margin
        // on each side.
        border = int(std::ceil(s.agentRadius / s.cellSize)) + 3;
        const float margin = float(border) * s.cellSize;
        tris.resize(size_t(tilesX) * size_t(tilesZ));
        for (size_t t = 0; t < m.tris.size(); t += 3) {
            // Starts inside out, so the first vertex sets both limits.
            float mnx = 1e9f, mxx = -1e9f, mnz = 1e9f, mxz = -1e9f;
            for (int k = 0; k < 3; ++k) {
                const float* v = &m.verts[3 * size_t(m.tris[t + size_t(k)])];
                mnx = std::min(mnx, v[0]), mxx = std::max(mxx, v[0]);
                mnz = std::min(mnz, v[2]), mxz = std::max(mxz, v[2]);
            }
            // The box is widened by the margin because a tile also voxelises its border. A
            // triangle from 18 to 19 m along x gives 16.5 / 19.2 and 20.5 / 19.2, so it goes into
            // tiles 0 and 1. The clamps keep indices on the grid, and a triangle wholly outside
            // leaves an empty range.
            const int x0 = std::max(0, int(std::floor((mnx - margin - orig[0]) / tileWorld)));
            const int x1 = std::min(tilesX - 1, int(std::floor((mxx + margin - orig[0]) / tileWorld)));
            const int z0 = std::max(0, int(std::floor((mnz - margin - orig[2]) / tileWorld)));
            const int z1 = std::min(tilesZ - 1, int(std::floor((mxz + margin - orig[2]) / tileWorld)));
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) {
                    // The test uses the bounding box only, so a tile may receive a triangle that
                    // misses it; rasterising clips that away.
                    std::vector<int>& l = tris[size_t(z) * size_t(tilesX) + size_t(x)];
                    l.insert(l.end(), &m.tris[t], &m.tris[t] + 3);
                }
        }
    }

    // Gives the settings for one tile with its border included. The height range is the same for
    // each tile, which keeps the voxel layers of neighbours lined up.
    rcConfig Config(int tx, int tz) const {
        rcConfig cfg{};
        cfg.cs = s.cellSize;
        cfg.ch = s.cellHeight;
        cfg.walkableSlopeAngle = s.agentSlope;
        // Height and radius round up and climb rounds down, so the agent in voxels is never
        // smaller or more agile than the real one. Here that is 10 layers of height, 4 layers of
        // climb (0.8 m) and 2 cells of radius (0.6 m).
        cfg.walkableHeight = int(std::ceil(s.agentHeight / s.cellHeight));
        cfg.walkableClimb = int(std::floor(s.agentClimb / s.cellHeight));
        cfg.walkableRadius = int(std::ceil(s.agentRadius / s.cellSize));
        // 12 m in cells, 40 here. The edge, region and detail values from here on matter to
        // WatershedTile; the tile-cache route does not read them.
        cfg.maxEdgeLen = int(12.f / s.cellSize);
        cfg.maxSimplificationError = s.maxSimplificationError;
        cfg.minRegionArea = 8 * 8;
        cfg.mergeRegionArea = 20 * 20;
        cfg.maxVertsPerPoly = 6;
        cfg.tileSize = s.tileSize;
        cfg.borderSize = border;
        // 64 + 2 * 5 = 74 cells a side, which has to agree with the bounds set below.
        cfg.width = cfg.height = s.tileSize + 2 * border;
        cfg.detailSampleDist = s.cellSize * 6.f;
        cfg.detailSampleMaxError = s.cellHeight;
        const float tileWorld = float(s.tileSize) * s.cellSize, margin = float(border) * s.cellSize;
        // Tile 0 runs from -1.5 m to 20.7 m relative to the grid's corner. That is 22.2 m, or
        // exactly 74 cells of 0.3 m.
        cfg.bmin[0] = orig[0] + float(tx) * tileWorld - margin;
        cfg.bmin[1] = orig[1];
        cfg.bmin[2] = orig[2] + float(tz) * tileWorld - margin;
        cfg.bmax[0] = orig[0] + float(tx + 1) * tileWorld + margin;
        cfg.bmax[1] = maxY;
        cfg.bmax[2] = orig[2] + float(tz + 1) * tileWorld + margin;
        return cfg;
    }

    // 32-bit polygon references: tile bits for `tiles`, the rest (at most 16) for polygons.
    dtNavMeshParams MeshParams(int tiles) const {
        // Finds the smallest power of two that holds the tiles. For 2,809 tiles it stops at 12
        // bits, room for 4,096.
        int tileBits = 0;
        while ((1 << tileBits) < tiles) ++tileBits;
        dtNavMeshParams np{};
        rcVcopy(np.orig, orig);
        np.tileWidth = np.tileHeight = float(s.tileSize) * s.cellSize;
        np.maxTiles = 1 << tileBits;
        // Tiles and polygons share 22 bits, because Detour refuses a mesh that leaves fewer than
        // 10 of the 32 for its salt. With 12 tile bits, 10 remain, so a tile may hold 1,024
        // polygons.
        np.maxPolys = 1 << std::min(16, 22 - tileBits);
        return np;
    }
};

// Rasterised, filtered, compacted and eroded heightfield of one tile; nullptr when empty.
rcCompactHeightfield* TileHeightfield(rcContext& ctx, const rcConfig& cfg, const anchors::Mesh& m,
                                      const std::vector<int>& tris) {
    // Returns before anything is allocated, so a caller that gets null has nothing to free.
    if (tris.empty()) return nullptr;
    rcHeightfield* solid = rcAllocHeightfield();
    ANCHOR_CHECK(rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch),
                 "heightfield");
    const int nv = int(m.verts.size() / 3), nt = int(tris.size() / 3);
    // Triangles start as not walkable, and the next call marks those whose slope the agent can
    // manage.
    std::vector<unsigned char> areas(size_t(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, m.verts.data(), nv, tris.data(), nt, areas.data());
    ANCHOR_CHECK(rcRasterizeTriangles(&ctx, m.verts.data(), nv, tris.data(), areas.data(), nt, *solid,
                                      cfg.walkableClimb),
                 "rasterize");
    // This filter runs before the ledge filter because it can make spans walkable again, which
    // would undo ledges already removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    ANCHOR_CHECK(rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf), "chf");
    // The compact field holds its own copy of the spans, so the solid one can go. The compact
    // field passes to the caller, who must free it.
    rcFreeHeightField(solid);
    // Pulls the walkable area in by the agent radius, so the mesh describes where an agent's
    // centre may be.
    ANCHOR_CHECK(rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf), "erode");
    return chf;
}

// A bare pointer and size with no destructor, so copying it does not copy the bytes. Ownership
// passes to Detour when the tile is added.
struct Blob {
    unsigned char* data = nullptr;
    int size = 0;
};

// The tile-cache layers of one tile, the form the engine's builder stores.
void TileLayers(rcContext& ctx, const rcConfig& cfg, rcCompactHeightfield& chf, int tx, int tz,
                std::vector<Blob>& out) {
    rcHeightfieldLayerSet* lset = rcAllocHeightfieldLayerSet();
    // Walkable floors above one another go into separate layers, so one tile can produce several.
    // The border is used for the calculation and left out of the result.
    ANCHOR_CHECK(rcBuildHeightfieldLayers(&ctx, chf, cfg.borderSize, cfg.walkableHeight, *lset), "layers");
    RawCopyCompressor comp;
    for (int i = 0; i < lset->nlayers; ++i) {
        const rcHeightfieldLayer& l = lset->layers[i];
        dtTileCacheLayerHeader h{};
        h.magic = DT_TILECACHE_MAGIC;
        h.version = DT_TILECACHE_VERSION;
        h.tx = tx;
        // Detour's tile y is the world's z direction. The layer index below tells apart layers
        // that share one tile position.
        h.ty = tz;
        h.tlayer = i;
        rcVcopy(h.bmin, l.bmin);
        rcVcopy(h.bmax, l.bmax);
        // The header stores these in single bytes, so a layer may be at most 255 cells wide; the
        // 64-cell tiles fit.
        h.width = (unsigned char)l.width;
        h.height = (unsigned char)l.height;
        h.minx = (unsigned char)l.minx;
        h.maxx = (unsigned char)l.maxx;
        h.miny = (unsigned char)l.miny;
        h.maxy = (unsigned char)l.maxy;
        h.hmin = (unsigned short)l.hmin;
        h.hmax = (unsigned short)l.hmax;
        Blob b;
        ANCHOR_CHECK(dtStatusSucceed(dtBuildTileCacheLayer(&comp, &h, l.heights, l.areas, l.cons, &b.data, &b.size)),
                     "tile cache layer");
        // The blob has its own copy of the heights, areas and connections, which is why the layer
        // set can be freed after the loop.
        out.push_back(b);
    }
    rcFreeHeightfieldLayerSet(lset);
}

// After the tile-cache bake, layers counts cache layers; after the watershed bake, it counts the
// tiles that were added.
struct RawCounts {
    int polys = 0, layers = 0;
};

// The engine's pipeline in raw calls: every tile's layers (on `threads` workers pulling
// tiles in turn), then into a tile cache and built into Detour tiles on this thread.
RawCounts RawTileCacheBake(const anchors::Mesh& m, const NavMeshBuildSettings& s, int threads) {
    const TileGrid grid(m, s);
    const int tiles = grid.tilesX * grid.tilesZ;
    // Sized once, before any worker starts. A worker writes only to the slot of the tile it drew,
    // so the lists need no lock.
    std::vector<std::vector<Blob>> perTile(static_cast<size_t>(tiles));
    std::atomic<int> next{0};
    auto work = [&] {
        // Each worker has its own context, created with logging and timers off.
        rcContext ctx(false);
        // The atomic counter gives each index to one worker. With three tiles and two workers, 0
        // and 1 go out first, whoever finishes takes 2, and the next values end both loops. An
        // empty tile's continue also draws the next index.
        for (int i = next++; i < tiles; i = next++) {
            const int tx = i % grid.tilesX, tz = i / grid.tilesX;
            const rcConfig cfg = grid.Config(tx, tz);
            rcCompactHeightfield* chf = TileHeightfield(ctx, cfg, m, grid.tris[size_t(i)]);
            if (!chf) continue;
            TileLayers(ctx, cfg, *chf, tx, tz, perTile[size_t(i)]);
            rcFreeCompactHeightfield(chf);
        }
    };
    // A single-threaded bake runs on the calling thread, so its time includes no thread start.
    if (threads <= 1) {
        work();
    } else {
        std::vector<std::thread> pool;
        for (int i = 0; i < threads; ++i) pool.emplace_back(work);
        // The lists may be read only after every worker has finished.
        for (std::thread& t : pool) t.join();
    }
    int layerCount = 0;
    for (const auto& l : perTile) layerCount += int(l.size());

    // Sized by layers and not by grid squares, because each cache layer can become a Detour tile
    // of its own.
    const dtNavMeshParams np = grid.MeshParams(layerCount);
    dtTileCacheParams tcp{};
    rcVcopy(tcp.orig, grid.orig);
    tcp.cs = s.cellSize;
    tcp.ch = s.cellHeight;
    tcp.width = tcp.height = s.tileSize;
    tcp.walkableHeight = s.agentHeight;
    tcp.walkableRadius = s.agentRadius;
    tcp.walkableClimb = s.agentClimb;
    tcp.maxSimplificationError = s.maxSimplificationError;
    tcp.maxTiles = np.maxTiles;
    tcp.maxObstacles = s.maxObstacles;
    // 64 * 64 * 48 is 196,608 bytes for these tiles. The 64 KiB minimum only matters for tiles
    // smaller than about 37 cells.
    RawLinearAlloc alloc(std::max<size_t>(64 * 1024, size_t(s.tileSize) * size_t(s.tileSize) * 48));
    RawCopyCompressor comp;
    RawMeshProcess proc;
    dtTileCache* cache = dtAllocTileCache();
    // The cache keeps pointers to these three helpers, so they have to outlive it; it is freed
    // before this function returns.
    ANCHOR_CHECK(dtStatusSucceed(cache->init(&tcp, &alloc, &comp, &proc)), "tile cache init");
    dtNavMesh* nav = dtAllocNavMesh();
    ANCHOR_CHECK(dtStatusSucceed(nav->init(&np)), "navmesh init");
    for (int i = 0; i < tiles; ++i) {
        // The flag hands the bytes to the cache, which frees them later, so nothing here does. A
        // tile's layers are added before its build, since the build takes the layers present at
        // that position.
        for (const Blob& b : perTile[size_t(i)])
            ANCHOR_CHECK(dtStatusSucceed(cache->addTile(b.data, b.size, DT_COMPRESSEDTILE_FREE_DATA, nullptr)),
                         "addTile");
        if (!perTile[size_t(i)].empty())
            ANCHOR_CHECK(dtStatusSucceed(cache->buildNavMeshTilesAt(i % grid.tilesX, i / grid.tilesX, nav)),
                         "build tile");
    }
    RawCounts c;
    c.layers = layerCount;
    // The cast picks the const getTile, as the other overload is not public. Slots without a
    // header hold no tile.
    for (int i = 0; i < nav->getMaxTiles(); ++i)
        if (const dtMeshTile* t = static_cast<const dtNavMesh*>(nav)->getTile(i); t && t->header)
            c.polys += t->header->polyCount;
    dtFreeTileCache(cache);
    dtFreeNavMesh(nav);
    return c;
}

// One solid Detour tile from watershed regions (the anchors' bake); nullptr when empty.
Blob WatershedTile(rcContext& ctx, const rcConfig& cfg, rcCompactHeightfield& chf, const NavMeshBuildSettings& s,
                   int tx, int tz, int& polys) {
    Blob b;
    // The regions are grown from this distance field, so it has to be built first.
    ANCHOR_CHECK(rcBuildDistanceField(&ctx, chf), "distance field");
    ANCHOR_CHECK(rcBuildRegions(&ctx, chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea), "regions");
    rcContourSet* cset = rcAllocContourSet();
    ANCHOR_CHECK(rcBuildContours(&ctx, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset), "contours");
    // Erosion can leave a tile with triangles but no walkable area. The blob is then returned
    // empty and polys stays as the caller set it.
    if (cset->nconts == 0) {
        rcFreeContourSet(cset);
        return b;
    }
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    ANCHOR_CHECK(rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh), "polymesh");
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    ANCHOR_CHECK(rcBuildPolyMeshDetail(&ctx, *pmesh, chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh),
                 "detail");
    // The polygon and detail meshes no longer need the contours.
    rcFreeContourSet(cset);
    if (pmesh->npolys > 0) {
        for (int i = 0; i < pmesh->npolys; ++i) {
            // The same area and flag that RawMeshProcess gives on the tile-cache route.
            if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
            pmesh->flags[i] = 1;
        }
        // These parameters only borrow the arrays of both meshes. dtCreateNavMeshData packs them
        // into one new block, after which the meshes can be freed.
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
        p.tileX = tx;
        p.tileY = tz;
        rcVcopy(p.bmin, pmesh->bmin);
        rcVcopy(p.bmax, pmesh->bmax);
        p.cs = cfg.cs;
        p.ch = cfg.ch;
        p.buildBvTree = true;
        ANCHOR_CHECK(dtCreateNavMeshData(&p, &b.data, &b.size), "navmesh data (polys %d)", pmesh->npolys);
        // Set only when a tile was made, so an empty one adds nothing to the total.
        polys = pmesh->npolys;
    }
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
    return b;
}

// Goes through the tiles one by one on the calling thread, heightfield included, which is why its
// row is labelled as one thread.
RawCounts RawWatershedBake(const anchors::Mesh& m, const NavMeshBuildSettings& s) {
    const TileGrid grid(m, s);
    rcContext ctx(false);
    dtNavMesh* nav = dtAllocNavMesh();
    // One Detour tile per grid square is enough here, since this route does not split a tile into
    // layers.
    const dtNavMeshParams np = grid.MeshParams(grid.tilesX * grid.tilesZ);
    ANCHOR_CHECK(dtStatusSucceed(nav->init(&np)), "navmesh init");
    RawCounts c;
    for (int tz = 0; tz < grid.tilesZ; ++tz)
        for (int tx = 0; tx < grid.tilesX; ++tx) {
            const rcConfig cfg = grid.Config(tx, tz);
            rcCompactHeightfield* chf =
                TileHeightfield(ctx, cfg, m, grid.tris[size_t(tz) * size_t(grid.tilesX) + size_t(tx)]);
            if (!chf) continue;
            int polys = 0;
            const Blob b = WatershedTile(ctx, cfg, *chf, s, tx, tz, polys);
            rcFreeCompactHeightfield(chf);
            // No data means that no polygon came out of the tile, so there is nothing to add or
            // count.
            if (!b.data) continue;
            // From here the navigation mesh owns the bytes and frees them with itself.
            ANCHOR_CHECK(dtStatusSucceed(nav->addTile(b.data, b.size, DT_TILE_FREE_DATA, 0, nullptr)), "addTile");
            c.polys += polys;
            ++c.layers;
        }
    dtFreeNavMesh(nav);
    return c;
}

// --- the comparison -------------------------------------------------------------------

std::shared_ptr<NavMeshData> CompareBakes(const anchors::Mesh& ground) {
    const std::vector<NavMeshBuildSource> sources{benchscene::CityGround(ground)};
    // The library may report 0 cores when it cannot tell, which becomes 1. Sixteen cores are cut
    // to 8.
    const int threads = std::min(8, int(std::max(1u, std::thread::hardware_concurrency())));
    // The copy is made before the thread counts are set, so the two settings differ in nothing
    // else.
    NavMeshBuildSettings solo = benchscene::CitySettings(), pooled = solo;
    solo.buildThreads = 1;
    pooled.buildThreads = threads;

    std::vector<double> eng1, raw1, engN, rawN, watershed;
    std::shared_ptr<NavMeshData> engine1, engineN;
    RawCounts tc1, tcN, ws;
    // The five bakes take turns within a round, which spreads slow changes in machine speed over
    // them. Times pile up, while the meshes and counts are replaced, so the checks below see the
    // last round.
    for (int round = 0; round < kBakeRounds; ++round) {
        auto t0 = Clock::now();
        engine1 = NavMeshBuilder::Build(sources, solo);
        eng1.push_back(MsSince(t0));
        t0 = Clock::now();
        tc1 = RawTileCacheBake(ground, solo, 1);
        raw1.push_back(MsSince(t0));
        t0 = Clock::now();
        // From the second round on, this assignment also releases the previous mesh inside the
        // timed stretch. The raw bakes free theirs inside their own calls.
        engineN = NavMeshBuilder::Build(sources, pooled);
        engN.push_back(MsSince(t0));
        t0 = Clock::now();
        tcN = RawTileCacheBake(ground, pooled, threads);
        rawN.push_back(MsSince(t0));
        t0 = Clock::now();
        ws = RawWatershedBake(ground, solo);
        watershed.push_back(MsSince(t0));
    }
    // Tested first because the following checks read both meshes.
    ANCHOR_CHECK(engine1 && engineN, "engine bake failed");
    ANCHOR_CHECK(engine1->PolygonCount() == tc1.polys && engine1->LayerCount() == tc1.layers,
                 "1 thread: engine %d polygons in %d layers, raw %d in %d", int(engine1->PolygonCount()),
                 int(engine1->LayerCount()), tc1.polys, tc1.layers);
    ANCHOR_CHECK(engineN->PolygonCount() == tcN.polys && engineN->LayerCount() == tcN.layers,
                 "%d threads: engine %d polygons in %d layers, raw %d in %d", threads, int(engineN->PolygonCount()),
                 int(engineN->LayerCount()), tcN.polys, tcN.layers);

    TimeRow("city bake, tile cache, 1 thread", eng1, raw1);
    CountRow("  polygons", engine1->PolygonCount(), tc1.polys);
    CountRow("  tile layers", engine1->LayerCount(), tc1.layers);
    char what[64];
    std::snprintf(what, sizeof(what), "city bake, tile cache, %d threads each", threads);
    TimeRow(what, engN, rawN);
    CountRow("  polygons", engineN->PolygonCount(), tcN.polys);
    // Sets the engine times from the first row beside the watershed bake. The polygon counts in
    // the next row are shown without a check.
    TimeRow("reference: anchors' watershed bake (raw), 1 thread", eng1, watershed);
    CountRow("  polygons (partitions differ: layers vs watershed)", engine1->PolygonCount(), ws.polys);
    // The single-threaded mesh is the one handed on for the path queries.
    return engine1;
}

void ComparePaths(const anchors::City& city, const std::shared_ptr<NavMeshData>& data) {
    NavMesh::SetNavMeshData(data);
    // The raw query searches with as many nodes as the engine's.
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    // The node limit decides when a search gives up, so a different limit could change which paths
    // are complete and break the equality check.
    ANCHOR_CHECK(dtStatusSucceed(query->init(data->DetourNavMesh(), data->Query()->getNodePool()->getMaxNodes())),
                 "query init");
    const benchscene::StreetPairs source{city, query, {}};
    anchors::Rng rng(21);
    std::vector<benchscene::StreetPair> pairs;
    // Starts may lie nearly anywhere in the city, up to 5 m from its edge. The pairs are drawn
    // once, so every round asks the same questions.
    for (int i = 0; i < kPaths; ++i) pairs.push_back(source.Next(rng, anchors::kHalf - 5.f));

    // The raw side snaps both ends within the engine's own search box, so both look for the
    // nearest polygon in the same space.
    const Vector3 extents = NavMesh::QueryExtents();
    const float ext[3] = {extents.x, extents.y, extents.z};
    dtQueryFilter filter;
    std::vector<dtPolyRef> polys(kMaxPath);
    // Three floats for each corner.
    std::vector<float> straight(3 * kMaxPath);
    NavMeshPath path;

    struct Work {
        long long complete = 0, corners = 0;
        double length = 0;
    } eng, raw;
    std::vector<double> engMs, rawMs;
    for (int round = 0; round < kPathRounds; ++round) {
        // Totals start again each round and so describe one pass over the pairs, while the times
        // are kept for the median.
        eng = raw = Work{};
        auto t0 = Clock::now();
        for (const benchscene::StreetPair& q : pairs) {
            NavMesh::CalculatePath({q.sp[0], q.sp[1], q.sp[2]}, {q.ep[0], q.ep[1], q.ep[2]}, NavMesh::AllAreas, path);
            eng.complete += path.Status() == NavMeshPathStatus::PathComplete;
            eng.corners += path.CornerCount();
            eng.length += path.Length();
        }
        engMs.push_back(MsSince(t0));
        t0 = Clock::now();
        for (const benchscene::StreetPair& q : pairs) {
            dtPolyRef startRef = 0, endRef = 0;
            float a[3], b[3];
            query->findNearestPoly(q.sp, ext, &filter, &startRef, a);
            query->findNearestPoly(q.ep, ext, &filter, &endRef, b);
            int n = 0, corners = 0;
            query->findPath(startRef, endRef, a, b, &filter, polys.data(), &n, kMaxPath);
            // Without a polygon there is no last one to read below, so this test has to come
            // before the index n - 1.
            if (n == 0) continue;
            // When the goal cannot be reached, findPath still returns a path to the nearest
            // polygon it found. Only a last polygon equal to the goal's makes the path complete.
            const bool complete = polys[size_t(n - 1)] == endRef;
            // Moves the end point onto the last polygon reached, so that the straight path ends
            // where the partial one does.
            if (!complete) query->closestPointOnPoly(polys[size_t(n - 1)], b, b, nullptr);
            query->findStraightPath(a, b, polys.data(), n, straight.data(), nullptr, nullptr, &corners, kMaxPath);
            raw.complete += complete;
            raw.corners += corners;
            // Adds the distances between neighbouring corners. Corners at (0,0,0), (3,0,4) and
            // (3,0,10) give 5 + 6 = 11 m, and a single corner adds nothing.
            for (int i = 1; i < corners; ++i) raw.length += dtVdist(&straight[3 * size_t(i - 1)], &straight[3 * size_t(i)]);
        }
        rawMs.push_back(MsSince(t0));
    }
    // Lengths are printed but not compared, as floating-point sums can differ slightly between the
    // two sides.
    ANCHOR_CHECK(eng.complete == raw.complete && eng.corners == raw.corners,
                 "paths: engine %lld complete, %lld corners; raw %lld, %lld", eng.complete, eng.corners, raw.complete,
                 raw.corners);
    TimeRow("1,000 path queries 50-400 m", engMs, rawMs);
    CountRow("  complete paths", eng.complete, raw.complete);
    CountRow("  corners", eng.corners, raw.corners);
    ComparisonRow("%-52s engine %9.0f m    raw %9.0f m", "  total length", eng.length, raw.length);
    // The query only borrows the mesh, which the caller's pointer keeps alive until this function
    // returns.
    dtFreeNavMeshQuery(query);
    NavMesh::RemoveAllNavMeshData();
}

void NavigationOverhead(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    const anchors::City city = anchors::makeCity();
    const anchors::Mesh ground = anchors::makeGroundMesh(city);
    for (auto _ : state) {
        // CompareBakes runs first as the argument, and the mesh it returns lives until
        // ComparePaths is done.
        ComparePaths(city, CompareBakes(ground));
        ComparisonRow("%-52s see CrowdSeparationOverhead (same city and settings)", "crowd update, 100 agents");
    }
}
// A single iteration is enough because the rounds inside do the repeating; more would print and
// store the rows again.
BENCHMARK(NavigationOverhead)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
