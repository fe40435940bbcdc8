#pragma once
// Queries on the current navigation mesh, and the table of named areas and their
// costs. Areas 0..15 can appear in masks (bit n is area n). The mesh, names and
// costs are reset when the engine's navigation module goes away.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/navigation/NavMeshHit.h"
#include "engine/navigation/NavMeshPath.h"

class dtQueryFilter;

namespace engine {

class NavMeshData;

// The current mesh as triangles (for drawing and tools).
struct NavMeshTriangulation {
    std::vector<Vector3> vertices;
    std::vector<int32_t> indices;
    std::vector<int32_t> areas;  // one per triangle
};

class NavMesh {
public:
    static constexpr int32_t AllAreas = -1;
    static constexpr int32_t kMaxAreas = 16;
    static constexpr int32_t kWalkable = 0;
    static constexpr int32_t kNotWalkable = 1;
    static constexpr int32_t kJump = 2;
    static constexpr int32_t kWater = 3;

    // Area index by name, -1 (with a warning) for a name not in the table.
    static int32_t GetAreaFromName(std::string_view name);
    // Empty for an unnamed or out-of-range index.
    static std::string GetAreaName(int32_t area);
    // Names a free area 4..15; false (logged) for a built-in or out-of-range index.
    static bool SetAreaName(int32_t area, std::string_view name);
    // Traversal cost per metre; default 1, "Jump" 2.
    static float GetAreaCost(int32_t area);
    // Costs below 1 are raised to 1 (a cheaper area would break path search).
    static void SetAreaCost(int32_t area, float cost);
    // Default names and costs.
    static void ResetAreas();

    // Nearest point on the mesh within maxDistance of source.
    static bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int32_t areaMask);
    // True when a complete or partial path was found; the path says which.
    static bool CalculatePath(const Vector3& from, const Vector3& to, int32_t areaMask, NavMeshPath& path);
    // Walks the surface from `from` towards `to`; true when an edge of the mesh (or
    // of the allowed areas) stops it, with hit at the stop. False when it gets there.
    // A start off the mesh counts as stopped at once.
    static bool Raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit, int32_t areaMask);
    // Nearest boundary edge of the mesh around `from`.
    static bool FindClosestEdge(const Vector3& from, NavMeshHit& hit, int32_t areaMask);
    static NavMeshTriangulation CalculateTriangulation();

    // How far from the mesh the start and end of a path, ray or edge query may lie
    // (half extents of a box); default (1, 2, 1).
    static Vector3 QueryExtents();
    static void SetQueryExtents(const Vector3& halfExtents);

    // The mesh the queries and agents use; replacing it drops every agent's path.
    static void SetNavMeshData(std::shared_ptr<NavMeshData> data);
    static const std::shared_ptr<NavMeshData>& GetNavMeshData();
    static void RemoveAllNavMeshData() { SetNavMeshData(nullptr); }

    // A Detour filter for an area mask with the current costs.
    static void FillFilter(dtQueryFilter& filter, int32_t areaMask);
    // Bumped on every cost change, so holders of filters know to refresh them.
    static uint32_t CostsVersion();
};

}  // namespace engine
