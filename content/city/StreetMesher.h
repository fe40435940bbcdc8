#pragma once
// Meshes of the city's ground: carriageways with lane lines, stop lines and zebra
// crossings; blocks with kerbs, sidewalks and their lots (paving, lawns, parking bays,
// plazas); the park's lawn and paths; the border verge and wall; the quay and piers.
// Submeshes follow GroundSurface. Geometry is relative to an origin.
#include "content/city/CityLayout.h"
#include "content/city/GroundSurface.h"
#include "content/city/MeshBuilder.h"
#include "content/city/SolidBox.h"

namespace Content {

class StreetMesher {
public:
    static constexpr float kLineWidth = 0.15f;
    static constexpr float kMarkingLift = 0.012f;

    static MeshBuilder RoadPiece(const RoadPiece& piece, const CityLayout& layout, const engine::Vector3& origin);
    static MeshBuilder Block(int32_t block, const CityLayout& layout, const engine::Vector3& origin);
    static MeshBuilder Border(const GroundPlatform& platform, const CityLayout& layout, const engine::Vector3& origin);
    static MeshBuilder Quay(const GroundPlatform& platform, const engine::Vector3& origin);
    static MeshBuilder Pier(const GroundPlatform& platform, const engine::Vector3& origin);
    // The bay's surface and the land beyond the city out to the horizon.
    static MeshBuilder Surroundings(const CityLayout& layout, const engine::Vector3& origin);

    // Solid walls that go with the ground meshes: the border's boundary wall, and the quay
    // face where a platform meets the bay.
    static std::vector<SolidBox> WallSolids(const GroundPlatform& platform, const CityLayout& layout);
    static constexpr float kWallThickness = 0.5f;
};

}  // namespace Content
