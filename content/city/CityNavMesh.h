#pragma once
// The city's navigation mesh: walkable sources gathered straight from the layout
// (streets as "Road", sidewalks, crossings, lots and the park as "Walkable", the bay as
// "Water", buildings and walls cut out), baked once per city and kept in a cache file.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "content/city/CityLayout.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshBuildSource.h"
#include "engine/navigation/NavMeshCache.h"

namespace engine {
class NavMeshData;
}

namespace Content {

class CityNavMesh {
public:
    // Bumped whenever the sources or settings change for the same layout.
    static constexpr uint32_t kVersion = 1;
    // Carriageways, so that pedestrians can keep to sidewalks and crossings.
    static constexpr int32_t kRoadArea = 4;
    static constexpr const char* kRoadAreaName = "Road";
    // Only the first metres of a building matter to walkers.
    static constexpr float kObstacleHeight = 6.0f;

    static engine::NavMeshBuildSettings Settings(const CityLayout& layout);
    static std::vector<engine::NavMeshBuildSource> Sources(const CityLayout& layout);
    static engine::NavMeshCacheKey Key(const CityLayout& layout, const std::vector<engine::NavMeshBuildSource>& sources,
                                       const engine::NavMeshBuildSettings& settings);
    // <persistent folder>/NavMesh/City_<seed>.navmesh (cities of other sizes get their own files).
    static std::filesystem::path CachePath(const CityLayout& layout);

    // The stored bake when it fits this city, else a fresh one (stored for next time); null
    // with a logged error when nothing could be baked.
    static std::shared_ptr<engine::NavMeshData> LoadOrBake(const CityLayout& layout, const std::filesystem::path& cacheFile,
                                                           engine::NavMeshCacheResult* result = nullptr);
    // Makes the mesh the current one and names the road area.
    static void Install(std::shared_ptr<engine::NavMeshData> data);
};

}  // namespace Content
