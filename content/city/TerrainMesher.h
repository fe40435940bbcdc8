#pragma once
// Shaped ground: the park's hill as a height grid and the wedges of the ramps and the
// slipway. The same triangles serve the mesh, the collider and the navigation bake.
#include "content/city/CityLayout.h"
#include "content/city/GroundSurface.h"
#include "content/city/MeshBuilder.h"

namespace Content {

class TerrainMesher {
public:
    static constexpr float kHillCell = 2.0f;

    // Grass over the hill's square; outside its radius the grid dips just under the lawn.
    static MeshBuilder Hill(const Hill& hill, const engine::Vector3& origin);
    // A closed wedge (no underside).
    static MeshBuilder Ramp(const Ramp& ramp, const engine::Vector3& origin);
};

}  // namespace Content
