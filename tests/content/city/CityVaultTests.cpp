// The hero's vault probe against the street furniture of the built small city: benches,
// bins and garden walls are vaulted from the sidewalk, buildings are not.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "content/character/PlayerBody.h"
#include "content/city/PropMeshes.h"
#include "engine/math/Quaternion.h"
#include "game/player/ObstacleHelper.h"
#include "tests/content/city/CitySceneFixture.h"

namespace {

using namespace Content;
using engine::Vector3;
using Game::Character::ObstacleHelper;
using Game::Character::ObstacleType;

using CityVaults = citytest::CityScene;

TEST_F(CityVaults, BenchesBinsAndLowWallsAreVaultedFromInFrontAndBuildingsAreNot) {
    const std::map<PropKind, ObstacleType> expected = {
        {PropKind::Bench, ObstacleType::ObstacleMedium},
        {PropKind::Bin, ObstacleType::ObstacleLow},
        {PropKind::LowWall, ObstacleType::ObstacleLow},
    };
    std::map<PropKind, int> seen;
    const int32_t mask = PlayerBody::ObstacleLayers();
    for (const CityProp& p : City().props) {
        const auto want = expected.find(p.kind);
        if (want == expected.end()) continue;
        ++seen[p.kind];
        // Standing 1.5 in front of it, facing it.
        const Vector3 front = engine::Quaternion::Euler(0, p.yaw, 0) * Vector3::Forward();
        const Vector3 from = p.position + front * 1.5f;
        const auto o = ObstacleHelper::FindObstacle(from, -front, 3, 3, mask);
        EXPECT_EQ(o.Type, want->second) << PropKindName(p.kind) << " at " << p.position.ToString();
    }
    for (const auto& [kind, type] : expected) EXPECT_GT(seen[kind], 0) << PropKindName(kind);

    for (const Building& b : City().buildings) {
        const BuildingMass& m = b.masses.front();
        // Before the middle of the south face, at its foot.
        const Vector3 from((m.footprint.minX + m.footprint.maxX) / 2, m.baseY, m.footprint.minZ - 1);
        EXPECT_EQ(ObstacleHelper::FindObstacle(from, Vector3::Forward(), 3, 3, mask).Type, ObstacleType::None) << b.name;
    }
}

}  // namespace
