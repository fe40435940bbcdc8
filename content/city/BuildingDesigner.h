#pragma once
// Decides one building for a lot: its masses (box, podium and tower, or an L), storeys,
// facade style, roof and ground floor.
#include <optional>
#include <string>

#include "content/city/CityLayout.h"
#include "engine/math/Random.h"

namespace Content {

struct BuildingBrief {
    Lot lot;
    int32_t lotIndex = -1;
    GroundRect blockInterior;
    float centrality = 0;   // 1 downtown, 0 at the edge of the city
    bool lowRise = false;   // by the port
    std::string name;
};

class BuildingDesigner {
public:
    // Nothing when the lot is too small to hold a building.
    static std::optional<Building> Design(const BuildingBrief& brief, engine::RandomStream& rng);
    static float StoreyHeight(FacadeStyle style);
};

}  // namespace Content
