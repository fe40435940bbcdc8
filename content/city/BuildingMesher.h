#pragma once
// The look and the solids of one building: storeys of window bays over a ground floor of
// shops, lobby glass or garage doors, a flat roof behind a parapet with machinery, water
// tanks or a helipad, and the landmark signs. Geometry is relative to an origin.
#include <vector>

#include "content/city/CityLayout.h"
#include "content/city/MeshBuilder.h"
#include "content/city/SolidBox.h"

namespace Content {

class BuildingMesher {
public:
    enum Submesh : int32_t { Facade, GroundStreet, GroundPlain, Roof, Trim, Machinery, Accent, Helipad, kSubmeshCount };

    static MeshBuilder Build(const Building& building, const CityLayout& layout, const engine::Vector3& origin);
    // World-space solids: each mass, its parapet, and the structures on the roof.
    static std::vector<SolidBox> Solids(const Building& building);
    // The structures on the roof alone (part of Solids).
    static std::vector<SolidBox> RooftopBoxes(const Building& building);
    // Window bay width of a facade style, metres.
    static float BayWidth(FacadeStyle style);
};

}  // namespace Content
