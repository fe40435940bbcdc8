#pragma once
// A place to stand in the city and look down a street lined with buildings on both sides:
// the start of the straight road stretch whose two sides are most closely built up, on its
// centre line at eye height, looking along it. Found from the layout alone, so it holds
// for every seed.
#include "content/city/CityLayout.h"
#include "engine/math/Vector3.h"

namespace Content {

struct StreetView {
    engine::Vector3 eye;
    engine::Vector3 lookAt;
    // Share of the stretch ahead lined with buildings, on its more open side (0..1).
    float buildingCover = 0;
};

class StreetViewpoint {
public:
    static constexpr float kEyeHeight = 1.8f;
    // How far ahead of the eye the sides are judged.
    static constexpr float kJudgedLength = 70.0f;
    // A building counts as lining the street when its front is this close to the kerb-side
    // edge of the block.
    static constexpr float kMaxSetback = 12.0f;

    // A layout without streets logs an error and gives a view over its land from the south.
    static StreetView Pick(const CityLayout& layout);
    // Share of the stretch of `length` metres from `from` along the unit axis `dir` (x or z)
    // whose side (+1 left, -1 right of the walking direction) is lined with buildings.
    static float SideCover(const CityLayout& layout, const engine::Vector3& from, const engine::Vector3& dir,
                           float length, int side);
};

}  // namespace Content
