#pragma once
// Bakes triangle soups into a tiled navigation mesh, and gathers the soups from the
// facilities that own scene geometry (static colliders register a provider).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshBuildSource.h"

namespace engine {

class NavMeshData;

// What a provider is asked for.
struct NavMeshCollectSettings {
    int32_t layerMask = -1;        // objects on these layers
    int32_t defaultArea = 0;       // area for geometry that carries none of its own
    std::optional<Bounds> bounds;  // only geometry touching this volume
};

using NavMeshSourceProvider = std::function<void(const NavMeshCollectSettings&, std::vector<NavMeshBuildSource>&)>;

class NavMeshBuilder {
public:
    // nullptr (with a logged error) when there is nothing walkable to bake.
    static std::shared_ptr<NavMeshData> Build(const std::vector<NavMeshBuildSource>& sources,
                                              const NavMeshBuildSettings& settings = {});

    // Hash of the geometry, areas and settings: the part of a cache key that says
    // whether a stored bake still fits its input.
    static uint64_t ComputeHash(const std::vector<NavMeshBuildSource>& sources, const NavMeshBuildSettings& settings);

    // Providers stay registered until removed; tokens are never reused.
    static int32_t AddSourceProvider(NavMeshSourceProvider provider);
    static void RemoveSourceProvider(int32_t token);
    // Asks every provider, then drops malformed sources and those outside the bounds.
    static std::vector<NavMeshBuildSource> CollectSources(const NavMeshCollectSettings& settings = {});
    // The same with one provider.
    static std::vector<NavMeshBuildSource> CollectSources(const NavMeshSourceProvider& provider,
                                                          const NavMeshCollectSettings& settings = {});
    // False (logged) for out-of-range indices, non-finite vertices or a bad area.
    static bool Validate(const NavMeshBuildSource& source);
};

}  // namespace engine
