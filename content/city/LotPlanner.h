#pragma once
// Cuts a block's interior into building lots by repeated splits across the longer side.
#include <vector>

#include "content/city/CityLayout.h"
#include "engine/math/Random.h"

namespace Content {

class LotPlanner {
public:
    static constexpr float kMaxLotSide = 46.0f;
    static constexpr float kMinLotSide = 17.0f;

    // Lots tile the interior exactly; onStreet marks those touching its edge.
    static std::vector<Lot> Subdivide(const GroundRect& interior, int32_t block, engine::RandomStream& rng);
    // The side of a lot that faces the street (its outward direction); the widest such
    // side when several do. North when the lot touches none.
    static Arm StreetSide(const GroundRect& lot, const GroundRect& interior);
};

}  // namespace Content
