/*
 * Checks that layer names and numbers map one to one, that masks and collision rules follow from
 * those numbers, and that the expected tags are known. The first test walks the whole table
 * through both lookups and then pins the numbers that other code relies on. The second builds
 * masks from layer numbers and asks the collision matrix about chosen pairs. The tests keep no
 * state between them and can run in any order.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/core/GameLayers.h"

namespace {

using Game::GameLayers;
using Game::GameTags;

TEST(GameLayers, OneNameOneNumberWithTheFixedNumbersInPlace) {
    std::set<int32_t> numbers;
    std::set<std::string_view> names;
    for (const Game::LayerEntry& e : GameLayers::Table()) {
        // A mask is a 32-bit integer with one bit for each layer, so 31 is the highest number that
        // fits.
        EXPECT_TRUE(e.number >= 0 && e.number < 32) << e.name;
        // insert reports false in second when the value is already there, which exposes a number
        // used twice; the next line does the same for names.
        EXPECT_TRUE(numbers.insert(e.number).second) << e.number;
        EXPECT_TRUE(names.insert(e.name).second) << e.name;
        EXPECT_EQ(GameLayers::NameToLayer(e.name), e.number);
        EXPECT_EQ(GameLayers::LayerToName(e.number), e.name);
    }
    // Numbers game code uses as they stand.
    const std::pair<const char*, int32_t> fixed[] = {
        {"Default", 0}, {"Terrain", 8}, {"SmallDynamic", 12}, {"BigDynamic", 13}, {"MiniMap", 21}};
    for (auto [name, number] : fixed) EXPECT_EQ(GameLayers::NameToLayer(name), number) << name;
    // Every layer the game resolves by name.
    for (const char* name : {"Character", "Vehicle", "Item", "SimpleStaticObject", "ComplexStaticObject", "Walls",
                             "Floor", "Water", "FlyingObstacles", "CollisionSensor", "TrafficPseudoObstacles",
                             "AmbiantSound", "Can'tAttack"})
        EXPECT_GE(GameLayers::NameToLayer(name), 0) << name;
    // An unknown name gives -1. A number without a name gives an empty string, whether it is in
    // range like 31 or outside it like -4.
    EXPECT_EQ(GameLayers::NameToLayer("Ambient"), -1);
    EXPECT_EQ(GameLayers::LayerToName(31), "");
    EXPECT_EQ(GameLayers::LayerToName(-4), "");
}

TEST(GameLayers, MasksAndTheCollisionMatrix) {
    // Terrain is 8 and Water is 18, so the mask is 256 + 262144 = 262400.
    EXPECT_EQ(GameLayers::Mask({GameLayers::Terrain, GameLayers::Water}), (1 << 8) | (1 << 18));
    // Numbers outside 0 to 31 add nothing. Shifting a 32-bit value by 40 or by -1 would be
    // undefined behaviour, so they have to be left out before the shift.
    EXPECT_EQ(GameLayers::Mask({40, -1}), 0);
    // Bit 31 is the sign bit, so this valid mask is a negative int32_t; a mask must be tested
    // against zero with != and not with >.
    EXPECT_EQ(GameLayers::Mask({31}), int32_t(0x80000000u));
    struct Case {
        int32_t a, b;
        bool collides;
    };
    const Case cases[] = {
        {GameLayers::Character, GameLayers::Terrain, true},
        {GameLayers::BigDynamic, GameLayers::ComplexStaticObject, true},
        {GameLayers::MiniMap, GameLayers::Character, false},
        {GameLayers::Default, GameLayers::MiniMap, false},
        {GameLayers::MiniMap, GameLayers::MiniMap, false},
        {GameLayers::TrafficPseudoObstacles, GameLayers::BigDynamic, false},
        {GameLayers::Character, GameLayers::TrafficPseudoObstacles, false},
        {GameLayers::TrafficPseudoObstacles, GameLayers::CollisionSensor, true},
    };
    for (const Case& c : cases) {
        // Each pair is asked in both orders, because the matrix has to be symmetric.
        EXPECT_EQ(GameLayers::Collides(c.a, c.b), c.collides) << c.a << " " << c.b;
        EXPECT_EQ(GameLayers::Collides(c.b, c.a), c.collides) << c.b << " " << c.a;
    }
}

TEST(GameTags, TheTagsGameCodeComparesAgainst) {
    for (std::string_view t : {"Untagged", "MainCamera", "Player", "Racer", "PlayerRacer", "Robot", "Boss",
                               "CameraTransparent", "Untweakable"})
        EXPECT_TRUE(GameTags::IsKnown(t)) << t;
    // Tags are matched with regard to case: "Player" is known and "player" is not.
    EXPECT_FALSE(GameTags::IsKnown("player"));
}

}  // namespace
