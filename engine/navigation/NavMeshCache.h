#pragma once
// Stores a bake in a file so that a city is baked once per seed. A file is reused
// only when its key matches (seed, the caller's version, and the hash of the input
// geometry and settings); a missing, corrupt, truncated or mismatched file is
// reported and the mesh is baked again. Files are written atomically.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshBuildSource.h"

namespace engine {

class NavMeshData;

struct NavMeshCacheKey {
    uint64_t seed = 0;
    uint32_t version = 0;
    // NavMeshBuilder::ComputeHash of the sources, or a hash of whatever generates
    // them when that is cheaper to know than the geometry itself.
    uint64_t geometryHash = 0;
    bool operator==(const NavMeshCacheKey&) const = default;
};

enum class NavMeshCacheResult { Loaded, Missing, KeyMismatch, Corrupt };

class NavMeshCache {
public:
    static constexpr uint32_t kFormatVersion = 1;

    static bool SaveToFile(const NavMeshData& data, const std::filesystem::path& path, const NavMeshCacheKey& key);
    // nullptr unless the file holds a sound bake for expectedKey; a corrupt or
    // mismatched file logs a warning, a missing one does not.
    static std::shared_ptr<NavMeshData> LoadFromFile(const std::filesystem::path& path,
                                                     const NavMeshCacheKey& expectedKey,
                                                     NavMeshCacheResult* result = nullptr);
    // The stored bake when it fits, otherwise a fresh bake of collect()'s sources,
    // saved for next time. collect runs only when a bake is needed.
    static std::shared_ptr<NavMeshData> LoadOrBuild(const std::filesystem::path& path, const NavMeshCacheKey& key,
                                                    const std::function<std::vector<NavMeshBuildSource>()>& collect,
                                                    const NavMeshBuildSettings& settings,
                                                    NavMeshCacheResult* result = nullptr);

    static std::vector<uint8_t> Serialize(const NavMeshData& data, const NavMeshCacheKey& key);
    static std::shared_ptr<NavMeshData> Deserialize(const std::vector<uint8_t>& bytes,
                                                    const NavMeshCacheKey& expectedKey,
                                                    NavMeshCacheResult* result = nullptr);

    // <persistent folder>/NavMesh/<name>.navmesh
    static std::filesystem::path DefaultPath(std::string_view name);
};

}  // namespace engine
