#pragma once
// The materials of the city's ground meshes: every street, sidewalk, lot, park and port
// mesh uses this one submesh order, so all of them share one material list.
#include <cstdint>

namespace Content {

enum GroundSurface : int32_t {
    Asphalt,
    LineWhite,
    LineYellow,
    Sidewalk,
    Kerb,
    Paving,
    Plaza,
    Grass,
    Path,
    Concrete,
    Planks,
    Water,
    kGroundSurfaceCount,
};

}  // namespace Content
