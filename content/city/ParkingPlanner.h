#pragma once
// Picks the city's parking points: one at the kerb beside "PlayerStart", kerbside spots along
// the streets between the crossings (clear of hydrants, lamps, bins and marked points), and
// spots in the painted bays of the parking lots.
#include "content/city/CityLayout.h"
#include "engine/math/Random.h"

namespace Content {

class ParkingPlanner {
public:
    // A parked car's footprint, with room to open its doors.
    static constexpr float kCarLength = 4.2f;
    static constexpr float kCarWidth = 1.8f;
    // Car middle to the kerb face.
    static constexpr float kKerbGap = kCarWidth * 0.5f + 0.3f;
    // Kerbside spots, one car length and a gap apart.
    static constexpr float kKerbPitch = 6.5f;
    // No parking this close to a hydrant (bumper to hydrant), nor a door against a lamp or bin.
    static constexpr float kHydrantClearance = 3.0f;
    static constexpr float kFurnitureClearance = 1.2f;
    // Street ends kept free: the junction box, its crossing and room to turn in.
    static constexpr float kJunctionClearance = 17.0f;
    // Painted bays of a parking lot (as the street mesher draws them).
    static constexpr float kBayWidth = 2.6f;
    static constexpr float kBayDepth = 5.0f;
    static constexpr float kBayInset = 0.5f;
    static constexpr float kBayEnd = 1.0f;

    // Appends to layout.parking; needs the network, lots, props and points.
    static void Place(CityLayout& layout, engine::RandomStream& rng);
    // The kerbside spot at the street nearest a point, level with it: on the point's side of the
    // street, facing that side's traffic. False when no street passes within the sidewalk's reach.
    static bool KerbsideBeside(const CityLayout& layout, const engine::Vector3& point, ParkingPoint& out);
    // Every painted bay of a lot, nose towards the lot's edge; none for a lot too small for them.
    static std::vector<ParkingPoint> LotBays(const GroundRect& lot, float groundY);
};

}  // namespace Content
