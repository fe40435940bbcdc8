/*
 * Turns baked tile layers into live Detour objects and keeps them current as obstacles come and
 * go. Create checks the settings, divides the polygon reference bits, sets up the tile cache, the
 * mesh and the query in that order, then copies the layers in and builds their tiles. Obstacle
 * calls only queue requests in the tile cache and clear upToDate_; the mesh changes when Update is
 * called, often over several calls. Layers hands the stored layers back in the form Create
 * accepts.
 */
#include "engine/navigation/NavMeshData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include "engine/math/Mathf.h"
#include "engine/navigation/TileCacheAllocator.h"
#include "engine/navigation/TileCacheCompressor.h"
#include "engine/navigation/TileCacheMeshProcess.h"
#include "engine/platform/Log.h"

// PathPolys and StraightRefs hand out uint32_t buffers for references, and the bit split in Create
// counts on 32 bits.
static_assert(sizeof(dtPolyRef) == sizeof(uint32_t), "polygon references are 32-bit");

namespace engine {

namespace {
// Nodes the query can hold during one search; a search that needs more may end with a partial
// path.
constexpr int kQueryNodes = 8192;
// Poly references have 32 bits: tile, polygon and at least 10 salt bits.
constexpr int kMaxTileBits = 14;

// The smallest bits with 1 << bits at least v: 5 gives 3, while 0 and 1 give 0.
int CeilLog2(uint32_t v) {
    int bits = 0;
    while ((1u << bits) < v) ++bits;
    return bits;
}

// The header padded to four bytes, then three bytes for each cell; a 48 x 48 layer has a body of
// 6912 bytes.
size_t LayerBytesFor(int w, int h) {
    return size_t(dtAlign4(int(sizeof(dtTileCacheLayerHeader)))) + size_t(w) * size_t(h) * 3;
}
}  // namespace

NavMeshData::NavMeshData() = default;

// Runs before the members are destroyed, so the tile cache goes while the allocator, compressor
// and mesh process it points to still exist. The query goes before the mesh it refers to. Null
// pointers are accepted, which lets Create drop a half-made object at any step.
NavMeshData::~NavMeshData() {
    dtFreeNavMeshQuery(query_);
    dtFreeTileCache(tileCache_);
    dtFreeNavMesh(navMesh_);
}

std::shared_ptr<NavMeshData> NavMeshData::Create(const NavMeshBuildSettings& settings, const Bounds& worldBounds,
                                                 std::vector<TileLayer> layers) {
    std::shared_ptr<NavMeshData> d(new NavMeshData());
    d->settings_ = settings;
    d->bounds_ = worldBounds;
    const int tileSize = settings.tileSize;
    // Written as !(x > 0) so that NaN is refused as well. The layer header keeps width and height
    // in single bytes, hence the limit of 255.
    if (tileSize < 16 || tileSize > 255 || !(settings.cellSize > 0) || !(settings.cellHeight > 0)) {
        Log::Errorf("NavMesh: invalid settings (tile size {}, cell size {}, cell height {})", tileSize,
                    settings.cellSize, settings.cellHeight);
        return nullptr;
    }
    const float tileWorld = float(tileSize) * settings.cellSize;
    const Vector3 size = worldBounds.Size();
    // Rounds up so that the last partial tile is covered: with 48 cells of 0.25 a tile spans 12
    // units, and a world 100 units wide needs 9 tiles.
    d->tilesX_ = std::max(1, int(std::ceil(size.x / tileWorld)));
    d->tilesZ_ = std::max(1, int(std::ceil(size.z / tileWorld)));

    // Counts layers rather than grid columns, because each layer takes a tile slot of its own.
    const int tileBits = CeilLog2(uint32_t(std::max<size_t>(layers.size(), 1)));
    if (tileBits > kMaxTileBits) {
        Log::Errorf("NavMesh: {} tile layers do not fit 32-bit polygon references; raise the tile size",
                    layers.size());
        return nullptr;
    }
    // The 22 bits left beside the salt are shared: 300 layers take 9 tile bits and leave 13, or
    // 8192 polygons per tile. With few layers the polygon share stops at 16 bits and the salt gets
    // the rest.
    const int polyBits = std::min(16, 22 - tileBits);
    const Vector3 orig = worldBounds.Min();

    dtTileCacheParams tcp{};
    tcp.orig[0] = orig.x;
    tcp.orig[1] = orig.y;
    tcp.orig[2] = orig.z;
    tcp.cs = settings.cellSize;
    tcp.ch = settings.cellHeight;
    tcp.width = tileSize;
    tcp.height = tileSize;
    tcp.walkableHeight = settings.agentHeight;
    tcp.walkableRadius = settings.agentRadius;
    tcp.walkableClimb = settings.agentClimb;
    tcp.maxSimplificationError = settings.maxSimplificationError;
    tcp.maxTiles = 1 << tileBits;
    tcp.maxObstacles = std::max(1, settings.maxObstacles);

    // The size grows with the tile's area; the 64 KiB minimum applies up to a tile size of 36.
    d->alloc_ = std::make_unique<TileCacheAllocator>(std::max<size_t>(64 * 1024, size_t(tileSize) * tileSize * 48));
    d->compressor_ = std::make_unique<TileCacheCompressor>();
    d->meshProcess_ = std::make_unique<TileCacheMeshProcess>();
    d->tileCache_ = dtAllocTileCache();
    if (!d->tileCache_ ||
        dtStatusFailed(d->tileCache_->init(&tcp, d->alloc_.get(), d->compressor_.get(), d->meshProcess_.get()))) {
        Log::Error("NavMesh: could not initialise the tile cache");
        return nullptr;
    }

    // Origin, tile span and tile count must agree with the tile cache's parameters above, or the
    // tiles it builds would not line up with the mesh.
    dtNavMeshParams np{};
    np.orig[0] = orig.x;
    np.orig[1] = orig.y;
    np.orig[2] = orig.z;
    np.tileWidth = tileWorld;
    np.tileHeight = tileWorld;
    np.maxTiles = 1 << tileBits;
    np.maxPolys = 1 << polyBits;
    d->navMesh_ = dtAllocNavMesh();
    if (!d->navMesh_ || dtStatusFailed(d->navMesh_->init(&np))) {
        Log::Error("NavMesh: could not initialise the navigation mesh");
        return nullptr;
    }
    d->query_ = dtAllocNavMeshQuery();
    if (!d->query_ || dtStatusFailed(d->query_->init(d->navMesh_, kQueryNodes))) {
        Log::Error("NavMesh: could not initialise the query");
        return nullptr;
    }

    // One flag per grid column, so a column with several layers is built once.
    std::vector<uint8_t> touched(size_t(d->tilesX_) * size_t(d->tilesZ_), 0);
    for (TileLayer& layer : layers) {
        const auto* h = reinterpret_cast<const dtTileCacheLayerHeader*>(layer.bytes.data());
        // The size test comes first because the tests after it read the header. The tx and ty
        // ranges also keep the index into touched within bounds.
        const bool sane = layer.bytes.size() >= sizeof(dtTileCacheLayerHeader) && h->magic == DT_TILECACHE_MAGIC &&
                          h->version == DT_TILECACHE_VERSION && h->tx >= 0 && h->tx < d->tilesX_ && h->ty >= 0 &&
                          h->ty < d->tilesZ_ && h->tlayer >= 0 && h->width == tileSize && h->height == tileSize &&
                          h->minx <= h->maxx && h->maxx < h->width && h->miny <= h->maxy && h->maxy < h->height &&
                          h->hmin <= h->hmax && layer.bytes.size() == LayerBytesFor(h->width, h->height);
        if (!sane) {
            Log::Error("NavMesh: a tile layer is malformed");
            return nullptr;
        }
        // The tile cache releases this copy with dtFree because of the FREE_DATA flag, so it must
        // come from dtAlloc. Ownership passes only when addTile succeeds; on failure it is freed
        // here.
        auto* data = static_cast<unsigned char*>(dtAlloc(int(layer.bytes.size()), DT_ALLOC_PERM));
        if (!data) return nullptr;
        std::memcpy(data, layer.bytes.data(), layer.bytes.size());
        const int size = int(layer.bytes.size());
        if (dtStatusFailed(d->tileCache_->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            dtFree(data);
            Log::Errorf("NavMesh: could not add the layer {} of tile ({}, {})", h->tlayer, h->tx, h->ty);
            return nullptr;
        }
        touched[size_t(h->ty) * size_t(d->tilesX_) + size_t(h->tx)] = 1;
        // Releases the source bytes at once, so that the layers are not all held twice. h points
        // into them and must not be used after this.
        std::vector<uint8_t>().swap(layer.bytes);
    }
    // Runs once every layer is in, since building a column takes all its layers together. A tile
    // that fails is logged and left out, and the rest of the mesh is still returned.
    for (int ty = 0; ty < d->tilesZ_; ++ty)
        for (int tx = 0; tx < d->tilesX_; ++tx)
            if (touched[size_t(ty) * size_t(d->tilesX_) + size_t(tx)] &&
                dtStatusFailed(d->tileCache_->buildNavMeshTilesAt(tx, ty, d->navMesh_)))
                Log::Errorf("NavMesh: could not build tile ({}, {})", tx, ty);

    d->pathPolys_.resize(kMaxPathPolys);
    d->straightPoints_.resize(size_t(kMaxStraightPath) * 3);
    d->straightFlags_.resize(kMaxStraightPath);
    d->straightRefs_.resize(kMaxStraightPath);
    return d;
}

// The count runs over all slots, a power of two from Create; a slot without a header is free.
int32_t NavMeshData::LayerCount() const {
    int32_t n = 0;
    for (int i = 0; i < tileCache_->getTileCount(); ++i)
        if (tileCache_->getTile(i)->header) ++n;
    return n;
}

int32_t NavMeshData::PolygonCount() const {
    int32_t n = 0;
    // The const pointer picks Detour's public getTile; the non-const overload is private.
    const dtNavMesh* mesh = navMesh_;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh->getTile(i);
        if (t && t->header) n += t->header->polyCount;
    }
    return n;
}

// Obstacles are carved while mesh tiles are built, not into these layers, so the copies hold the
// bake without them.
std::vector<NavMeshData::TileLayer> NavMeshData::Layers() const {
    std::vector<TileLayer> out;
    for (int i = 0; i < tileCache_->getTileCount(); ++i) {
        const dtCompressedTile* t = tileCache_->getTile(i);
        if (!t->header || !t->data || t->dataSize <= 0) continue;
        out.push_back({std::vector<uint8_t>(t->data, t->data + t->dataSize)});
    }
    return out;
}

// Detour takes the yaw in radians. The returned reference is what RemoveObstacle needs later.
uint32_t NavMeshData::AddBoxObstacle(const Vector3& center, const Vector3& halfExtents, float yawDegrees) {
    const float c[3] = {center.x, center.y, center.z};
    const float h[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    dtObstacleRef ref = 0;
    if (dtStatusFailed(tileCache_->addBoxObstacle(c, h, yawDegrees * Mathf::Deg2Rad, &ref))) return 0;
    upToDate_ = false;
    return ref;
}

// Takes the two corners of an axis-aligned box, not a center and half extents.
uint32_t NavMeshData::AddBoxObstacle(const Vector3& min, const Vector3& max) {
    const float lo[3] = {min.x, min.y, min.z};
    const float hi[3] = {max.x, max.y, max.z};
    dtObstacleRef ref = 0;
    if (dtStatusFailed(tileCache_->addBoxObstacle(lo, hi, &ref))) return 0;
    upToDate_ = false;
    return ref;
}

uint32_t NavMeshData::AddCylinderObstacle(const Vector3& bottomCenter, float radius, float height) {
    const float p[3] = {bottomCenter.x, bottomCenter.y, bottomCenter.z};
    dtObstacleRef ref = 0;
    if (dtStatusFailed(tileCache_->addObstacle(p, radius, height, &ref))) return 0;
    upToDate_ = false;
    return ref;
}

// A reference of 0 means no obstacle and counts as removed, so the result of a failed add can be
// passed here. The carved area comes back only through Update.
bool NavMeshData::RemoveObstacle(uint32_t ref) {
    if (!ref) return true;
    if (dtStatusFailed(tileCache_->removeObstacle(ref))) return false;
    upToDate_ = false;
    return true;
}

bool NavMeshData::Update(int32_t maxTileRebuilds) {
    bool done = true;
    const int32_t n = std::max(1, maxTileRebuilds);
    for (int32_t i = 0; i < n; ++i) {
        // One call applies the waiting requests if no rebuilds are pending, then rebuilds at most
        // one tile, so the loop count is the rebuild limit. An obstacle touching 4 tiles with a
        // limit of 2 needs two calls to Update.
        tileCache_->update(0.0f, navMesh_, &done);
        if (done) break;
    }
    upToDate_ = done;
    return done;
}

}  // namespace engine
