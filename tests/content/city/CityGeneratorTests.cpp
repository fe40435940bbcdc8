/*
 * Checks generated cities as plain data: the same seed repeats the same layout, landmarks are
 * present, the ground is tiled once, and buildings, props and subway stairs stand where they fit.
 * Most tests read the shared full and small layouts from CityLayoutCache.h, while those on
 * repeatability and unsupported sizes also call the generator themselves. Layouts are compared
 * through one 64-bit digest of their contents. The seed parser is tested last, along with the
 * static current seed, which has to be reset afterwards.
 */
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "content/city/CityGenerator.h"
#include "content/city/CityMetrics.h"
#include "content/city/CitySeed.h"
#include "engine/math/Random.h"
#include "engine/platform/Log.h"
#include "tests/content/city/CityLayoutCache.h"

namespace {

using namespace Content;
using M = CityMetrics;

// Order-sensitive fingerprint of everything a layout places.
struct Digest {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        // Each byte is xored in and then multiplied, in the manner of FNV-1a. The multiplication
        // between bytes makes the order count, and unsigned overflow simply wraps.
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Hashes the raw bits, so a difference in the last bit of a float changes the digest; 0 and -0
    // count as different too.
    void F(float v) { Bytes(&v, sizeof v); }
    // Integers and enums are widened to 64 bits, so each contributes eight bytes whatever its own
    // type.
    void I(int64_t v) { Bytes(&v, sizeof v); }
    void V(const engine::Vector3& v) { F(v.x); F(v.y); F(v.z); }
    void R(const GroundRect& r) { F(r.minX); F(r.minZ); F(r.maxX); F(r.maxZ); }
    void S(const std::string& s) { Bytes(s.data(), s.size()); }
};

uint64_t DigestOf(const CityLayout& L) {
    Digest d;
    for (float x : L.grid.x) d.F(x);
    for (float z : L.grid.z) d.F(z);
    for (const Lot& l : L.lots) { d.R(l.rect); d.I(int64_t(l.use)); }
    for (const Building& b : L.buildings) {
        d.S(b.name);
        d.I(int64_t(b.style)); d.I(b.palette); d.I(int64_t(b.roof)); d.I(b.storeys);
        for (const BuildingMass& m : b.masses) { d.R(m.footprint); d.F(m.baseY); d.F(m.topY); }
    }
    for (const CityProp& p : L.props) { d.I(int64_t(p.kind)); d.V(p.position); d.F(p.yaw); d.I(p.variant); }
    for (const CityPoint& p : L.points) { d.S(p.name); d.V(p.position); }
    for (const ParkingPoint& p : L.parking) { d.V(p.position); d.F(p.yaw); d.I(int64_t(p.kind)); }
    for (const SubwayEntrance& s : L.subways) { d.R(s.hole); d.V(s.top); }
    // A node adds its position and its number of links, not which nodes they lead to.
    for (const RoadGraphNode& n : L.network.sidewalks.nodes) { d.V(n.position); d.I(int64_t(n.links.size())); }
    d.V(L.hill.center);
    d.F(L.hill.radius);
    return d.h;
}

TEST(CityGenerator, SameSeedSameCityOtherSeedOtherCity) {
    const CityGenerationSettings s = CityGenerationSettings::Small(77);
    const uint64_t a = DigestOf(CityGenerator::Generate(s));
    // A second run in the same process must match, which would expose state left over from the
    // first.
    EXPECT_EQ(a, DigestOf(CityGenerator::Generate(s)));
    EXPECT_NE(a, DigestOf(CityGenerator::Generate(CityGenerationSettings::Small(78))));
    // The cached city has to equal a fresh one made from the default seed.
    EXPECT_EQ(DigestOf(citytest::FullCity()),
              DigestOf(CityGenerator::Generate(CityGenerationSettings::Full(CitySeed::kDefault))));
}

int CountUse(const CityLayout& L, LotUse use) {
    int n = 0;
    for (const Building& b : L.buildings) n += b.use == use;
    return n;
}

TEST(CityGenerator, EveryCityHasItsLandmarks) {
    struct Case {
        const char* name;
        const CityLayout* layout;
        float size;
        size_t subways;
    };
    const Case cases[] = {{"full", &citytest::FullCity(), 1000, 4}, {"small", &citytest::SmallCity(), 440, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CityLayout& L = *c.layout;
        EXPECT_FLOAT_EQ(L.world.Width(), c.size);
        EXPECT_FLOAT_EQ(L.world.Depth(), c.size);
        EXPECT_EQ(CountUse(L, LotUse::PoliceStation), 1);
        EXPECT_EQ(CountUse(L, LotUse::Hospital), 1);
        EXPECT_EQ(CountUse(L, LotUse::Garage), 1);
        EXPECT_EQ(L.subways.size(), c.subways);
        // Fatal, because the index is cast to size_t on the next line and a negative one would
        // become huge.
        ASSERT_GE(L.parkBlock, 0);
        EXPECT_EQ(L.blocks[size_t(L.parkBlock)].kind, BlockKind::Park);
        EXPECT_GT(L.hill.height, 3.0f);
        EXPECT_FALSE(L.water.empty());
        int piers = 0, slipways = 0, ramps = 0;
        for (const GroundPlatform& p : L.platforms) piers += p.kind == PlatformKind::Pier;
        // The conditional picks which counter to raise, so a slipway isn't counted among the
        // ordinary ramps.
        for (const Ramp& r : L.ramps) (r.slipway ? slipways : ramps) += 1;
        EXPECT_GE(piers, 2);
        EXPECT_EQ(slipways, 1);
        EXPECT_GE(ramps, 2);
        for (const char* point : {"PlayerStart", "PoliceRessurectPoint", "HospitalRessurectPoint", "GarageSpawnPoint",
                                  "Port_1", "Port_2"})
            EXPECT_NE(L.FindPoint(point), nullptr) << point;
        std::set<PropKind> kinds;
        for (const CityProp& p : L.props) kinds.insert(p.kind);
        // The set drops duplicates, so its size reaches the number of kinds only if each kind is
        // placed at least once.
        EXPECT_EQ(int(kinds.size()), kPropKindCount);
    }
    // Heights vary: low houses and towers.
    float lo = 1e9f, hi = 0;
    for (const Building& b : citytest::FullCity().buildings) {
        lo = std::min(lo, b.Height());
        hi = std::max(hi, b.Height());
    }
    EXPECT_LT(lo, 12.0f);
    EXPECT_GT(hi, 60.0f);
}

TEST(CityGenerator, UnsupportedSizeIsClampedWithAnError) {
    engine::LogCapture log;
    // A size of 50 lies below the minimum: the generator reports it once, raises it to kMinSize
    // and still builds a city.
    const CityLayout L = CityGenerator::Generate({5, 50.0f});
    EXPECT_EQ(log.Count(engine::LogType::Error, "not supported"), 1);
    EXPECT_FLOAT_EQ(L.size, CityGenerationSettings::kMinSize);
    EXPECT_FALSE(L.buildings.empty());
    // NaN compares false with any bound, so an ordinary range check could let it through. It has
    // to end at 1000, not at the minimum size.
    const CityLayout nan = CityGenerator::Generate({5, std::nanf("")});
    EXPECT_FLOAT_EQ(nan.size, 1000.0f);
}

bool OnCarriageway(const CityLayout& L, float x, float z) {
    for (const RoadPiece& r : L.roadPieces)
        if (r.rect.Contains(x, z)) return true;
    return false;
}

// Street level is tiled without gaps or overlaps by road slabs and platforms.
TEST(CityGenerator, GroundIsTiledExactlyOnce) {
    for (const CityLayout* Lp : {&citytest::SmallCity(), &citytest::FullCity()}) {
        const CityLayout& L = *Lp;
        // A fixed seed gives the same 4000 points on each run, so a failure can be reproduced.
        engine::RandomStream rng(3);
        for (int k = 0; k < 4000; ++k) {
            // The small inset keeps the points off the outer border of the land.
            const float x = rng.Range(L.land.minX + 0.01f, L.land.maxX - 0.01f);
            const float z = rng.Range(L.land.minZ + 0.01f, L.land.maxZ - 0.01f);
            int covering = 0;
            for (const RoadPiece& r : L.roadPieces) covering += r.rect.Contains(x, z);
            // The seabed and the piers aren't part of the street-level tiling, so they are left
            // out of the count.
            for (const GroundPlatform& p : L.platforms)
                if (p.kind != PlatformKind::Seabed && p.kind != PlatformKind::Pier) covering += p.rect.Contains(x, z);
            // 0 means a gap and 2 or more an overlap.
            ASSERT_EQ(covering, 1) << x << ", " << z;
        }
    }
}

TEST(CityGenerator, BuildingsStayInTheirLotsAndOffEachOther) {
    const CityLayout& L = citytest::FullCity();
    std::vector<GroundRect> footprints;
    for (const Building& b : L.buildings) {
        ASSERT_GE(b.lot, 0);
        const Lot& lot = L.lots[size_t(b.lot)];
        // A footprint must fit both its lot and the interior of the block that holds the lot.
        const GroundRect& platform = L.blocks[size_t(lot.block)].interior;
        for (const BuildingMass& m : b.masses) {
            EXPECT_TRUE(lot.rect.ContainsRect(m.footprint)) << b.name;
            EXPECT_TRUE(platform.ContainsRect(m.footprint)) << b.name;
            EXPECT_GE(m.footprint.Width(), 4.0f) << b.name;
            EXPECT_GT(m.topY, m.baseY) << b.name;
        }
        // The first mass stands for the whole building in the pairwise check below.
        footprints.push_back(b.masses.front().footprint);
        // The door faces out of the building onto open ground.
        const float rad = b.entranceYaw * 0.017453293f;
        // Steps half a unit out of the door. The yaw is in degrees, with 0 facing +z and 90 facing
        // +x, so a yaw of 90 moves the point by (0.5, 0, 0).
        const engine::Vector3 front = b.entrance + engine::Vector3(std::sin(rad), 0, std::cos(rad)) * 0.5f;
        for (const BuildingMass& m : b.masses) EXPECT_FALSE(m.footprint.Contains(front.x, front.z)) << b.name;
    }
    // Starting b after a compares each pair once and no footprint with itself.
    for (size_t a = 0; a < footprints.size(); ++a)
        for (size_t b = a + 1; b < footprints.size(); ++b)
            EXPECT_FALSE(footprints[a].Overlaps(footprints[b])) << L.buildings[a].name << " / " << L.buildings[b].name;
}

TEST(CityGenerator, PropsStandOnFreeGround) {
    const CityLayout& L = citytest::FullCity();
    for (const CityProp& p : L.props) {
        const std::string what = std::string(PropKindName(p.kind)) + " at " + p.position.ToString();
        EXPECT_FALSE(OnCarriageway(L, p.position.x, p.position.z)) << what;
        for (const Building& b : L.buildings)
            for (const BuildingMass& m : b.masses) ASSERT_FALSE(m.footprint.Contains(p.position.x, p.position.z)) << what;
        for (const SubwayEntrance& s : L.subways) EXPECT_FALSE(s.hole.Contains(p.position.x, p.position.z)) << what;
        // Containers are exempt from the height check alone; they still have to keep off roads,
        // buildings and stairwells.
        if (p.kind != PropKind::Container) {
            EXPECT_NEAR(p.position.y, L.GroundHeightAt(p.position.x, p.position.z), 0.01f) << what;
        }
    }
}

TEST(CityGenerator, SubwayStairsLeadDownFromTheStreet) {
    for (const SubwayEntrance& s : citytest::FullCity().subways) {
        SCOPED_TRACE(s.name);
        const CityLayout& L = citytest::FullCity();
        EXPECT_NEAR(L.GroundHeightAt(s.top.x, s.top.z), M::kKerbHeight, 0.01f);
        // Inside the hole the ground height must follow the stairs down to the stairwell floor
        // instead of staying at the pavement.
        EXPECT_NEAR(L.GroundHeightAt(s.bottom.x, s.bottom.z), M::kKerbHeight - M::kStairwellDepth, 0.01f);
        EXPECT_LT(s.bottom.y - s.top.y, -2.0f);  // deep enough for the station's entry check
        EXPECT_NEAR(L.GroundHeightAt(s.enterPoint.x, s.enterPoint.z), M::kKerbHeight, 0.01f);
        // The entry point stands on the pavement beside the hole, not over it.
        EXPECT_FALSE(s.hole.Contains(s.enterPoint.x, s.enterPoint.z));
        int holes = 0;
        for (const GroundPlatform& p : L.platforms)
            for (const GroundRect& h : p.holes) holes += h == s.hole;
        // Exactly one platform may carry the hole, matched by its exact rectangle; with none, the
        // platform would close over the stairs.
        EXPECT_EQ(holes, 1);
    }
}

TEST(CitySeed, ParsesDecimalSeedsAndFallsBackOnAnythingElse) {
    struct Case {
        const char* text;
        uint32_t expected;
        bool error;
    };
    // 4294967295 is the largest 32-bit value, and one more must fall back to the default instead
    // of wrapping to 0. The whole text has to be digits: a sign, a leading space, trailing letters
    // or an empty string is an error.
    const Case cases[] = {
        {"0", 0, false},          {"42", 42, false},     {"4294967295", 4294967295u, false},
        {"4294967296", CitySeed::kDefault, true},        {"-1", CitySeed::kDefault, true},
        {"12ab", CitySeed::kDefault, true},              {"", CitySeed::kDefault, true},
        {" 7", CitySeed::kDefault, true},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the error count from carrying over.
        engine::LogCapture log;
        EXPECT_EQ(CitySeed::Parse(c.text), c.expected) << c.text;
        EXPECT_EQ(log.Count(engine::LogType::Error, "City seed"), c.error ? 1 : 0) << c.text;
    }
    CitySeed::Set(9);
    EXPECT_EQ(CitySeed::Get(), 9u);
    // Besides being tested, this restores the default for whatever runs later in the process.
    CitySeed::Reset();
    EXPECT_EQ(CitySeed::Get(), CitySeed::kDefault);
}

}  // namespace
