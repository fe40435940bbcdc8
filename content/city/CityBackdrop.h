#pragma once
// A corner of the city as a backdrop for the front-end scenes: the streets and buildings
// around one junction of a small city, without props, subway or navigation.
#include <memory>

#include "content/city/CityLayout.h"
#include "engine/math/Vector3.h"

namespace Content {

class CityBackdrop {
public:
    // The layout cut down to what lies within `radius` of the city's player start.
    static std::shared_ptr<CityLayout> Layout(uint32_t seed, float radius = 140.0f);
    // Builds it under a root "Backdrop" and returns the point it was centred on.
    static engine::Vector3 Build(uint32_t seed);
};

}  // namespace Content
