#include <cmath>

#include <gtest/gtest.h>

#include "content/city/CityGenerator.h"
#include "content/city/StreetViewpoint.h"
#include "engine/platform/Log.h"
#include "tests/content/city/CityLayoutCache.h"

using Content::CityLayout;
using Content::StreetViewpoint;
using engine::Vector3;

namespace {

// Walks out sideways from the eye's line at stations ahead and reports the share of
// stations where a building stands within `reach` metres on that side.
float SeenBuildings(const CityLayout& city, const Vector3& eye, const Vector3& dir, int side, float reach) {
    const Vector3 left(-dir.z * float(side), 0, dir.x * float(side));
    int seen = 0, stations = 0;
    for (float s = 4; s <= 60; s += 4, ++stations) {
        bool hit = false;
        for (float d = 1; d <= reach && !hit; d += 1) {
            const Vector3 p = eye + dir * s + left * d;
            for (const Content::Building& b : city.buildings)
                if (!b.masses.empty() && b.masses.front().footprint.Contains(p.x, p.z)) {
                    hit = true;
                    break;
                }
        }
        seen += hit;
    }
    return float(seen) / float(stations);
}

}  // namespace

TEST(StreetViewpoint, StandsInAStreetLinedWithBuildingsForEverySeedAndSize) {
    struct Case {
        uint32_t seed;
        bool small;
    };
    const Case cases[] = {{Content::CitySeed::kDefault, false}, {Content::CitySeed::kDefault, true},
                          {1, false}, {4242, false}, {99, true}, {123456789, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << (c.small ? " small" : " full"));
        const CityLayout city = Content::CityGenerator::Generate(
            c.small ? Content::CityGenerationSettings::Small(c.seed) : Content::CityGenerationSettings::Full(c.seed));
        const Content::StreetView v = StreetViewpoint::Pick(city);

        // On a carriageway between two junctions, not in a crossing.
        const Content::RoadPiece* piece = nullptr;
        for (const Content::RoadPiece& r : city.roadPieces)
            if (r.rect.Contains(v.eye.x, v.eye.z)) piece = &r;
        ASSERT_NE(piece, nullptr);
        EXPECT_FALSE(piece->junction);
        EXPECT_NEAR(v.eye.y - city.GroundHeightAt(v.eye.x, v.eye.z), StreetViewpoint::kEyeHeight, 1e-4f);

        // Looking level, straight along the road.
        const Vector3 dir = (v.lookAt - v.eye).Normalized();
        EXPECT_NEAR(dir.y, 0, 1e-5f);
        EXPECT_NEAR(std::fabs(piece->alongX ? dir.x : dir.z), 1, 1e-5f);
        // Looking along the road into the city, not at its edge.
        EXPECT_TRUE(city.land.Contains(v.eye.x + dir.x * 60, v.eye.z + dir.z * 60));

        EXPECT_GT(v.buildingCover, 0.6f);
        EXPECT_GT(SeenBuildings(city, v.eye, dir, 1, 30), 0.6f);
        EXPECT_GT(SeenBuildings(city, v.eye, dir, -1, 30), 0.6f);
    }
}

TEST(StreetViewpoint, ACityWithoutStreetsGivesAViewOverItsLand) {
    CityLayout empty;
    empty.land = {-100, -50, 100, 150};
    engine::LogCapture log;
    const Content::StreetView v = StreetViewpoint::Pick(empty);
    EXPECT_EQ(log.Count(engine::LogType::Error, "no streets"), 1);
    EXPECT_GT(v.eye.y, 10.0f);
    EXPECT_LT(v.eye.z, empty.land.minZ);
    // The land's centre is ahead and below.
    const Vector3 dir = (v.lookAt - v.eye).Normalized();
    EXPECT_GT(dir.z, 0.5f);
    EXPECT_LT(dir.y, 0.0f);
    EXPECT_FLOAT_EQ(v.buildingCover, 0);
}
