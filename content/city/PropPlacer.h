#pragma once
// Places the small scenery of a laid-out city: street lamps, trees, benches, bins and
// hydrants along the sidewalks, park furniture, and bollards, containers and cranes on
// the quay.
#include "content/city/CityLayout.h"
#include "engine/math/Random.h"

namespace Content {

class PropPlacer {
public:
    // Appends to layout.props; needs the network, lots, buildings and platforms.
    static void Place(CityLayout& layout, engine::RandomStream& rng);
};

}  // namespace Content
