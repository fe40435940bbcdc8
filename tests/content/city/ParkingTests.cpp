// The city's parking points: at the kerb along the streets facing their traffic, or in the
// bays of the parking lots; never in a building, on a crossing or a junction, against a
// hydrant or lamp, nor on another car; and one beside "PlayerStart".
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "content/city/CityGenerator.h"
#include "content/city/CityMetrics.h"
#include "content/city/ParkingPlanner.h"
#include "tests/content/city/CityLayoutCache.h"

namespace {

using namespace Content;
using engine::Vector3;
using M = CityMetrics;
using P = ParkingPlanner;

Vector3 Forward(float yaw) {
    const float r = yaw * engine::Mathf::Deg2Rad;
    return {std::sin(r), 0, std::cos(r)};
}

// The car's footprint as the box around it (cars stand along x or z).
GroundRect Footprint(const ParkingPoint& p) {
    const Vector3 f = Forward(p.yaw);
    const bool alongX = std::fabs(f.x) > std::fabs(f.z);
    const float w = alongX ? P::kCarLength : P::kCarWidth, d = alongX ? P::kCarWidth : P::kCarLength;
    return GroundRect::FromCenter(p.position.x, p.position.z, w, d);
}

// The stretch of carriageway a kerbside point stands on: its segment, and where along it.
struct OnStreet {
    const RoadSegment* segment = nullptr;
    float along = 0, across = 0;
    Vector3 direction;
};
OnStreet Street(const CityLayout& L, const Vector3& p) {
    OnStreet best;
    float bestAcross = 1e9f;
    for (const RoadSegment& s : L.network.segments) {
        Vector3 d = s.to - s.from;
        d.y = 0;
        const float len = d.Magnitude();
        d = d / len;
        const Vector3 rel(p.x - s.from.x, 0, p.z - s.from.z);
        const float along = Vector3::Dot(rel, d);
        const float across = Vector3::Dot(rel, Vector3::Cross(Vector3::Up(), d));
        if (along < 0 || along > len || std::fabs(across) >= bestAcross) continue;
        bestAcross = std::fabs(across);
        best = {&s, along, across, d};
    }
    return best;
}

void ExpectSoundPoints(const CityLayout& L) {
    ASSERT_GT(L.parking.size(), 20u);
    int kerbside = 0, inLots = 0;
    for (size_t i = 0; i < L.parking.size(); ++i) {
        const ParkingPoint& p = L.parking[i];
        SCOPED_TRACE("point " + std::to_string(i));
        const GroundRect car = Footprint(p);
        EXPECT_NEAR(p.position.y, L.GroundHeightAt(p.position.x, p.position.z), 1e-4f) << "on the ground";
        for (const Building& b : L.buildings)
            for (const BuildingMass& m : b.masses) EXPECT_FALSE(m.footprint.Overlaps(car)) << b.name;
        for (const PedestrianCrossing& c : L.network.crossings) {
            const bool alongX = std::fabs(c.walkDirection.x) > std::fabs(c.walkDirection.z);
            const GroundRect zebra = alongX ? GroundRect::FromCenter(c.center.x, c.center.z, c.length, c.width)
                                            : GroundRect::FromCenter(c.center.x, c.center.z, c.width, c.length);
            EXPECT_FALSE(zebra.Overlaps(car)) << "on a crossing";
        }
        for (const RoadPiece& r : L.roadPieces) {
            if (r.junction) {
                EXPECT_FALSE(r.rect.Overlaps(car)) << "in a junction";
            }
        }
        for (size_t j = 0; j < i; ++j)
            EXPECT_GT(Vector3::Distance(L.parking[j].position, p.position), P::kCarWidth + 0.5f) << "on point " << j;
        if (p.kind == ParkingKind::Kerbside) {
            ++kerbside;
            // At the kerb, inside the carriageway, facing along the street the way its side drives.
            const OnStreet s = Street(L, p.position);
            ASSERT_NE(s.segment, nullptr);
            EXPECT_NEAR(std::fabs(s.across), M::kCarriagewayHalfWidth - P::kKerbGap, 0.01f);
            EXPECT_LT(std::fabs(s.across) + P::kCarWidth * 0.5f, M::kCarriagewayHalfWidth) << "clear of the kerb";
            const Vector3 traffic = s.direction * (s.across > 0 ? 1.0f : -1.0f);
            EXPECT_GT(Vector3::Dot(Forward(p.yaw), traffic), 0.999f) << "heading " << p.yaw;
            EXPECT_NEAR(p.position.y, 0.0f, 1e-4f);
            const Vector3 f = Forward(p.yaw);
            for (const CityProp& q : L.props) {
                const Vector3 rel = q.position - p.position;
                const float along = std::fabs(Vector3::Dot(rel, f));
                const float across = std::fabs(rel.x * f.z - rel.z * f.x);
                if (across > P::kKerbGap + M::kSidewalkWidth * 0.5f) continue;
                const float clear = q.kind == PropKind::Hydrant ? P::kHydrantClearance : P::kFurnitureClearance;
                EXPECT_GE(along, P::kCarLength * 0.5f + clear - 1e-3f) << PropKindName(q.kind);
            }
        } else {
            ++inLots;
            bool inside = false;
            for (const Lot& lot : L.lots)
                if (lot.use == LotUse::Parking && lot.rect.Inset(0.2f).ContainsRect(car)) inside = true;
            EXPECT_TRUE(inside) << "in a parking lot";
            EXPECT_NEAR(p.position.y, M::kKerbHeight, 1e-4f);
        }
    }
    EXPECT_GT(kerbside, 20);
    bool hasLots = false;
    for (const Lot& lot : L.lots) hasLots |= lot.use == LotUse::Parking && ParkingPlanner::LotBays(lot.rect, 0).size() > 0;
    if (hasLots) {
        EXPECT_GT(inLots, 0);
    }
}

TEST(CityParking, PointsStandAtTheKerbOrInTheLotsClearOfBuildingsCrossingsFurnitureAndEachOther) {
    for (const CityLayout* L : {&citytest::SmallCity(), &citytest::FullCity()}) {
        SCOPED_TRACE(L->size);
        ExpectSoundPoints(*L);
    }
}

TEST(CityParking, TheFirstPointIsAtTheKerbBesideTheStartFacingItsTraffic) {
    const CityLayout& L = citytest::FullCity();
    const CityPoint* start = L.FindPoint("PlayerStart");
    ASSERT_NE(start, nullptr);
    ASSERT_FALSE(L.parking.empty());
    const ParkingPoint& p = L.parking.front();
    EXPECT_EQ(p.kind, ParkingKind::Kerbside);
    // Across the sidewalk from the hero, a few steps ahead of him.
    const Vector3 flat(p.position.x - start->position.x, 0, p.position.z - start->position.z);
    EXPECT_LT(flat.Magnitude(), M::kSidewalkWidth + 2.0f);
    EXPECT_GT(Vector3::Dot(flat, Forward(start->yaw)), 1.0f);
    const Vector3 f = Forward(start->yaw);
    EXPECT_GT(std::fabs(Vector3::Dot(Forward(p.yaw), f)), 0.999f) << "along the hero's street";
}

TEST(CityParking, KerbsideBesideNeedsAStreetWithinReach) {
    const CityLayout& L = citytest::SmallCity();
    ParkingPoint p;
    // A lot's middle is further from every street than a sidewalk reaches.
    for (const CityBlock& b : L.blocks) {
        if (b.interior.Width() < 2 * (M::kRoadHalfWidth + 2) || b.interior.Depth() < 2 * (M::kRoadHalfWidth + 2)) continue;
        EXPECT_FALSE(ParkingPlanner::KerbsideBeside(L, b.interior.Center(0), p));
        break;
    }
    // A point on a sidewalk finds the kerb of its own side.
    const RoadSegment& s = L.network.segments.front();
    const Vector3 d = (s.to - s.from).Normalized();
    const Vector3 right = Vector3::Cross(Vector3::Up(), d);
    const Vector3 onSidewalk = (s.from + s.to) * 0.5f - right * M::kSidewalkOffset;
    ASSERT_TRUE(ParkingPlanner::KerbsideBeside(L, onSidewalk, p));
    EXPECT_LT(Vector3::Dot(p.position - (s.from + s.to) * 0.5f, right), 0);
    EXPECT_GT(Vector3::Dot(Forward(p.yaw), -d), 0.999f);
}

TEST(CityParking, LotBaysMatchThePaintedRowsAndSkipLotsTooSmall) {
    struct Case {
        GroundRect lot;
        size_t bays;
    };
    const Case cases[] = {
        {{0, 0, 30, 20}, 2 * 10},   // (30 - 2) / 2.6 = 10 a row
        {{0, 0, 14, 22}, 2 * 7},    // the rows run along the longer side
        {{0, 0, 30, 11.9f}, 0},     // too shallow for two rows
        {{0, 0, 7.9f, 7.5f}, 0},
    };
    for (const Case& c : cases) {
        const auto bays = ParkingPlanner::LotBays(c.lot, 0.15f);
        EXPECT_EQ(bays.size(), c.bays) << c.lot.Width() << " x " << c.lot.Depth();
        for (const ParkingPoint& p : bays) {
            EXPECT_TRUE(c.lot.ContainsRect(Footprint(p)));
            // Nose towards the nearer long edge.
            const Vector3 toMiddle = c.lot.Center(0.15f) - p.position;
            EXPECT_LT(Vector3::Dot(Forward(p.yaw), toMiddle), 0);
        }
    }
}

}  // namespace
