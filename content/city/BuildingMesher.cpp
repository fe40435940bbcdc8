/*
 * Turns a building description into a render mesh and into plain boxes for its solids. Build walks
 * the masses, laying walls, roof and parapets for each, then adds roof structures and the landmark
 * signs around the entrance. Solids covers the same masses, parapets and roof structures but
 * leaves out canopies, signs and the helipad marking. Both take parapets and roof structures from
 * the same helpers, so what is seen and what is solid agree. Solids stays in world space, while
 * Build subtracts the origin.
 */
#include "content/city/BuildingMesher.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/city/CityMetrics.h"
#include "content/city/LotPlanner.h"
#include "engine/math/Random.h"

namespace Content {
namespace {

using engine::Vector2;
using engine::Vector3;
using M = CityMetrics;

constexpr float kParapetThickness = 0.3f;

// FNV-1a over the name's bytes. Going through unsigned char gives the same hash whether plain char
// is signed or not, and the unsigned multiplication wraps by definition.
uint32_t NameHash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// One wall of a footprint as seen from outside: it starts at the left corner and toRight runs its
// full length.
struct Side {
    Vector3 bottomLeft;  // at y = 0
    Vector3 toRight;
    Vector3 normal;
    float length;
};

// Goes round the rectangle from the -Z side through +X and +Z to -X, each side starting at the
// corner where the one before ended.
std::array<Side, 4> SidesOf(const GroundRect& r) {
    const float w = r.Width(), d = r.Depth();
    return {{{{r.minX, 0, r.minZ}, {w, 0, 0}, {0, 0, -1}, w},
             {{r.maxX, 0, r.minZ}, {0, 0, d}, {1, 0, 0}, d},
             {{r.maxX, 0, r.maxZ}, {-w, 0, 0}, {0, 0, 1}, w},
             {{r.minX, 0, r.maxZ}, {0, 0, -d}, {-1, 0, 0}, d}}};
}

// Whether a side of a footprint looks onto the sidewalk of its block.
bool FacesStreet(const GroundRect& fp, const Vector3& n, const GroundRect& interior) {
    // Distance from the footprint's side to the block interior's edge: a wall 3 m inside it counts
    // as facing the street, one 8 m inside does not.
    constexpr float kNear = 7.0f;
    if (n.z < -0.5f) return fp.minZ - interior.minZ < kNear;
    if (n.z > 0.5f) return interior.maxZ - fp.maxZ < kNear;
    if (n.x > 0.5f) return interior.maxX - fp.maxX < kNear;
    return fp.minX - interior.minX < kNear;
}

// Four boxes standing on the roof just inside its outline. The last two are shortened by the
// thickness at both ends, so the corners are not covered twice.
void Parapets(const BuildingMass& m, std::vector<SolidBox>& out) {
    const GroundRect& r = m.footprint;
    const float t = kParapetThickness, y0 = m.topY, y1 = m.topY + M::kParapetHeight;
    out.push_back({{r.minX, y0, r.minZ}, {r.maxX, y1, r.minZ + t}});
    out.push_back({{r.minX, y0, r.maxZ - t}, {r.maxX, y1, r.maxZ}});
    out.push_back({{r.minX, y0, r.minZ + t}, {r.minX + t, y1, r.maxZ - t}});
    out.push_back({{r.maxX - t, y0, r.minZ + t}, {r.maxX, y1, r.maxZ - t}});
}

// Needs at least one mass. On equal heights the earlier mass wins; with a podium, tower and crown
// it is the crown.
const BuildingMass& TopMass(const Building& b) {
    const BuildingMass* top = &b.masses.front();
    for (const BuildingMass& m : b.masses)
        if (m.topY > top->topY) top = &m;
    return *top;
}

}  // namespace

float BuildingMesher::BayWidth(FacadeStyle style) {
    switch (style) {
        case FacadeStyle::Brick: return 3.0f;
        case FacadeStyle::Concrete: return 3.6f;
        case FacadeStyle::Glass: return 3.0f;
        case FacadeStyle::Plaster: return 3.2f;
    }
    return 3.0f;
}

// Seeds its own stream from the building's name, so repeated calls return the same boxes and Build
// and Solids match. Renaming a building may rearrange its roof.
std::vector<SolidBox> BuildingMesher::RooftopBoxes(const Building& b) {
    std::vector<SolidBox> out;
    if (b.masses.empty()) return out;
    const BuildingMass& top = TopMass(b);
    const GroundRect roof = top.footprint.Inset(1.6f);
    // Roofs too small for the structures after the margin stay empty.
    if (roof.Width() < 6 || roof.Depth() < 6) return out;
    engine::RandomStream rng(NameHash(b.name));
    const float y = top.topY;
    // Takes the centre in x and z and the full sizes; the box stands on the roof rather than being
    // centred in height.
    auto box = [&](float cx, float cz, float w, float h, float d) {
        out.push_back({{cx - w * 0.5f, y, cz - d * 0.5f}, {cx + w * 0.5f, y + h, cz + d * 0.5f}});
    };
    switch (b.roof) {
        case RoofKind::Machinery: {
            // A stair housing in one corner, air handlers along the far side.
            box(roof.minX + 1.6f, roof.minZ + 1.8f, 3.2f, 3.0f, 3.6f);
            const int32_t units = rng.Range(1, 4);
            for (int32_t k = 0; k < units; ++k) {
                // Spaces the units evenly without touching the ends: three of them fall at 1/4,
                // 1/2 and 3/4 of the width, before the 1 m shift.
                const float t = (float(k) + 1.0f) / float(units + 1);
                box(roof.minX + roof.Width() * t + 1.0f, roof.maxZ - 1.2f, 2.2f, 1.5f, 1.6f);
            }
            break;
        }
        case RoofKind::WaterTank:
            box(roof.maxX - 1.8f, roof.maxZ - 1.8f, 3.2f, 5.4f, 3.2f);
            if (rng.Value() < 0.5f) box(roof.minX + 1.5f, roof.minZ + 1.5f, 2.6f, 2.8f, 2.6f);
            break;
        case RoofKind::Flat:
            if (rng.Value() < 0.5f) box(roof.minX + 1.5f, roof.CenterZ(), 2.6f, 2.8f, 3.0f);
            break;
        case RoofKind::Helipad: box(roof.minX + 1.5f, roof.minZ + 1.5f, 2.6f, 2.8f, 2.6f); break;
    }
    return out;
}

std::vector<SolidBox> BuildingMesher::Solids(const Building& b) {
    std::vector<SolidBox> out;
    for (const BuildingMass& m : b.masses) {
        out.push_back({{m.footprint.minX, m.baseY, m.footprint.minZ}, {m.footprint.maxX, m.topY, m.footprint.maxZ}});
        Parapets(m, out);
    }
    for (const SolidBox& s : RooftopBoxes(b)) out.push_back(s);
    return out;
}

MeshBuilder BuildingMesher::Build(const Building& b, const CityLayout& layout, const Vector3& origin) {
    MeshBuilder mb(kSubmeshCount);
    if (b.masses.empty()) return mb;
    GroundRect interior = b.masses.front().footprint.Expanded(100.0f);
    if (b.lot >= 0 && b.lot < int32_t(layout.lots.size())) {
        const Lot& lot = layout.lots[size_t(b.lot)];
        interior = layout.blocks[size_t(lot.block)].interior;
    }
    // The first mass defines ground level, so it must be one that stands on the ground.
    const float ground = b.masses.front().baseY;
    const float groundTop = ground + M::kGroundStoreyHeight;
    const float sh = b.storeyHeight;
    const float bay = BayWidth(b.style);
    const Vector3 o = origin;

    for (const BuildingMass& m : b.masses) {
        // Raised masses such as a tower on its podium skip the ground storey and start with the
        // facade at their base.
        const bool onGround = std::fabs(m.baseY - ground) < 0.01f;
        for (const Side& s : SidesOf(m.footprint)) {
            const Vector3 bl = s.bottomLeft - o;
            float y = m.baseY;
            if (onGround) {
                // Rounds to whole bays so that none is cut at a corner: a 17 m side gets 4 bays of
                // 4.25 m. A very short side still gets one.
                const float bays = std::max(1.0f, std::round(s.length / 4.0f));
                const bool street = FacesStreet(m.footprint, s.normal, interior);
                mb.Wall(street ? GroundStreet : GroundPlain, bl + Vector3(0, y, 0), s.toRight, M::kGroundStoreyHeight,
                        {0, 0}, {bays, 1});
                y = groundTop;
            }
            if (m.topY - y > 0.01f) {
                const float bays = std::max(1.0f, std::round(s.length / bay));
                // Counts storeys from the top of the ground floor, so window rows line up between
                // masses. A podium of 4 storeys runs from 0 to 3, and the tower on it continues
                // from 3.
                const float v0 = (y - groundTop) / sh, v1 = (m.topY - groundTop) / sh;
                mb.Wall(Facade, bl + Vector3(0, y, 0), s.toRight, m.topY - y, {0, v0}, {bays, v1});
            }
        }
        mb.Floor(Roof, m.footprint.minX - o.x, m.footprint.minZ - o.z, m.footprint.maxX - o.x, m.footprint.maxZ - o.z,
                 m.topY - o.y, 4.0f);
        std::vector<SolidBox> parapets;
        Parapets(m, parapets);
        for (const SolidBox& p : parapets) mb.Box(Trim, p.min - o, p.max - o, 2.0f);
    }
    for (const SolidBox& r : RooftopBoxes(b)) mb.Box(Machinery, r.min - o, r.max - o, 2.0f);

    // Landmark details on the street side: sign bands, a red cross, a helipad.
    const GroundRect& front = b.masses.front().footprint;
    const Arm street = b.lot >= 0 ? LotPlanner::StreetSide(layout.lots[size_t(b.lot)].rect, interior) : Arm::North;
    const Vector3 out = ArmDirection(street);
    // The horizontal axis along the street front: an outward direction of either sign on Z gives
    // +X, and one on X gives +Z.
    const Vector3 along(std::fabs(out.z), 0, std::fabs(out.x));
    const Vector3 door = b.entrance - o;
    auto slab = [&](int32_t sub, const Vector3& center, float width, float height, float depth) {
        const Vector3 half = along * (width * 0.5f) + Vector3(0, height * 0.5f, 0) + out * (depth * 0.5f);
        const Vector3 a = center - half, c = center + half;
        // out may point down an axis, which would swap the corners, so they are sorted before the
        // box is made.
        mb.Box(sub, Vector3::Min(a, c), Vector3::Max(a, c), 1.0f);
    };
    // Centred 0.6 m out with a depth of 1.2 m, the canopy starts at the wall. The signs below use
    // the same half-depth offset.
    if (b.groundFloor == GroundFloorKind::Lobby || b.use == LotUse::Garage)
        slab(Trim, door + Vector3(0, 3.3f, 0) + out * 0.6f, 4.0f, 0.25f, 1.2f);
    switch (b.use) {
        case LotUse::PoliceStation:
            slab(Accent, door + Vector3(0, 3.9f, 0) + out * 0.15f, std::min(10.0f, (street == Arm::North || street == Arm::South ? front.Width() : front.Depth()) - 1.0f), 0.9f, 0.3f);
            break;
        case LotUse::Hospital: {
            // The cross sits two and a half storeys above the ground floor, or 3 m below the top
            // if that is lower.
            const float cy = std::min(TopMass(b).topY - 3.0f, groundTop + 2.5f * sh) - o.y;
            const Vector3 c = Vector3(door.x, cy, door.z) + out * 0.1f;
            slab(Accent, c, 3.2f, 0.9f, 0.2f);
            slab(Accent, c, 0.9f, 3.2f, 0.2f);
            const BuildingMass& top = TopMass(b);
            // Leaves at least 2 m of roof on each side, up to a pad of 14 m; a roof 12 m wide gets
            // 8 m.
            const float pad = std::min({14.0f, top.footprint.Width() - 4.0f, top.footprint.Depth() - 4.0f});
            if (pad > 6) {
                const float cx = top.footprint.CenterX() - o.x, cz = top.footprint.CenterZ() - o.z;
                // Raised 2 cm so the marking does not flicker against the roof surface.
                const float y = top.topY - o.y + 0.02f, h = pad * 0.5f;
                mb.Quad(Helipad, {cx - h, y, cz - h}, {cx - h, y, cz + h}, {cx + h, y, cz + h}, {cx + h, y, cz - h}, {0, 0},
                        {1, 1});
            }
            break;
        }
        case LotUse::Garage: slab(Accent, door + Vector3(0, 4.6f, 0) + out * 0.15f, 9.0f, 0.8f, 0.3f); break;
        default: break;
    }
    return mb;
}

}  // namespace Content
