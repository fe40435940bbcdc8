#pragma once
// Navigation bake input from the physics scene: the walkable static colliders, i.e.
// enabled non-trigger colliders on active objects with no rigid body up the parents or
// a kinematic one. Boxes and meshes are taken as they are; spheres and capsules as the
// boxes around them.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/navigation/NavMeshBuilder.h"

namespace engine {

class Collider;

// Area for the geometry on a layer; a negative value means the default area.
using NavAreaForLayer = std::function<int32_t(int32_t layer)>;

class ColliderSources {
public:
    // Appends one source per collider on the mask's layers.
    static void Collect(const NavMeshCollectSettings& settings, const NavAreaForLayer& areaForLayer,
                        std::vector<NavMeshBuildSource>& out);
    // The layer table below as the area rule.
    static void Collect(const NavMeshCollectSettings& settings, std::vector<NavMeshBuildSource>& out);
    // A provider for NavMeshBuilder::AddSourceProvider that reads the layer table.
    static NavMeshSourceProvider Provider();

    // Whether a collider counts as walkable static geometry.
    static bool IsStaticGeometry(const Collider& c);

    // Process-wide layer to area table; -1 clears a layer.
    static void SetLayerArea(int32_t layer, int32_t area);
    static int32_t LayerArea(int32_t layer);
    static void ResetLayerAreas();
};

// Sources of the static colliders on layerMask, areas by layer.
std::vector<NavMeshBuildSource> CollectColliderSources(int32_t layerMask = -1, const NavAreaForLayer& areaForLayer = {});

}  // namespace engine
