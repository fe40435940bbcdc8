#pragma once
// The demo city as data: where every road, block, building, platform, water volume,
// prop and named point lies. Made by CityGenerator from a seed; turned into scene objects
// by the city builder. Nothing here touches the engine's scene.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/city/GroundRect.h"
#include "content/city/RoadGrid.h"
#include "content/city/RoadNetwork.h"
#include "engine/math/Vector3.h"

namespace Content {

enum class BlockKind : uint8_t { Buildings, Park };

enum class LotUse : uint8_t { Building, Courtyard, Parking, Plaza, PoliceStation, Hospital, Garage };

enum class FacadeStyle : uint8_t { Brick, Concrete, Glass, Plaster };
inline constexpr int32_t kFacadeStyleCount = 4;

enum class RoofKind : uint8_t { Flat, Machinery, WaterTank, Helipad };

enum class GroundFloorKind : uint8_t { Shops, Lobby, Plain, GarageDoors };

struct CityBlock {
    int32_t ix = 0, iz = 0;   // grid cell of the block's south-west corner
    int32_t cellsX = 1, cellsZ = 1;
    BlockKind kind = BlockKind::Buildings;
    GroundRect platform;      // raised area: sidewalks and interior
    GroundRect interior;      // inside the sidewalks
};

struct Lot {
    int32_t block = -1;
    GroundRect rect;
    LotUse use = LotUse::Building;
    bool onStreet = false;    // touches the block's sidewalk
};

// One box of a building; the first mass stands on the ground, later ones may stand on it.
struct BuildingMass {
    GroundRect footprint;
    float baseY = 0;
    float topY = 0;
};

struct Building {
    std::string name;
    int32_t lot = -1;
    LotUse use = LotUse::Building;
    std::vector<BuildingMass> masses;
    FacadeStyle style = FacadeStyle::Concrete;
    int32_t palette = 0;      // wall colour variant
    RoofKind roof = RoofKind::Flat;
    GroundFloorKind groundFloor = GroundFloorKind::Plain;
    float storeyHeight = 3.3f;
    int32_t storeys = 1;
    // Door on the street side, at ground level, facing out (degrees about y, 0 = north).
    engine::Vector3 entrance;
    float entranceYaw = 0;

    float Height() const;
};

enum class PlatformKind : uint8_t { Block, Border, Quay, Pier, Seabed };

// A solid slab whose top is walked or driven on. Holes are cut out of it whole.
struct GroundPlatform {
    PlatformKind kind = PlatformKind::Block;
    GroundRect rect;
    float topY = 0;
    float bottomY = -1;
    std::vector<GroundRect> holes;
};

// A carriageway slab: a segment between junction boxes, or a junction box.
struct RoadPiece {
    GroundRect rect;
    bool junction = false;
    bool alongX = true;       // direction of travel for a segment piece
    int32_t index = -1;       // segment or junction index in the network
};

struct SubwayEntrance {
    std::string name;
    GroundRect hole;              // opening in the street-level platform
    engine::Vector3 top;          // top of the stairs, the station's origin
    float yaw = 0;                // direction one walks down the stairs
    engine::Vector3 bottom;       // landing at the foot of the stairs
    engine::Vector3 enterPoint;   // where a rider comes back up
    float enterYaw = 0;
    GroundRect clearArea;         // kept free of vehicles on arrival
};

// Water surface at `surfaceY` over a floor at `bottomY`.
struct WaterVolume {
    std::string name;
    GroundRect area;
    float surfaceY = 0;
    float bottomY = 0;
};

// A wedge rising along its yaw from the foot's height by `height` over `length`.
struct Ramp {
    engine::Vector3 foot;     // middle of the low edge
    float yaw = 0;
    float width = 0;
    float length = 0;
    float height = 0;
    bool slipway = false;     // runs down into the water
    // Height of the top face at a point, or nothing outside the ramp.
    bool HeightAt(float x, float z, float& height) const;
};

// A smooth mound: height(r) = height * cos^2(pi r / 2 radius) inside the radius.
struct Hill {
    engine::Vector3 center;   // at the base
    float radius = 0;
    float height = 0;
    float HeightAt(float x, float z) const;
};

enum class PropKind : uint8_t {
    StreetLamp,
    Bench,
    Bin,
    Hydrant,
    Tree,
    Bollard,
    Container,
    Crane,
    ParkLamp,
    LowWall,
};
inline constexpr int32_t kPropKindCount = 10;
const char* PropKindName(PropKind kind);

struct CityProp {
    PropKind kind = PropKind::Bench;
    engine::Vector3 position;
    float yaw = 0;
    int32_t variant = 0;      // colour or size variant
};

// A named place game systems look up (respawn points, spawn points).
struct CityPoint {
    std::string name;
    engine::Vector3 position;
    float yaw = 0;
};

// Where a car may be parked: at the kerb of a street, facing the way its traffic goes, or
// in a bay of a parking lot. The position is on the ground under the car's middle.
enum class ParkingKind : uint8_t { Kerbside, Lot };

struct ParkingPoint {
    engine::Vector3 position;
    float yaw = 0;            // degrees about y, 0 = north
    ParkingKind kind = ParkingKind::Kerbside;
};

struct CityLayout {
    uint32_t seed = 0;
    float size = 0;
    GroundRect land;          // everything above water
    GroundRect world;         // land and bay
    float waterEdgeZ = 0;     // the quay's face
    RoadGrid grid;            // grid.z[0] is the shore road along the quay

    std::vector<CityBlock> blocks;
    std::vector<Lot> lots;
    std::vector<Building> buildings;
    std::vector<GroundPlatform> platforms;
    std::vector<RoadPiece> roadPieces;
    std::vector<SubwayEntrance> subways;
    std::vector<WaterVolume> water;
    std::vector<Ramp> ramps;
    Hill hill;
    int32_t parkBlock = -1;
    std::vector<CityProp> props;
    std::vector<CityPoint> points;
    // The first is the one beside "PlayerStart" (when the city has that point).
    std::vector<ParkingPoint> parking;
    // Invisible walls around the bay, so nothing drives or swims out of the world.
    std::vector<GroundRect> boundaryWalls;
    RoadNetwork network;

    const CityPoint* FindPoint(std::string_view name) const;
    // Height of the walkable ground at a point (street, sidewalk, hill or water surface),
    // ignoring buildings and props.
    float GroundHeightAt(float x, float z) const;
};

}  // namespace Content
