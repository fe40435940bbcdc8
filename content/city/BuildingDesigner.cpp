/*
 * Turns a lot into a building description in one pass: footprint, height, looks, masses and
 * finally the door. Each step feeds the next, as the footprint's short side limits the storeys,
 * the storeys steer the style, and the style sets the storey height from which the tops of the
 * masses follow. All variation comes from the caller's random stream, so the same brief and stream
 * state give the same building. Adding, removing or reordering a draw changes what follows it,
 * including later buildings that share the stream.
 */
#include "content/city/BuildingDesigner.h"

#include <algorithm>
#include <cmath>

#include "content/city/CityMetrics.h"
#include "content/city/LotPlanner.h"

namespace Content {
namespace {

using M = CityMetrics;

// Moves the given side of a rectangle inwards.
GroundRect InsetSide(GroundRect r, Arm side, float d) {
    // The rectangle is a copy, so the caller's own stays as it was.
    switch (side) {
        case Arm::North: r.maxZ -= d; break;
        case Arm::South: r.minZ += d; break;
        case Arm::East: r.maxX -= d; break;
        case Arm::West: r.minX += d; break;
    }
    return r;
}

// Picks the facade from a single draw against cumulative limits. For 6 to 13 storeys that means
// 45% concrete, 25% brick, 15% glass and 15% plaster; from 14 storeys up only glass or concrete
// remain.
FacadeStyle PickStyle(int32_t storeys, engine::RandomStream& rng) {
    const float r = rng.Value();
    if (storeys >= 14) return r < 0.75f ? FacadeStyle::Glass : FacadeStyle::Concrete;
    if (storeys >= 6) {
        if (r < 0.45f) return FacadeStyle::Concrete;
        if (r < 0.70f) return FacadeStyle::Brick;
        if (r < 0.85f) return FacadeStyle::Glass;
        return FacadeStyle::Plaster;
    }
    if (r < 0.4f) return FacadeStyle::Brick;
    if (r < 0.8f) return FacadeStyle::Plaster;
    return FacadeStyle::Concrete;
}

// The ground storey has its own height and only the storeys above it use storeyHeight. Five
// storeys of 3.2 m thus add 12.8 m on top of the ground storey.
float TopOf(float baseY, int32_t storeys, float storeyHeight) {
    return baseY + M::kGroundStoreyHeight + float(std::max(0, storeys - 1)) * storeyHeight;
}

}  // namespace

float BuildingDesigner::StoreyHeight(FacadeStyle style) {
    switch (style) {
        case FacadeStyle::Glass: return 3.6f;
        case FacadeStyle::Concrete: return 3.4f;
        case FacadeStyle::Brick: return 3.2f;
        case FacadeStyle::Plaster: return 3.1f;
    }
    // Reached only by a value outside the enum.
    return 3.3f;
}

std::optional<Building> BuildingDesigner::Design(const BuildingBrief& brief, engine::RandomStream& rng) {
    const Lot& lot = brief.lot;
    const Arm street = LotPlanner::StreetSide(lot.rect, brief.blockInterior);
    Building b;
    b.name = brief.name;
    b.lot = brief.lotIndex;
    b.use = lot.use;

    // The landmark cases pull back the street side only, leaving an open forecourt: a garage
    // footprint 20 m deep towards the street keeps 11 m.
    GroundRect fp = lot.rect.Inset(rng.Range(0.8f, 1.8f));
    switch (lot.use) {
        case LotUse::Garage: fp = InsetSide(fp, street, 9.0f); break;
        case LotUse::PoliceStation: fp = InsetSide(fp, street, 4.0f); break;
        case LotUse::Hospital: fp = InsetSide(fp, street, 5.0f); break;
        default: break;
    }
    const float minSide = std::min(fp.Width(), fp.Depth());
    // Measured after the forecourt is taken off, so a lot that would hold a plain building can
    // still fail as a garage. One draw has already been used by then.
    if (minSide < 7.0f) return std::nullopt;

    // Height falls off from downtown; slim lots stay lower.
    int32_t storeys = 2 + int32_t(std::lround(std::pow(brief.centrality, 1.6f) * 26.0f * rng.Range(0.55f, 1.25f)));
    // Before this extra, centrality 0 gives 2 storeys, 0.5 gives about 7 to 13, and 1 gives 16 or
    // more.
    storeys += rng.Range(0, 3);
    if (brief.lowRise) storeys = std::min(storeys, 5);
    // The slimness limit is 1.4 storeys per metre of the short side, cut to a whole number: 12 m
    // allows 16. The inner max keeps the upper bound from falling below the lower one, which clamp
    // requires.
    storeys = std::clamp(storeys, 2, std::max(2, int32_t(minSide * 1.4f)));
    storeys = std::min(storeys, 34);

    // Landmarks replace the storey count worked out above, so the low-rise, slimness and 34-storey
    // limits do not apply to them.
    switch (lot.use) {
        case LotUse::PoliceStation:
            storeys = rng.Range(3, 5);
            b.style = FacadeStyle::Concrete;
            b.roof = RoofKind::Machinery;
            b.groundFloor = GroundFloorKind::Lobby;
            break;
        case LotUse::Hospital:
            storeys = rng.Range(6, 9);
            b.style = FacadeStyle::Plaster;
            b.roof = RoofKind::Helipad;
            b.groundFloor = GroundFloorKind::Lobby;
            break;
        case LotUse::Garage:
            storeys = 2;
            b.style = FacadeStyle::Concrete;
            b.roof = RoofKind::Flat;
            b.groundFloor = GroundFloorKind::GarageDoors;
            break;
        default: {
            // The style depends on the final storey count, so it is picked only after all the
            // limits.
            b.style = PickStyle(storeys, rng);
            const float r = rng.Value();
            switch (b.style) {
                case FacadeStyle::Glass: b.roof = r < 0.7f ? RoofKind::Machinery : RoofKind::Flat; break;
                case FacadeStyle::Brick: b.roof = r < 0.5f ? RoofKind::WaterTank : RoofKind::Flat; break;
                case FacadeStyle::Concrete: b.roof = r < 0.5f ? RoofKind::Machinery : RoofKind::Flat; break;
                case FacadeStyle::Plaster: b.roof = RoofKind::Flat; break;
            }
            // Glass always gets a lobby. For the other styles the shop draw is made only when the
            // lot is on a street, so the number of draws used varies with the lot.
            if (b.style == FacadeStyle::Glass)
                b.groundFloor = GroundFloorKind::Lobby;
            else
                b.groundFloor = lot.onStreet && rng.Value() < 0.7f ? GroundFloorKind::Shops : GroundFloorKind::Plain;
        }
    }
    b.palette = rng.Range(0, 4);
    b.storeys = storeys;
    b.storeyHeight = StoreyHeight(b.style);
    const float base = M::kKerbHeight;
    const float top = TopOf(base, storeys, b.storeyHeight);

    const bool special = lot.use != LotUse::Building;
    // The size tests come before the draw and short-circuit it, so small or low buildings use no
    // number here.
    if (!special && storeys >= 12 && minSide >= 22.0f && rng.Value() < 0.6f) {
        // Podium with a tower set back on it, sometimes a narrower crown.
        const int32_t podium = rng.Range(2, 5);
        // A podium of at most 5 storeys under a building of at least 12 leaves the tower a
        // positive height.
        const float podiumTop = TopOf(base, podium, b.storeyHeight);
        b.masses.push_back({fp, base, podiumTop});
        // The setback grows with the short side: at 22 m it is roughly 3.1 to 5.7 m.
        GroundRect tower = fp.Inset(minSide * rng.Range(0.14f, 0.26f));
        b.masses.push_back({tower, podiumTop, top});
        if (storeys >= 22 && rng.Value() < 0.5f) {
            const GroundRect crown = tower.Inset(std::min(tower.Width(), tower.Depth()) * 0.2f);
            // The crown rises above top, and its storeys are not counted in b.storeys.
            b.masses.push_back({crown, top, top + b.storeyHeight * float(rng.Range(2, 5))});
        }
    } else if (!special && storeys >= 4 && storeys <= 12 && minSide >= 18.0f && rng.Value() < 0.35f) {
        // An L: a full-height strip along the street and a lower wing behind one half.
        const float f = rng.Range(0.5f, 0.62f);
        const float w = rng.Range(0.45f, 0.65f);
        GroundRect front = fp, wing = fp;
        const bool leftWing = rng.Value() < 0.5f;
        switch (street) {
            case Arm::North:
                // The strip takes the share f of the depth on the street side, and the wing starts
                // exactly where it ends, so the two touch without overlapping. With a depth of 20
                // and f of 0.5, each gets 10. The other arms mirror this.
                front.minZ = fp.maxZ - fp.Depth() * f;
                wing.maxZ = front.minZ;
                if (leftWing) wing.maxX = fp.minX + fp.Width() * w; else wing.minX = fp.maxX - fp.Width() * w;
                break;
            case Arm::South:
                front.maxZ = fp.minZ + fp.Depth() * f;
                wing.minZ = front.maxZ;
                if (leftWing) wing.maxX = fp.minX + fp.Width() * w; else wing.minX = fp.maxX - fp.Width() * w;
                break;
            case Arm::East:
                front.minX = fp.maxX - fp.Width() * f;
                wing.maxX = front.minX;
                if (leftWing) wing.maxZ = fp.minZ + fp.Depth() * w; else wing.minZ = fp.maxZ - fp.Depth() * w;
                break;
            case Arm::West:
                front.maxX = fp.minX + fp.Width() * f;
                wing.minX = front.maxX;
                if (leftWing) wing.maxZ = fp.minZ + fp.Depth() * w; else wing.minZ = fp.maxZ - fp.Depth() * w;
                break;
        }
        // The wing stays below the strip, since storeys is at least 4 here, but never drops under
        // 2: 4 less 3 is raised to 2.
        const int32_t wingStoreys = std::max(2, storeys - rng.Range(1, 4));
        b.masses.push_back({front, base, top});
        b.masses.push_back({wing, base, TopOf(base, wingStoreys, b.storeyHeight)});
    } else {
        b.masses.push_back({fp, base, top});
    }

    // Door in the middle of the street side of the first mass.
    const GroundRect& m = b.masses.front().footprint;
    const engine::Vector3 out = ArmDirection(street);
    switch (street) {
        case Arm::North: b.entrance = {m.CenterX(), base, m.maxZ}; break;
        case Arm::South: b.entrance = {m.CenterX(), base, m.minZ}; break;
        case Arm::East: b.entrance = {m.maxX, base, m.CenterZ()}; break;
        case Arm::West: b.entrance = {m.minX, base, m.CenterZ()}; break;
    }
    // With x before z the yaw is measured from +Z: a street towards +Z gives 0, one towards +X
    // gives 90.
    b.entranceYaw = std::atan2(out.x, out.z) * engine::Mathf::Rad2Deg;
    return b;
}

}  // namespace Content
