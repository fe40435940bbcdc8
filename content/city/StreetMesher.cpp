/*
 * Builds the ground meshes of a laid-out city: road pieces with their markings, blocks, borders,
 * quays, piers and the land and water beyond. Each builder works in world coordinates and
 * subtracts the origin o as it emits geometry, so a mesh is local to o, and sorts its faces into
 * one submesh per ground surface. Neighbouring surfaces are cut to meet at their edges instead of
 * overlapping. WallSolids yields plain boxes, which Border also uses to draw its walls.
 */
#include "content/city/StreetMesher.h"

#include <cmath>

#include "content/city/CityMetrics.h"

namespace Content {
namespace {

using engine::Vector2;
using engine::Vector3;
using M = CityMetrics;

// Width of the kerb strip on top of a platform, shared by blocks, borders and the quay.
constexpr float kKerbStone = 0.3f;
constexpr float kFar = 3000.0f;

void FloorRect(MeshBuilder& mb, int32_t sub, const GroundRect& r, float y, float tile, const Vector3& o) {
    mb.Floor(sub, r.minX - o.x, r.minZ - o.z, r.maxX - o.x, r.maxZ - o.z, y - o.y, tile);
}

// The ring of a rectangle outside an inner one, as four strips.
void Ring(MeshBuilder& mb, int32_t sub, const GroundRect& outer, const GroundRect& inner, float y, float tile,
          const Vector3& o) {
    // The south and north strips take the full width and the other two only the span between, so
    // corners are covered once. With outer 0 to 10 and inner 2 to 8, the south strip is 10 by 2
    // and the west one 2 by 6. The inner rectangle must lie within the outer.
    FloorRect(mb, sub, {outer.minX, outer.minZ, outer.maxX, inner.minZ}, y, tile, o);
    FloorRect(mb, sub, {outer.minX, inner.maxZ, outer.maxX, outer.maxZ}, y, tile, o);
    FloorRect(mb, sub, {outer.minX, inner.minZ, inner.minX, inner.maxZ}, y, tile, o);
    FloorRect(mb, sub, {inner.maxX, inner.minZ, outer.maxX, inner.maxZ}, y, tile, o);
}

enum class Face { South, East, North, West };

// One vertical face along an edge of a rectangle, looking out of it.
void EdgeFace(MeshBuilder& mb, int32_t sub, const GroundRect& r, Face f, float y0, float y1, float tile,
              const Vector3& o) {
    const float h = y1 - y0, w = r.Width(), d = r.Depth();
    // The v coordinate comes from the height itself, so the texture keeps its level on faces that
    // start at different heights. The four cases below walk the edges in one rotational sense,
    // which keeps every face looking outwards.
    const Vector2 uv0(0, y0 / tile);
    switch (f) {
        case Face::South: mb.Wall(sub, Vector3(r.minX, y0, r.minZ) - o, {w, 0, 0}, h, uv0, {w / tile, y1 / tile}); break;
        case Face::East: mb.Wall(sub, Vector3(r.maxX, y0, r.minZ) - o, {0, 0, d}, h, uv0, {d / tile, y1 / tile}); break;
        case Face::North: mb.Wall(sub, Vector3(r.maxX, y0, r.maxZ) - o, {-w, 0, 0}, h, uv0, {w / tile, y1 / tile}); break;
        case Face::West: mb.Wall(sub, Vector3(r.minX, y0, r.maxZ) - o, {0, 0, -d}, h, uv0, {d / tile, y1 / tile}); break;
    }
}

// A mark on the carriageway from a to b (its centre line), of the given width.
void Stripe(MeshBuilder& mb, int32_t sub, const Vector3& a, const Vector3& b, float width, const Vector3& o) {
    const Vector3 d = (b - a).Normalized();
    const Vector3 side = Vector3::Cross(Vector3::Up(), d) * (width * 0.5f);
    // Raises the mark above the surface it is painted on, as coplanar faces would flicker. The
    // height of that surface comes in with a and b.
    const Vector3 lift = Vector3(0, StreetMesher::kMarkingLift, 0) - o;
    mb.Quad(sub, a - side + lift, b - side + lift, b + side + lift, a + side + lift, {0, 0}, {1, (b - a).Magnitude()});
}

void ParkingBays(MeshBuilder& mb, const GroundRect& lot, float y, const Vector3& o) {
    const bool alongX = lot.Width() >= lot.Depth();
    const float length = alongX ? lot.Width() : lot.Depth();
    const float depth = alongX ? lot.Depth() : lot.Width();
    // Two rows, each 5 deep and 0.5 from its edge, need this depth: at 12 they span 0.5 to 5.5 and
    // 6.5 to 11.5 and still stay apart.
    if (depth < 12 || length < 8) return;
    // Whole bays only, with 1 kept free at the start. A length of 20 gives 18 / 2.6 = 6 bays, and
    // the inclusive loop below draws their 7 lines, from 1 to 16.6.
    const int32_t bays = int32_t((length - 2) / 2.6f);
    for (int32_t row = 0; row < 2; ++row) {
        const float d0 = row == 0 ? 0.5f : depth - 5.5f, d1 = d0 + 5.0f;
        for (int32_t k = 0; k <= bays; ++k) {
            const float t = 1.0f + 2.6f * float(k);
            const Vector3 a = alongX ? Vector3(lot.minX + t, y, lot.minZ + d0) : Vector3(lot.minX + d0, y, lot.minZ + t);
            const Vector3 b = alongX ? Vector3(lot.minX + t, y, lot.minZ + d1) : Vector3(lot.minX + d1, y, lot.minZ + t);
            Stripe(mb, LineWhite, a, b, 0.12f, o);
        }
    }
}

}  // namespace

MeshBuilder StreetMesher::RoadPiece(const Content::RoadPiece& piece, const CityLayout& L, const Vector3& o) {
    MeshBuilder mb(kGroundSurfaceCount);
    FloorRect(mb, Asphalt, piece.rect, 0.0f, 6.0f, o);
    // Junctions stay plain asphalt; only for other pieces is the index one into the segments.
    if (piece.junction) return mb;

    const RoadSegment& s = L.network.segments[size_t(piece.index)];
    // The same three-arm rule that places the traffic lights, so stop lines appear just at the
    // ends that have them.
    const bool lightsAtFrom = L.network.junctions[size_t(s.fromJunction)].ArmCount() >= 3;
    const bool lightsAtTo = L.network.junctions[size_t(s.toJunction)].ArmCount() >= 3;
    const float cw = M::kCarriagewayHalfWidth;
    const Vector3 d = (s.to - s.from).Normalized();
    const Vector3 right = Vector3::Cross(Vector3::Up(), d);
    // Measured between the junction boxes, so `along` runs from 0 at one box to len at the other,
    // and a positive `across` is to the right when facing `to`.
    const float len = (s.to - s.from).Magnitude() - 2 * cw;
    const Vector3 start = s.from + d * cw;
    auto at = [&](float along, float across) { return start + d * along + right * across; };

    const float zebra = M::kSidewalkWidth;
    const float lineStart = zebra + 1.6f, lineEnd = len - zebra - 1.6f;
    const float laneEdge = M::kSpacerWidth + M::kLanesPerDirection * M::kLaneWidth;
    // On a short segment the clearances kept for the two crossings meet or pass each other, and
    // the centre and divider lines are left out.
    if (lineEnd > lineStart) {
        // Double yellow centre line, dashed lane dividers.
        for (float side : {-1.0f, 1.0f}) {
            Stripe(mb, LineYellow, at(lineStart, side * 0.12f), at(lineEnd, side * 0.12f), 0.1f, o);
            const float divider = side * (M::kSpacerWidth + M::kLaneWidth);
            // Dashes of 3 with gaps of 6, and the last one must fit whole: over a stretch of 20
            // they start at 0 and 9, while one at 18 would end at 21 and is dropped.
            for (float a = lineStart; a + 3.0f <= lineEnd; a += 9.0f)
                Stripe(mb, LineWhite, at(a, divider), at(a + 3.0f, divider), kLineWidth, o);
        }
    }
    // Edge lines between the crossings.
    for (float side : {-1.0f, 1.0f})
        Stripe(mb, LineWhite, at(zebra, side * (laneEdge + 0.1f)), at(len - zebra, side * (laneEdge + 0.1f)), kLineWidth, o);
    // Zebra crossings at both ends.
    for (float a0 : {0.25f, len - zebra + 0.25f})
        for (float c = -cw + 0.9f; c < cw - 0.5f; c += 1.0f) Stripe(mb, LineWhite, at(a0, c), at(a0 + zebra - 0.5f, c), 0.5f, o);
    // Stop lines across the lanes that lead into a junction with lights.
    if (lightsAtFrom) Stripe(mb, LineWhite, at(zebra + 0.7f, -M::kSpacerWidth), at(zebra + 0.7f, -laneEdge), 0.4f, o);
    // Cars heading for `to` drive on the positive side and those heading for `from` on the
    // negative one, so each line covers only the half of the road that approaches its junction.
    if (lightsAtTo) Stripe(mb, LineWhite, at(len - zebra - 0.7f, M::kSpacerWidth), at(len - zebra - 0.7f, laneEdge), 0.4f, o);
    return mb;
}

MeshBuilder StreetMesher::Block(int32_t block, const CityLayout& L, const Vector3& o) {
    MeshBuilder mb(kGroundSurfaceCount);
    const CityBlock& b = L.blocks[size_t(block)];
    const float top = M::kKerbHeight;
    const GroundRect& p = b.platform;
    const GroundRect& in = b.interior;
    Ring(mb, Kerb, p, p.Inset(kKerbStone), top, 1.0f, o);
    // The kerb faces begin slightly below the road surface at 0, so no gap shows where the two
    // meet.
    for (Face f : {Face::South, Face::East, Face::North, Face::West}) EdgeFace(mb, Kerb, p, f, -0.05f, top, 1.0f, o);
    Ring(mb, Sidewalk, p.Inset(kKerbStone), in, top, 3.0f, o);

    if (b.kind == BlockKind::Park) {
        // The path's centre line lies 6 inside the interior and the path is 3 wide: grass up to
        // 4.5, path to 7.5, lawn within. The early return means a park's lots get no surface of
        // their own.
        const GroundRect ring = in.Inset(6.0f);
        const GroundRect pathOut = ring.Expanded(1.5f), pathIn = ring.Inset(1.5f);
        Ring(mb, Grass, in, pathOut, top, 6.0f, o);
        Ring(mb, Path, pathOut, pathIn, top, 3.0f, o);
        FloorRect(mb, Grass, pathIn, top, 6.0f, o);
        return mb;
    }
    for (const Lot& lot : L.lots) {
        if (lot.block != block) continue;
        const GroundRect& r = lot.rect;
        switch (lot.use) {
            case LotUse::Building: FloorRect(mb, Paving, r, top, 2.0f, o); break;
            case LotUse::Garage: FloorRect(mb, Concrete, r, top, 4.0f, o); break;
            case LotUse::PoliceStation:
            case LotUse::Hospital: FloorRect(mb, Plaza, r, top, 4.0f, o); break;
            case LotUse::Courtyard:
                Ring(mb, Paving, r, r.Inset(1.2f), top, 2.0f, o);
                FloorRect(mb, Grass, r.Inset(1.2f), top, 6.0f, o);
                break;
            case LotUse::Parking:
                FloorRect(mb, Asphalt, r, top, 6.0f, o);
                ParkingBays(mb, r, top, o);
                break;
            case LotUse::Plaza: {
                // The floor is cut open over each subway entrance whose hole lies wholly inside
                // this lot; otherwise paving would cover the stairwell opening.
                std::vector<GroundRect> holes;
                for (const SubwayEntrance& s : L.subways)
                    if (r.ContainsRect(s.hole)) holes.push_back(s.hole);
                for (const GroundRect& part : Subtract(r, holes)) FloorRect(mb, Plaza, part, top, 4.0f, o);
                break;
            }
        }
    }
    return mb;
}

std::vector<SolidBox> StreetMesher::WallSolids(const GroundPlatform& p, const CityLayout& L) {
    std::vector<SolidBox> out;
    const GroundRect& r = p.rect;
    const float t = kWallThickness, top = p.topY;
    const float half = L.size * 0.5f;
    if (p.kind == PlatformKind::Border) {
        // The side is deduced from the rectangle, north first. With a size of 400, a strip
        // reaching z = 200 is the north one only if wider than deep; a west strip may reach that
        // far too, but is deeper than wide. What is neither north nor west is taken as east. The
        // 0.01 absorbs rounding.
        const float h = top + M::kBoundaryWallHeight;
        if (r.maxZ >= half - 0.01f && r.Width() > r.Depth())
            out.push_back({{r.minX, top, r.maxZ - t}, {r.maxX, h, r.maxZ}});
        else if (r.minX <= -half + 0.01f)
            out.push_back({{r.minX, top, r.minZ}, {r.minX + t, h, r.maxZ}});
        else
            out.push_back({{r.maxX - t, top, r.minZ}, {r.maxX, h, r.maxZ}});
    }
    // A platform whose southern edge lies on the water line also gets a solid from the seabed to
    // just under its top. A border strip can thus return two boxes.
    if ((p.kind == PlatformKind::Border || p.kind == PlatformKind::Quay) && std::fabs(r.minZ - L.waterEdgeZ) < 0.01f)
        out.push_back({{r.minX, M::kSeabedY, r.minZ}, {r.maxX, top - 0.05f, r.minZ + t}});
    return out;
}

MeshBuilder StreetMesher::Border(const GroundPlatform& p, const CityLayout& L, const Vector3& o) {
    MeshBuilder mb(kGroundSurfaceCount);
    const GroundRect& r = p.rect;
    const float top = p.topY;
    const float half = L.size * 0.5f;
    const float sw = M::kSidewalkWidth;
    GroundRect band, kerb;
    Face face;
    // These tests must match those in WallSolids, or the sidewalk and the boundary wall would
    // disagree on which side faces the city.
    if (r.maxZ >= half - 0.01f && r.Width() > r.Depth()) {
        band = {r.minX, r.minZ, r.maxX, r.minZ + sw};
        kerb = {r.minX, r.minZ, r.maxX, r.minZ + kKerbStone};
        face = Face::South;
    } else if (r.minX <= -half + 0.01f) {
        band = {r.maxX - sw, r.minZ, r.maxX, r.maxZ};
        kerb = {r.maxX - kKerbStone, r.minZ, r.maxX, r.maxZ};
        face = Face::East;
    } else {
        band = {r.minX, r.minZ, r.minX + sw, r.maxZ};
        kerb = {r.minX, r.minZ, r.minX + kKerbStone, r.maxZ};
        face = Face::West;
    }
    FloorRect(mb, Kerb, kerb, top, 1.0f, o);
    // Kerb, sidewalk and grass are each cut out of the next larger area, so no two floors share
    // the same spot at the same height.
    for (const GroundRect& part : Subtract(band, {kerb})) FloorRect(mb, Sidewalk, part, top, 3.0f, o);
    for (const GroundRect& part : Subtract(r, {band})) FloorRect(mb, Grass, part, top, 6.0f, o);
    EdgeFace(mb, Kerb, r, face, -0.05f, top, 1.0f, o);
    for (const SolidBox& w : WallSolids(p, L)) {
        // A bottom below zero marks the solid at the water, since boundary walls start at the
        // platform's top. It is drawn as one outer face up to the full top, not as a box.
        if (w.min.y < 0) {
            EdgeFace(mb, Concrete, r, Face::South, M::kSeabedY, top, 4.0f, o);
            continue;
        }
        mb.Box(Concrete, w.min - o, w.max - o, 2.0f);
    }
    return mb;
}

MeshBuilder StreetMesher::Quay(const GroundPlatform& p, const Vector3& o) {
    MeshBuilder mb(kGroundSurfaceCount);
    const GroundRect& r = p.rect;
    const float top = p.topY;
    // The quay has its street to the north and water to the south, so the sidewalk and kerb take
    // the northern edge and concrete fills the rest.
    const GroundRect band{r.minX, r.maxZ - M::kSidewalkWidth, r.maxX, r.maxZ};
    const GroundRect kerb{r.minX, r.maxZ - kKerbStone, r.maxX, r.maxZ};
    FloorRect(mb, Kerb, kerb, top, 1.0f, o);
    FloorRect(mb, Sidewalk, {band.minX, band.minZ, band.maxX, kerb.minZ}, top, 3.0f, o);
    FloorRect(mb, Concrete, {r.minX, r.minZ, r.maxX, band.minZ}, top, 4.0f, o);
    EdgeFace(mb, Kerb, r, Face::North, -0.05f, top, 1.0f, o);
    EdgeFace(mb, Concrete, r, Face::South, M::kSeabedY, top, 4.0f, o);
    return mb;
}

MeshBuilder StreetMesher::Pier(const GroundPlatform& p, const Vector3& o) {
    MeshBuilder mb(kGroundSurfaceCount);
    const GroundRect& r = p.rect;
    FloorRect(mb, Planks, r, p.topY, 4.0f, o);
    // The northern end gets no face; the sides reach down only to the deck's underside, and
    // columns carry on from there to the seabed.
    for (Face f : {Face::South, Face::East, Face::West}) EdgeFace(mb, Planks, r, f, p.bottomY, p.topY, 4.0f, o);
    // Pairs of columns every 6, beginning 1 from the southern end: a pier 20 long has them at 1,
    // 7, 13 and 19.
    for (float z = r.minZ + 1.0f; z < r.maxZ; z += 6.0f)
        for (float x : {r.minX + 0.6f, r.maxX - 0.6f})
            mb.Cylinder(Concrete, Vector3(x, M::kSeabedY, z) - o, 0.3f, p.bottomY - M::kSeabedY, 8);
    return mb;
}

MeshBuilder StreetMesher::Surroundings(const CityLayout& L, const Vector3& o) {
    MeshBuilder mb(kGroundSurfaceCount);
    const float half = L.size * 0.5f;
    const float top = M::kKerbHeight;
    // Water spans the full width south of the water line, and three grass areas fill the north,
    // west and east. They share edges and leave the city's own square open for the other meshes.
    FloorRect(mb, Water, {-kFar, -kFar, kFar, L.waterEdgeZ}, M::kWaterSurfaceY, 12.0f, o);
    FloorRect(mb, Grass, {-kFar, half, kFar, kFar}, top, 8.0f, o);
    FloorRect(mb, Grass, {-kFar, L.waterEdgeZ, -half, half}, top, 8.0f, o);
    FloorRect(mb, Grass, {half, L.waterEdgeZ, kFar, half}, top, 8.0f, o);
    return mb;
}

}  // namespace Content
