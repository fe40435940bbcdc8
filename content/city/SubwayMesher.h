#pragma once
// A subway entrance: stairs down from the street to a landing with the station door,
// walls round the pit, railings at street level and the sign post. Built in the
// entrance's own frame (origin at the top of the stairs, +z down the stairs).
#include <vector>

#include "content/city/CityLayout.h"
#include "content/city/MeshBuilder.h"
#include "content/city/SolidBox.h"

namespace Content {

class SubwayMesher {
public:
    enum Submesh : int32_t { Concrete, Dark, Metal, Sign, kSubmeshCount };
    static constexpr int32_t kSteps = 14;

    static MeshBuilder Build(const SubwayEntrance& entrance);
    // The walkable slope over the steps, as triangles in the entrance's frame.
    static MeshBuilder StairSlope(const SubwayEntrance& entrance);
    // Boxes in the entrance's frame: the landing floor, and the walls and railings.
    static SolidBox LandingFloor();
    static std::vector<SolidBox> Walls();
    // The top of the stairs, looking down them, as a world matrix.
    static engine::Matrix4x4 Frame(const SubwayEntrance& entrance);
    // A box of the entrance's frame as a world box (the frame turns in right angles).
    static SolidBox ToWorld(const SubwayEntrance& entrance, const SolidBox& local);
};

}  // namespace Content
