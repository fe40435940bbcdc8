/*
 * Derives a whole city layout from a seed and a size. The stages run in a fixed order over one
 * shared layout, later ones building on what earlier ones wrote: the street grid gives blocks and
 * the road network, blocks give lots, lots give buildings and subway entrances, and these shape
 * the platforms and points. Random stages draw from streams of their own, so the order of draws
 * within a stream is part of the result. Positions are in metres around the origin, with +z north
 * and the bay along the southern edge.
 */
#include "content/city/CityGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "content/city/BuildingDesigner.h"
#include "content/city/CityMetrics.h"
#include "content/city/LotPlanner.h"
#include "content/city/ParkingPlanner.h"
#include "content/city/PropPlacer.h"
#include "content/city/RoadNetworkBuilder.h"
#include "engine/math/Random.h"
#include "engine/platform/Log.h"

namespace Content {
namespace {

using engine::RandomStream;
using engine::Vector3;
using M = CityMetrics;

// Independent streams per stage, so that a change in one stage leaves the others alone.
uint32_t SubSeed(uint32_t seed, uint32_t salt) {
    // Unsigned arithmetic wraps by definition, so the result is the same on every platform. Each
    // stream has its own salt, 1 to 7 so far; a new one needs an unused number, and changing a
    // salt or a constant gives different cities for old seeds.
    uint32_t h = seed * 0x9E3779B1u ^ (salt + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

std::vector<float> SplitAxis(float a, float b, float pitch, RandomStream& rng) {
    const int32_t n = std::max(2, int32_t(std::lround((b - a) / pitch)));
    std::vector<float> w(static_cast<size_t>(n));
    float sum = 0;
    for (float& v : w) sum += (v = rng.Range(0.8f, 1.25f));
    std::vector<float> out{a};
    float acc = 0;
    for (int32_t k = 0; k + 1 < n; ++k) {
        acc += w[size_t(k)];
        out.push_back(a + (b - a) * acc / sum);
    }
    out.push_back(b);
    return out;
}

float Dist2(float ax, float az, float bx, float bz) { return (ax - bx) * (ax - bx) + (az - bz) * (az - bz); }

// Looks only among building blocks, so the park is never chosen. Returns -1 if none is left; on a
// tie the lower index wins. A -1 in the exclusion list matches no block.
int32_t NearestBlock(const CityLayout& L, float x, float z, const std::vector<int32_t>& exclude) {
    int32_t best = -1;
    float bestD = 0;
    for (int32_t b = 0; b < int32_t(L.blocks.size()); ++b) {
        const CityBlock& blk = L.blocks[size_t(b)];
        if (blk.kind != BlockKind::Buildings) continue;
        if (std::find(exclude.begin(), exclude.end(), b) != exclude.end()) continue;
        const float d = Dist2(blk.interior.CenterX(), blk.interior.CenterZ(), x, z);
        if (best < 0 || d < bestD) {
            best = b;
            bestD = d;
        }
    }
    return best;
}

class Generator {
public:
    explicit Generator(const CityGenerationSettings& s) : seed_(s.seed) {
        size_ = s.size;
        // A negated range test, so that NaN, which fails both comparisons, is caught too. NaN and
        // infinity become 1000, other sizes the nearest limit.
        if (!(size_ >= CityGenerationSettings::kMinSize && size_ <= CityGenerationSettings::kMaxSize)) {
            const float clamped = std::isfinite(size_) ? std::clamp(size_, CityGenerationSettings::kMinSize,
                                                                    CityGenerationSettings::kMaxSize)
                                                       : 1000.0f;
            engine::Log::Errorf("CityGenerator: a city of {} m is not supported; using {} m", size_, clamped);
            size_ = clamped;
        }
    }

    // The order matters: Lots records the subway entrances that Platforms cuts out, and Port adds
    // the piers that Points looks for. The layout is moved out at the end, so a generator can run
    // only once.
    CityLayout Run() {
        L.seed = seed_;
        L.size = size_;
        Grid();
        Blocks();
        L.network = RoadNetworkBuilder::Build(L.grid);
        RoadPieces();
        Lots();
        Port();
        Platforms();
        Points();
        RandomStream props(SubSeed(seed_, 5));
        PropPlacer::Place(L, props);
        // Last: the cars keep clear of the street furniture and the points.
        RandomStream parking(SubSeed(seed_, 7));
        ParkingPlanner::Place(L, parking);
        return std::move(L);
    }

private:
    void Grid() {
        RandomStream rng(SubSeed(seed_, 1));
        half_ = size_ * 0.5f;
        // A size of 1000 puts the water's edge at -500 + 150 = -350. The 50 m minimum would take
        // over below a size of about 333.
        L.waterEdgeZ = -half_ + std::max(50.0f, size_ * 0.15f);
        L.land = {-half_, L.waterEdgeZ, half_, half_};
        L.world = {-half_, -half_, half_, half_};
        const float cw = M::kCarriagewayHalfWidth;
        // These four are the centre lines of the outermost streets, not the city's edges: the
        // border strips and the quay lie half a carriageway further out.
        west_ = -half_ + M::kBorderWidth + cw;
        east_ = -west_;
        shore_ = L.waterEdgeZ + M::kQuayDepth + cw;
        north_ = half_ - M::kBorderWidth - cw;
        L.grid.x = SplitAxis(west_, east_, 118.0f, rng);
        L.grid.z = SplitAxis(shore_, north_, 112.0f, rng);
        cellsX_ = L.grid.CountX() - 1;
        cellsZ_ = L.grid.CountZ() - 1;
        // The park joins two cells west of the centre; the road between them goes.
        parkI_ = std::clamp(cellsX_ / 2 - 1 - rng.Range(0, 2), 0, cellsX_ - 2);
        // The limits keep the park inside the grid: SplitAxis gives at least two cells, so cell
        // parkI_ + 1 exists. With three rows or more the park avoids the first and the last; with
        // two it takes the last.
        parkJ_ = cellsZ_ >= 3 ? std::clamp(cellsZ_ / 2 - 1 + rng.Range(0, 2), 1, cellsZ_ - 2) : cellsZ_ - 1;
        L.grid.gaps.push_back({parkI_ + 1, parkJ_, false});
    }

    void Blocks() {
        const float cw = M::kCarriagewayHalfWidth;
        for (int32_t j = 0; j < cellsZ_; ++j)
            for (int32_t i = 0; i < cellsX_; ++i) {
                const bool park = i == parkI_ && j == parkJ_;
                // This leaves one block fewer than there are cells, so a block's index can't be
                // worked out from its row and column; use ix and iz.
                if (i == parkI_ + 1 && j == parkJ_) continue;  // part of the park
                CityBlock b;
                b.ix = i;
                b.iz = j;
                b.cellsX = park ? 2 : 1;
                b.kind = park ? BlockKind::Park : BlockKind::Buildings;
                // The platform reaches to the carriageway edge. The park takes its eastern side
                // from two lines further on, and so also covers the strip of the missing road.
                b.platform = {L.grid.x[size_t(i)] + cw, L.grid.z[size_t(j)] + cw, L.grid.x[size_t(i + b.cellsX)] - cw,
                              L.grid.z[size_t(j + 1)] - cw};
                b.interior = b.platform.Inset(M::kSidewalkWidth);
                if (park) L.parkBlock = int32_t(L.blocks.size());
                L.blocks.push_back(b);
            }
        // The hill fills the western cell of the park.
        const CityBlock& park = L.blocks[size_t(L.parkBlock)];
        const float cellEast = L.grid.x[size_t(parkI_ + 1)] - M::kRoadHalfWidth;
        const GroundRect cell{park.interior.minX, park.interior.minZ, cellEast, park.interior.maxZ};
        // The diameter is 0.8 of the cell's shorter side, which leaves a margin all round. A side
        // of 80 gives radius 32 and height 9.6; a side of 100 gives radius 40 and a height cut
        // from 12 to 10.
        L.hill.radius = std::min(cell.Width(), cell.Depth()) * 0.4f;
        L.hill.height = std::clamp(L.hill.radius * 0.3f, 4.0f, 10.0f);
        L.hill.center = {cell.CenterX(), M::kKerbHeight, cell.CenterZ()};
    }

    void RoadPieces() {
        const float cw = M::kCarriagewayHalfWidth;
        for (int32_t k = 0; k < int32_t(L.network.junctions.size()); ++k) {
            const Vector3 p = L.network.junctions[size_t(k)].position;
            L.roadPieces.push_back({GroundRect::FromCenter(p.x, p.z, 2 * cw, 2 * cw), true, true, k});
        }
        // Segments are trimmed by half a carriageway at both ends, so they meet the junction
        // squares without overlap: with a half-width of 4, a segment from 0 to 100 covers 4 to 96.
        // The rectangle assumes a street parallel to an axis.
        for (int32_t k = 0; k < int32_t(L.network.segments.size()); ++k) {
            const RoadSegment& s = L.network.segments[size_t(k)];
            const bool alongX = std::fabs(s.to.x - s.from.x) > std::fabs(s.to.z - s.from.z);
            GroundRect r;
            if (alongX)
                r = {std::min(s.from.x, s.to.x) + cw, s.from.z - cw, std::max(s.from.x, s.to.x) - cw, s.from.z + cw};
            else
                r = {s.from.x - cw, std::min(s.from.z, s.to.z) + cw, s.from.x + cw, std::max(s.from.z, s.to.z) - cw};
            L.roadPieces.push_back({r, false, alongX, k});
        }
    }

    // Gives 1 at the middle of the street grid, falling linearly to 0 at 55% of the city size: for
    // 1000 m, a lot 275 m out scores 0.5.
    float Centrality(float x, float z) const {
        const float cx = 0, cz = (shore_ + north_) * 0.5f;
        return 1.0f - std::clamp(std::sqrt(Dist2(x, z, cx, cz)) / (size_ * 0.55f), 0.0f, 1.0f);
    }

    // The street-facing lot of a block best suited to a use.
    int32_t PickLot(const std::vector<int32_t>& lots, bool largest, Arm preferSide, const GroundRect& interior) {
        int32_t best = -1;
        float bestScore = 0;
        for (int32_t li : lots) {
            const Lot& lot = L.lots[size_t(li)];
            // A lot already given to a landmark or a plaza no longer has the Building use, so it
            // can't be taken twice.
            if (!lot.onStreet || lot.use != LotUse::Building) continue;
            if (std::min(lot.rect.Width(), lot.rect.Depth()) < LotPlanner::kMinLotSide - 0.01f) continue;
            float score = largest ? lot.rect.Area() : 1.0f / lot.rect.Area();
            // The factor outweighs moderate differences in area: when the largest is wanted, 400
            // square metres on the preferred side scores 1600 and beats 1500 elsewhere.
            if (LotPlanner::StreetSide(lot.rect, interior) == preferSide) score *= 4.0f;
            if (best < 0 || score > bestScore) {
                best = li;
                bestScore = score;
            }
        }
        return best;
    }

    void Lots() {
        RandomStream lotRng(SubSeed(seed_, 2));
        RandomStream useRng(SubSeed(seed_, 3));
        RandomStream buildRng(SubSeed(seed_, 4));
        const float midZ = (shore_ + north_) * 0.5f;

        std::vector<std::vector<int32_t>> blockLots(L.blocks.size());
        for (int32_t b = 0; b < int32_t(L.blocks.size()); ++b) {
            if (L.blocks[size_t(b)].kind != BlockKind::Buildings) continue;
            for (Lot& lot : LotPlanner::Subdivide(L.blocks[size_t(b)].interior, b, lotRng)) {
                blockLots[size_t(b)].push_back(int32_t(L.lots.size()));
                L.lots.push_back(lot);
            }
        }

        // Landmarks: police east of the centre, hospital to the north-west, the garage by
        // the port, subway entrances spread over the quarters.
        auto assign = [&](int32_t block, LotUse use, bool largest, Arm side) {
            if (block < 0) return -1;
            const int32_t li = PickLot(blockLots[size_t(block)], largest, side, L.blocks[size_t(block)].interior);
            if (li >= 0) L.lots[size_t(li)].use = use;
            return li;
        };
        const int32_t police = NearestBlock(L, east_ * 0.45f, midZ, {});
        const int32_t hospital = NearestBlock(L, west_ * 0.6f, north_ * 0.55f, {police});
        const int32_t garage = NearestBlock(L, east_ * 0.55f, shore_, {police, hospital});
        assign(police, LotUse::PoliceStation, true, Arm::West);
        assign(hospital, LotUse::Hospital, true, Arm::South);
        assign(garage, LotUse::Garage, true, Arm::South);

        const int32_t subwayCount = cellsX_ * cellsZ_ >= 16 ? 4 : 3;
        const float qx = (east_ - west_) * 0.27f, qz = (north_ - shore_) * 0.27f;
        const std::array<Vector3, 4> targets{Vector3(-qx, 0, midZ + qz), Vector3(qx, 0, midZ + qz),
                                             Vector3(qx, 0, midZ - qz), Vector3(-qx, 0, midZ - qz)};
        // Landmark blocks are not in this list: a subway may share a block with the hospital, and
        // PickLot then takes another lot there.
        std::vector<int32_t> used;
        for (int32_t s = 0; s < subwayCount; ++s) {
            const int32_t block = NearestBlock(L, targets[size_t(s)].x, targets[size_t(s)].z, used);
            if (block < 0) break;
            used.push_back(block);
            const int32_t li = assign(block, LotUse::Plaza, false, Arm::North);
            if (li >= 0) AddSubway(li, int32_t(L.subways.size()) + 1);
        }

        // Everything else by chance; courtyards inside, mostly buildings on the street.
        for (Lot& lot : L.lots) {
            if (lot.use != LotUse::Building) continue;
            // One draw for each lot that is still free. On the street this gives 86% buildings, 8%
            // parking and 6% plazas; inside, 55% courtyards and 45% buildings.
            const float r = useRng.Value();
            if (lot.onStreet)
                lot.use = r < 0.86f ? LotUse::Building : r < 0.94f ? LotUse::Parking : LotUse::Plaza;
            else
                lot.use = r < 0.55f ? LotUse::Courtyard : LotUse::Building;
        }

        for (int32_t li = 0; li < int32_t(L.lots.size()); ++li) {
            Lot& lot = L.lots[size_t(li)];
            if (lot.use != LotUse::Building && lot.use != LotUse::PoliceStation && lot.use != LotUse::Hospital &&
                lot.use != LotUse::Garage)
                continue;
            const CityBlock& blk = L.blocks[size_t(lot.block)];
            BuildingBrief brief;
            brief.lot = lot;
            brief.lotIndex = li;
            brief.blockInterior = blk.interior;
            brief.centrality = Centrality(lot.rect.CenterX(), lot.rect.CenterZ());
            brief.lowRise = blk.iz == 0;
            switch (lot.use) {
                case LotUse::PoliceStation: brief.name = "PoliceStation"; break;
                case LotUse::Hospital: brief.name = "Hospital"; break;
                case LotUse::Garage: brief.name = "Garage"; break;
                default: brief.name = "Building_" + std::to_string(lot.block) + "_" + std::to_string(li); break;
            }
            // All buildings share one stream in lot order, so a different number of draws for one
            // alters those after it. If no design comes back, the lot becomes a courtyard, even
            // one meant for a landmark.
            std::optional<Building> b = BuildingDesigner::Design(brief, buildRng);
            if (b)
                L.buildings.push_back(std::move(*b));
            else
                lot.use = LotUse::Courtyard;
        }
    }

    void AddSubway(int32_t lotIndex, int32_t number) {
        const Lot& lot = L.lots[size_t(lotIndex)];
        const GroundRect& interior = L.blocks[size_t(lot.block)].interior;
        const Arm street = LotPlanner::StreetSide(lot.rect, interior);
        const Vector3 out = ArmDirection(street);
        const Vector3 in = -out;
        const Vector3 across(std::fabs(out.z), 0, std::fabs(out.x));
        Vector3 edge = lot.rect.Center(M::kKerbHeight);
        edge = edge + out * ((street == Arm::North || street == Arm::South ? lot.rect.Depth() : lot.rect.Width()) * 0.5f);
        SubwayEntrance s;
        s.name = "Metro_" + std::to_string(number);
        s.top = edge + in * 2.0f;
        // The yaw points into the lot, down the stairs: with the street to the north, in is (0, 0,
        // -1) and the yaw is 180 degrees.
        s.yaw = std::atan2(in.x, in.z) * engine::Mathf::Rad2Deg;
        const Vector3 far = s.top + in * M::kStairwellLength;
        const Vector3 halfAcross = across * (M::kStairwellWidth * 0.5f);
        const Vector3 a = s.top - halfAcross, b = far + halfAcross;
        s.hole = {std::min(a.x, b.x), std::min(a.z, b.z), std::max(a.x, b.x), std::max(a.z, b.z)};
        s.bottom = s.top + in * (M::kStairwellLength - 1.0f);
        s.bottom.y = M::kKerbHeight - M::kStairwellDepth;
        // Beside the stairwell, 1.8 m clear of its side and facing the street, so that nobody
        // placed here stands over the hole.
        s.enterPoint = s.top + across * (M::kStairwellWidth * 0.5f + 1.8f) + in * 1.0f;
        s.enterYaw = std::atan2(out.x, out.z) * engine::Mathf::Rad2Deg;
        s.clearArea = GroundRect::FromCenter(s.enterPoint.x, s.enterPoint.z, 8.0f, 8.0f);
        L.subways.push_back(s);
    }

    void Port() {
        RandomStream rng(SubSeed(seed_, 6));
        const float cw = M::kCarriagewayHalfWidth;
        const float edge = L.waterEdgeZ;
        const float qx0 = west_ - cw, qx1 = east_ + cw;
        const int32_t piers = std::max(2, int32_t(std::lround(size_ / 330.0f)));
        for (int32_t p = 0; p < piers; ++p) {
            // Piers spread over 30% to 85% of the quay: a size of 1000 gives three, at 0.3, 0.575
            // and 0.85. The length is held to 70% of the bay, so in a 50 m bay none exceeds 35 m.
            const float x = qx0 + (qx1 - qx0) * (0.3f + 0.55f * float(p) / float(std::max(1, piers - 1)));
            const float len = std::min(rng.Range(34.0f, 46.0f), (edge + half_) * 0.7f);
            L.platforms.push_back({PlatformKind::Pier, {x - 6.0f, edge - len, x + 6.0f, edge}, M::kKerbHeight, -1.0f, {}});
        }
        // A slipway into the water at the west end, stunt ramps in the middle of the quay.
        Ramp slip;
        slip.slipway = true;
        slip.width = 8.0f;
        slip.length = 16.0f;
        // The foot lies 2 m under the water surface and 16 m out from the edge. The height is what
        // remains up to the kerb, so the top ends level with the quay.
        slip.foot = {qx0 + (qx1 - qx0) * 0.12f, M::kWaterSurfaceY - 2.0f, edge - slip.length};
        slip.height = M::kKerbHeight - slip.foot.y;
        slip.yaw = 0;
        L.ramps.push_back(slip);
        const float rx = qx0 + (qx1 - qx0) * 0.2f;
        for (int32_t k = 0; k < 2; ++k) {
            Ramp r;
            r.width = 6.0f;
            r.length = 12.0f;
            r.height = 2.2f;
            // The two ramps rise towards each other: feet 14 m either side of rx and a length of
            // 12 m leave a 4 m gap between the tops.
            r.yaw = k == 0 ? 90.0f : 270.0f;
            r.foot = {rx + (k == 0 ? -14.0f : 14.0f), M::kKerbHeight, edge + 14.0f};
            L.ramps.push_back(r);
        }
        // Water in tiles over the bay.
        const int32_t tiles = std::max(1, int32_t(std::lround(size_ / 500.0f)));
        for (int32_t t = 0; t < tiles; ++t) {
            WaterVolume w;
            w.name = "Water_" + std::to_string(t + 1);
            // Both ends use the same formula, so neighbouring tiles share an edge: a size of 1000
            // gives -500 to 0 and 0 to 500.
            const float x0 = -half_ + size_ * float(t) / float(tiles), x1 = -half_ + size_ * float(t + 1) / float(tiles);
            w.area = {x0, -half_, x1, edge};
            w.surfaceY = M::kWaterSurfaceY;
            w.bottomY = M::kSeabedY;
            L.water.push_back(w);
        }
        const float t = 2.0f;
        L.boundaryWalls.push_back({-half_ - t, -half_ - t, half_ + t, -half_});
        L.boundaryWalls.push_back({-half_ - t, -half_, -half_, edge});
        L.boundaryWalls.push_back({half_, -half_, half_ + t, edge});
    }

    void Platforms() {
        const float cw = M::kCarriagewayHalfWidth;
        const float top = M::kKerbHeight;
        for (const CityBlock& b : L.blocks) {
            // CityBuilder finds the block by comparing this rectangle, so it has to stay an exact
            // copy. Only a stairwell lying wholly inside it is cut out.
            GroundPlatform p{PlatformKind::Block, b.platform, top, -1.0f, {}};
            for (const SubwayEntrance& s : L.subways)
                if (b.platform.ContainsRect(s.hole)) p.holes.push_back(s.hole);
            L.platforms.push_back(p);
        }
        // The borders and the quay fill the land outside the outer streets and meet without
        // overlapping: the northern strip takes both corners, and the side strips stop where it
        // starts.
        L.platforms.push_back({PlatformKind::Border, {-half_, north_ + cw, half_, half_}, top, -1.0f, {}});
        L.platforms.push_back({PlatformKind::Border, {-half_, L.waterEdgeZ, west_ - cw, north_ + cw}, top, -1.0f, {}});
        L.platforms.push_back({PlatformKind::Border, {east_ + cw, L.waterEdgeZ, half_, north_ + cw}, top, -1.0f, {}});
        L.platforms.push_back({PlatformKind::Quay, {west_ - cw, L.waterEdgeZ, east_ + cw, shore_ - cw}, top, -1.0f, {}});
        L.platforms.push_back({PlatformKind::Seabed, {-half_, -half_, half_, L.waterEdgeZ}, M::kSeabedY, M::kSeabedY - 1, {}});
    }

    void Points() {
        auto add = [&](std::string name, Vector3 p, float yaw) { L.points.push_back({std::move(name), p, yaw}); };
        for (const Building& b : L.buildings) {
            const float rad = b.entranceYaw * 0.017453293f;
            const Vector3 out(std::sin(rad), 0, std::cos(rad));
            // A landmark that got no building yields no point, so these names are not guaranteed
            // to exist.
            if (b.use == LotUse::PoliceStation) add("PoliceRessurectPoint", b.entrance + out * 2.5f, b.entranceYaw);
            if (b.use == LotUse::Hospital) add("HospitalRessurectPoint", b.entrance + out * 2.5f, b.entranceYaw);
            if (b.use == LotUse::Garage) add("GarageSpawnPoint", b.entrance + out * 4.5f, b.entranceYaw);
        }
        int32_t port = 0;
        for (const GroundPlatform& p : L.platforms)
            if (p.kind == PlatformKind::Pier)
                add("Port_" + std::to_string(++port), {p.rect.CenterX(), M::kKerbHeight, L.waterEdgeZ + 4.0f}, 180.0f);
        // The player starts on a sidewalk near the centre, beside a four-way junction.
        const float cz = (shore_ + north_) * 0.5f;
        int32_t best = -1;
        float bestD = 0;
        for (int32_t k = 0; k < int32_t(L.network.junctions.size()); ++k) {
            const RoadJunction& j = L.network.junctions[size_t(k)];
            if (j.ArmCount() < 4) continue;
            const float d = Dist2(j.position.x, j.position.z, 0, cz);
            if (best < 0 || d < bestD) {
                best = k;
                bestD = d;
            }
        }
        // Without a four-way junction there is no PlayerStart. Otherwise it lies to the north-east
        // of the junction, facing north.
        if (best >= 0) {
            const Vector3 j = L.network.junctions[size_t(best)].position;
            add("PlayerStart", {j.x + M::kSidewalkOffset, M::kKerbHeight, j.z + M::kRoadHalfWidth + 12.0f}, 0.0f);
        }
    }

    uint32_t seed_;
    float size_;
    float half_ = 0, west_ = 0, east_ = 0, shore_ = 0, north_ = 0;
    int32_t cellsX_ = 0, cellsZ_ = 0, parkI_ = 0, parkJ_ = 0;
    CityLayout L;
};

}  // namespace

CityLayout CityGenerator::Generate(const CityGenerationSettings& settings) { return Generator(settings).Run(); }

}  // namespace Content
