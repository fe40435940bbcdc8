#pragma once
// The game's one table of physics layers (names and numbers), the layer pairs that never
// collide, and the tags that game code compares against. Scene content takes every layer
// and tag from here; code that resolves a layer by name gets the same number.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace Game {

struct LayerEntry {
    int32_t number;
    std::string_view name;
};

struct LayerPair {
    int32_t a;
    int32_t b;
};

class GameLayers {
public:
    static constexpr int32_t Default = 0;
    // Ground you stand and drive on: streets, sidewalks, lots, the park hill, the quay.
    // Fixed at 8: the building guard lands the player on layer 8.
    static constexpr int32_t Terrain = 8;
    static constexpr int32_t Character = 9;
    static constexpr int32_t Vehicle = 10;
    static constexpr int32_t Item = 11;
    // Small movable things; fixed at 12, the layer ragdoll parts are put on.
    static constexpr int32_t SmallDynamic = 12;
    // Large movable bodies (vehicle bodies); fixed at 13, which the player's ragdoll takes
    // no collision damage from (a car hit already deals its own damage).
    static constexpr int32_t BigDynamic = 13;
    static constexpr int32_t SimpleStaticObject = 14;
    // Buildings: walls to climb, roofs to land on.
    static constexpr int32_t ComplexStaticObject = 15;
    static constexpr int32_t Walls = 16;
    // Floors below street level (subway stairwells).
    static constexpr int32_t Floor = 17;
    static constexpr int32_t Water = 18;
    static constexpr int32_t FlyingObstacles = 19;
    static constexpr int32_t CollisionSensor = 20;
    static constexpr int32_t MiniMap = 21;
    static constexpr int32_t TrafficPseudoObstacles = 22;
    static constexpr int32_t AmbiantSound = 23;
    // Projectiles fly through what lies on it.
    static constexpr int32_t CantAttack = 24;

    // Every named layer, in number order.
    static std::span<const LayerEntry> Table();
    // Layer pairs whose colliders pass through each other.
    static std::span<const LayerPair> IgnoredPairs();

    // -1 for a name not in the table.
    static int32_t NameToLayer(std::string_view name);
    // Empty for a number without a name (or outside 0..31).
    static std::string_view LayerToName(int32_t layer);
    // Bit mask of the given layers; numbers outside 0..31 are left out.
    static int32_t Mask(std::initializer_list<int32_t> layers);
    // Whether colliders of the two layers collide under IgnoredPairs().
    static bool Collides(int32_t a, int32_t b);

    // Names the engine's layers after the table (other layers lose their names) and, when a
    // physics world is running, sets its collision matrix. Scene builders call it.
    static void Apply();
};

// Tags the game compares object tags against.
struct GameTags {
    static constexpr std::string_view Untagged = "Untagged";
    static constexpr std::string_view MainCamera = "MainCamera";
    static constexpr std::string_view Player = "Player";
    static constexpr std::string_view Racer = "Racer";
    static constexpr std::string_view PlayerRacer = "PlayerRacer";
    static constexpr std::string_view Robot = "Robot";
    static constexpr std::string_view Boss = "Boss";
    // Thin scenery the camera looks through (fades) instead of being pushed in front of.
    static constexpr std::string_view CameraTransparent = "CameraTransparent";
    static constexpr std::string_view Untweakable = "Untweakable";

    static std::span<const std::string_view> All();
    static bool IsKnown(std::string_view tag);
};

}  // namespace Game
