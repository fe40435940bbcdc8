#pragma once
// A baked navigation mesh: the tile cache's layers, the Detour mesh built from them,
// and a query object. Made by NavMeshBuilder or NavMeshCache, installed with
// NavMesh::SetNavMeshData. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/navigation/NavMeshBuildSettings.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtTileCache;

namespace engine {

class TileCacheAllocator;
class TileCacheCompressor;
class TileCacheMeshProcess;

class NavMeshData {
public:
    // One layer of one tile as the tile cache stores it (header + layer body).
    struct TileLayer {
        std::vector<uint8_t> bytes;
    };

    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    // Makes the tile cache and the mesh from layers; nullptr (logged) when the layers
    // do not fit the settings.
    static std::shared_ptr<NavMeshData> Create(const NavMeshBuildSettings& settings, const Bounds& worldBounds,
                                               std::vector<TileLayer> layers);

    const NavMeshBuildSettings& Settings() const { return settings_; }
    const Bounds& WorldBounds() const { return bounds_; }
    int32_t TilesX() const { return tilesX_; }
    int32_t TilesZ() const { return tilesZ_; }
    int32_t LayerCount() const;
    int32_t PolygonCount() const;
    // Copies of the stored layers, in tile order (what a cache file keeps).
    std::vector<TileLayer> Layers() const;

    // Carving obstacles. Shapes are taken as given (callers add the agent radius).
    // 0 when the tile cache cannot take the request now (queue or pool full).
    uint32_t AddBoxObstacle(const Vector3& center, const Vector3& halfExtents, float yawDegrees);
    uint32_t AddBoxObstacle(const Vector3& min, const Vector3& max);
    uint32_t AddCylinderObstacle(const Vector3& bottomCenter, float radius, float height);
    bool RemoveObstacle(uint32_t ref);
    // Applies queued obstacle changes, rebuilding at most maxTileRebuilds tiles.
    // True when nothing is left to do.
    bool Update(int32_t maxTileRebuilds);
    bool UpToDate() const { return upToDate_; }

    dtNavMesh* DetourNavMesh() const { return navMesh_; }
    dtTileCache* TileCache() const { return tileCache_; }
    dtNavMeshQuery* Query() const { return query_; }

    // Scratch for queries on the main thread, sized once.
    static constexpr int32_t kMaxPathPolys = 4096;
    static constexpr int32_t kMaxStraightPath = 512;
    uint32_t* PathPolys() { return pathPolys_.data(); }
    float* StraightPoints() { return straightPoints_.data(); }
    uint8_t* StraightFlags() { return straightFlags_.data(); }
    uint32_t* StraightRefs() { return straightRefs_.data(); }

private:
    NavMeshData();

    NavMeshBuildSettings settings_;
    Bounds bounds_;
    int32_t tilesX_ = 0, tilesZ_ = 0;
    std::unique_ptr<TileCacheAllocator> alloc_;
    std::unique_ptr<TileCacheCompressor> compressor_;
    std::unique_ptr<TileCacheMeshProcess> meshProcess_;
    dtTileCache* tileCache_ = nullptr;
    dtNavMesh* navMesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    bool upToDate_ = true;
    std::vector<uint32_t> pathPolys_;
    std::vector<float> straightPoints_;
    std::vector<uint8_t> straightFlags_;
    std::vector<uint32_t> straightRefs_;
};

}  // namespace engine
