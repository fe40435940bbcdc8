/*
 * Scatters street furniture, trees, quay equipment and garden walls over a finished city layout by
 * appending to its props list. Place runs the steps of one Placer in a fixed order: sidewalks,
 * lots, park, quay, border and low walls. Some steps put props at computed places without testing
 * them, while others ask Free, which sees whatever has been added so far. The steps share one
 * random stream, so an extra draw or a changed order alters the scenery that follows.
 */
#include "content/city/PropPlacer.h"

#include <cmath>

#include "content/city/CityMetrics.h"

namespace Content {
namespace {

using engine::Vector3;
using M = CityMetrics;

float YawOf(const Vector3& dir) { return std::atan2(dir.x, dir.z) * engine::Mathf::Rad2Deg; }

// Compares squared distances on the ground plane, so height plays no part, and a point exactly at
// the radius counts as outside.
bool WithinXZ(const Vector3& a, const Vector3& b, float radius) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz < radius * radius;
}

// A road segment's stretch between the corner squares.
struct Stretch {
    // d starts as the full vector and is scaled to unit length in the constructor, so a segment's
    // ends must not coincide.
    Vector3 from, d;
    float margin, usable;
    explicit Stretch(const RoadSegment& s) : from(s.from), d(s.to - s.from) {
        const float len = d.Magnitude();
        d = d / len;
        margin = M::kRoadHalfWidth + 4.0f;
        // Negative for a segment shorter than its two margins; callers test it against a minimum
        // before using it.
        usable = len - 2 * margin;
    }
    // Away from the road, on the given side (-1 or 1).
    Vector3 Out(int32_t side) const { return Vector3::Cross(Vector3::Up(), d) * float(side); }
};

// Works directly on the caller's layout and random stream through references, so it is meant to
// live for a single Place call.
struct Placer {
    CityLayout& L;
    engine::RandomStream& rng;

    void Add(PropKind kind, const Vector3& p, float yaw, int32_t variant = 0) {
        // Adds without a check; callers decide beforehand whether the place is free.
        L.props.push_back({kind, p, yaw, variant});
    }

    bool NearEntrance(const Vector3& p, float radius) const {
        for (const Building& b : L.buildings)
            if (WithinXZ(b.entrance, p, radius)) return true;
        return false;
    }

    // Measures between prop origins and knows nothing of their sizes, so the radius has to allow
    // for both props.
    bool Free(const Vector3& p, float radius) const {
        for (const CityProp& q : L.props)
            if (WithinXZ(q.position, p, radius)) return false;
        return true;
    }

    bool NearPoint(const Vector3& p, float radius) const {
        for (const CityPoint& q : L.points)
            if (WithinXZ(q.position, p, radius)) return true;
        return false;
    }

    // Along both sidewalks of every road segment, between the corner squares.
    void Sidewalks() {
        for (const RoadSegment& s : L.network.segments) {
            const Stretch st(s);
            const float usable = st.usable;
            if (usable < 10) continue;
            // Drawn once per segment, so both sides of a street agree on having trees.
            const bool treeLined = rng.Value() < 0.55f;
            for (int32_t side = -1; side <= 1; side += 2) {
                const Vector3 out = st.Out(side);
                // t runs along the usable stretch, fromKerb outwards from the edge of the
                // carriageway. Height is set to the sidewalk's, whatever the segment's own y.
                auto at = [&](float t, float fromKerb) {
                    Vector3 p = st.from + st.d * (st.margin + t) + out * (M::kCarriagewayHalfWidth + fromKerb);
                    p.y = M::kKerbHeight;
                    return p;
                };
                // At least two, so the division below has a gap to work with. A stretch of 70 gets
                // 3 lamps 35 apart, at 0, 35 and 70, with both ends lit.
                const int32_t lamps = std::max(2, int32_t(usable / 30.0f) + 1);
                const float step = usable / float(lamps - 1);
                // Turned to face the road, which brings the lamp's arm out over the carriageway.
                for (int32_t k = 0; k < lamps; ++k) Add(PropKind::StreetLamp, at(step * float(k), 0.6f), YawOf(-out));
                if (treeLined)
                    for (int32_t k = 0; k + 1 < lamps; ++k)
                        Add(PropKind::Tree, at(step * (float(k) + 0.5f), 1.3f), rng.Range(0.0f, 360.0f), rng.Range(0, 3));
                Add(PropKind::Hydrant, at(2.0f, 0.5f), YawOf(out));
                Add(PropKind::Bin, at(usable - 2.5f, 0.7f), YawOf(-out), rng.Range(0, 2));
                if (rng.Value() < 0.6f) {
                    // At 0.3 of a gap between lamps, off the lamp at its start and the tree at its
                    // middle, and at the back of the sidewalk.
                    const Vector3 p = at(step * (float(rng.Range(0, lamps - 1)) + 0.3f), M::kSidewalkWidth - 0.6f);
                    // A bench near a building's door is dropped, not moved.
                    if (!NearEntrance(p, 3.5f)) Add(PropKind::Bench, p, YawOf(-out), rng.Range(0, 2));
                }
            }
        }
    }

    void Lots() {
        for (size_t li = 0; li < L.lots.size(); ++li) {
            const Lot& lot = L.lots[li];
            // Keeps props away from the lot's edges; a lot with nothing left after that is
            // skipped.
            const GroundRect r = lot.rect.Inset(2.5f);
            if (r.Empty()) continue;
            // Both stay 0 for other uses, so their loops below don't run.
            int32_t trees = 0, benches = 0;
            switch (lot.use) {
                case LotUse::Plaza: trees = rng.Range(2, 5); benches = 2; break;
                case LotUse::Courtyard: trees = rng.Range(1, 4); benches = rng.Range(0, 2); break;
                default: break;
            }
            // The margin round a subway hole grows with the prop: 4 for a tree, 3 for a bench.
            // Free then also sees sidewalk props near the lot.
            auto blocked = [&](const Vector3& p, float radius) {
                for (const SubwayEntrance& s : L.subways)
                    if (s.hole.Expanded(radius + 1.0f).Contains(p.x, p.z)) return true;
                return !Free(p, radius);
            };
            // The 20 tries are shared by all trees of the lot, so a crowded lot ends up with fewer
            // and the loop still ends.
            for (int32_t t = 0, tries = 0; t < trees && tries < 20; ++tries) {
                // Values in braces are evaluated left to right, so x is drawn before z.
                Vector3 p{rng.Range(r.minX, r.maxX), M::kKerbHeight, rng.Range(r.minZ, r.maxZ)};
                if (blocked(p, 3.0f)) continue;
                Add(PropKind::Tree, p, rng.Range(0.0f, 360.0f), rng.Range(0, 3));
                ++t;
            }
            for (int32_t t = 0, tries = 0; t < benches && tries < 20; ++tries) {
                Vector3 p{rng.Range(r.minX, r.maxX), M::kKerbHeight, rng.Range(r.minZ, r.maxZ)};
                if (blocked(p, 2.0f)) continue;
                // Benches stand in quarter turns, in line with the lot's sides.
                Add(PropKind::Bench, p, float(rng.Range(0, 4)) * 90.0f, rng.Range(0, 2));
                ++t;
            }
            if (lot.use == LotUse::Plaza) {
                const Vector3 p{r.minX + 1.0f, M::kKerbHeight, r.minZ + 1.0f};
                if (!blocked(p, 1.0f)) Add(PropKind::Bin, p, 0, 1);
            }
        }
    }

    void Park() {
        // A negative index means the city has no park.
        if (L.parkBlock < 0) return;
        const GroundRect in = L.blocks[size_t(L.parkBlock)].interior;
        // Lamps and benches along the ring path, trees elsewhere off the hill top.
        const GroundRect ring = in.Inset(6.0f);
        // Lamps are spread evenly by distance along the ring's outline, starting at its min corner
        // and going east, north, west and south.
        const float perimeter = 2 * (ring.Width() + ring.Depth());
        const int32_t lamps = std::max(4, int32_t(perimeter / 26.0f));
        for (int32_t k = 0; k < lamps; ++k) {
            float t = perimeter * float(k) / float(lamps);
            Vector3 p;
            float yaw;
            // The conditions themselves reduce t, so each branch gets the distance along its own
            // side, and their order can't change. On a ring of 60 by 40 with 7 lamps, k = 3 gives
            // t = 85.7, minus 60 = 25.7: the east side.
            if (t < ring.Width()) { p = {ring.minX + t, 0, ring.minZ - 2.4f}; yaw = 0; }
            else if ((t -= ring.Width()) < ring.Depth()) { p = {ring.maxX + 2.4f, 0, ring.minZ + t}; yaw = 270; }
            else if ((t -= ring.Depth()) < ring.Width()) { p = {ring.maxX - t, 0, ring.maxZ + 2.4f}; yaw = 180; }
            else { t -= ring.Width(); p = {ring.minX - 2.4f, 0, ring.maxZ - t}; yaw = 90; }
            p.y = M::kKerbHeight;
            Add(PropKind::ParkLamp, p, yaw);
            // Every second lamp gets a bench, 3 to its side and slightly nearer the path. The
            // factor converts degrees to radians.
            if (k % 2 == 1) {
                const Vector3 inward = Vector3(std::sin(yaw * 0.0174533f), 0, std::cos(yaw * 0.0174533f));
                Add(PropKind::Bench, p + inward * 0.2f + Vector3(inward.z, 0, -inward.x) * 3.0f, yaw + 180.0f, 1);
            }
        }
        // One tree per 260 of area, with six tries for each on average: an interior of 8000 aims
        // at 30 trees in at most 180 tries.
        const int32_t trees = int32_t(in.Area() / 260.0f);
        for (int32_t t = 0, tries = 0; t < trees && tries < trees * 6; ++tries) {
            Vector3 p{rng.Range(in.minX + 2, in.maxX - 2), 0, rng.Range(in.minZ + 2, in.maxZ - 2)};
            // Keep the ring path and the hill's upper slopes open.
            const bool onPath = ring.Expanded(2.0f).Contains(p.x, p.z) && !ring.Inset(2.0f).Contains(p.x, p.z);
            // Hill heights above 35% of its top are left bare, and trees keep 4 from other props.
            // The tests ignore p.y, which is set after they pass.
            if (onPath || L.hill.HeightAt(p.x, p.z) > L.hill.height * 0.35f || !Free(p, 4.0f)) continue;
            p.y = M::kKerbHeight + L.hill.HeightAt(p.x, p.z);
            Add(PropKind::Tree, p, rng.Range(0.0f, 360.0f), rng.Range(0, 3));
            ++t;
        }
    }

    void Quay() {
        // Positions across the quay are counted from the water's edge, growing inland along +z.
        const float edge = L.waterEdgeZ;
        GroundRect quay;
        bool found = false;
        for (const GroundPlatform& p : L.platforms)
            if (p.kind == PlatformKind::Quay) { quay = p.rect; found = true; }
        // Without a quay the whole step ends, including the cranes on the piers. If there are
        // several, the last one in the list is used.
        if (!found) return;
        auto onSlipway = [&](float x) {
            for (const Ramp& r : L.ramps)
                if (r.slipway && std::fabs(x - r.foot.x) < r.width * 0.5f + 1.0f) return true;
            return false;
        };
        // Probes nine points in a 4 by 4 square, so a lamp also keeps off a ramp that begins just
        // beside it.
        auto nearRamp = [&](float x, float z) {
            float h;
            for (const Ramp& r : L.ramps)
                for (float dx : {-2.0f, 0.0f, 2.0f})
                    for (float dz : {-2.0f, 0.0f, 2.0f})
                        if (r.HeightAt(x + dx, z + dz, h)) return true;
            return false;
        };
        // Bollards line the water's edge and leave a gap at slipways, where the way into the water
        // has to stay open.
        for (float x = quay.minX + 4; x < quay.maxX - 4; x += 9.0f)
            if (!onSlipway(x)) Add(PropKind::Bollard, {x, M::kKerbHeight, edge + 0.6f}, 0);
        // Yaw 180 points the lamp's arm back towards the water.
        for (float x = quay.minX + 10; x < quay.maxX - 10; x += 36.0f)
            if (!nearRamp(x, edge + 13.0f)) Add(PropKind::StreetLamp, {x, M::kKerbHeight, edge + 13.0f}, 180);
        // Container stacks in the east yard, cranes on the piers.
        const float yardX0 = quay.maxX - quay.Width() * 0.3f;
        // Turned by 90, a container lies 6.06 along x, so a spacing of 7.5 leaves 1.44 between
        // stacks. The three rows end at 12.62 from the edge, short of the lamps at 13.
        for (float x = yardX0; x < quay.maxX - 8; x += 7.5f)
            for (int32_t row = 0; row < 3; ++row) {
                const int32_t height = rng.Range(1, 4);
                // Levels are 2.6 apart for a box 2.59 high, and each one draws its own colour.
                for (int32_t level = 0; level < height; ++level)
                    Add(PropKind::Container, {x, M::kKerbHeight + 2.6f * float(level), edge + 5.0f + 3.2f * float(row)}, 90.0f,
                        rng.Range(0, 4));
            }
        for (const GroundPlatform& p : L.platforms) {
            if (p.kind != PlatformKind::Pier) continue;
            // One crane on each pier, shifted 4 inland from its centre and standing on the pier's
            // own surface.
            Add(PropKind::Crane, {p.rect.CenterX(), p.topY, p.rect.CenterZ() + 4.0f}, 0, 0);
            for (float z = p.rect.minZ + 2; z < p.rect.maxZ - 2; z += 8.0f) {
                Add(PropKind::Bollard, {p.rect.minX + 0.6f, p.topY, z}, 0);
                Add(PropKind::Bollard, {p.rect.maxX - 0.6f, p.topY, z}, 0);
            }
        }
    }

    // Garden walls at the back of some sidewalks, clear of doors, stairs, marked points and
    // the other furniture. Last, so the earlier scenery stays where it was.
    void LowWalls() {
        for (const RoadSegment& s : L.network.segments) {
            const Stretch st(s);
            if (st.usable < 20) continue;
            for (int32_t side = -1; side <= 1; side += 2) {
                // About half the street sides get a wall. The position is drawn after this, so a
                // skipped side uses one random number.
                if (rng.Value() >= 0.5f) continue;
                const Vector3 out = st.Out(side);
                Vector3 p = st.from + st.d * (st.margin + st.usable * rng.Range(0.3f, 0.7f)) +
                            out * (M::kCarriagewayHalfWidth + M::kSidewalkWidth - 0.35f);
                p.y = M::kKerbHeight;
                bool nearStairs = false;
                for (const SubwayEntrance& e : L.subways) nearStairs |= e.hole.Expanded(3.0f).Contains(p.x, p.z);
                // A spot that fails is given up without another try. The 2.5 leaves room around a
                // wall that reaches 1.55 to each side of its middle.
                if (nearStairs || NearEntrance(p, 6.0f) || NearPoint(p, 8.0f) || !Free(p, 2.5f)) continue;
                Add(PropKind::LowWall, p, YawOf(-out));
            }
        }
    }

    void Border() {
        for (const GroundPlatform& p : L.platforms) {
            if (p.kind != PlatformKind::Border) continue;
            // Trees down the middle of the verge, beyond the sidewalk band.
            const bool alongX = p.rect.Width() > p.rect.Depth();
            const float len = alongX ? p.rect.Width() : p.rect.Depth();
            // The spacing is drawn on each step, even when Free refuses the tree.
            for (float t = 10; t < len - 10; t += rng.Range(11.0f, 17.0f)) {
                Vector3 q = alongX ? Vector3(p.rect.minX + t, 0, 0) : Vector3(0, 0, p.rect.minZ + t);
                // Measured from the outer edge: with a depth of 16 and a sidewalk of 4 the row
                // would stand 6 in. Strips along z pick their outer edge by lying wholly at x <= 0
                // or not.
                if (alongX) q.z = p.rect.maxZ - (p.rect.Depth() - M::kSidewalkWidth) * 0.5f;
                else if (p.rect.maxX <= 0) q.x = p.rect.minX + (p.rect.Width() - M::kSidewalkWidth) * 0.5f;
                else q.x = p.rect.maxX - (p.rect.Width() - M::kSidewalkWidth) * 0.5f;
                q.y = p.topY;
                if (Free(q, 4.0f)) Add(PropKind::Tree, q, rng.Range(0.0f, 360.0f), rng.Range(0, 3));
            }
        }
    }
};

}  // namespace

// Buildings, lots, subways, ramps, platforms and points have to be in the layout already, since
// the steps read them to keep clear.
void PropPlacer::Place(CityLayout& layout, engine::RandomStream& rng) {
    Placer p{layout, rng};
    p.Sidewalks();
    p.Lots();
    p.Park();
    p.Quay();
    p.Border();
    p.LowWalls();
}

}  // namespace Content
