/*
 * Chooses where parked cars can stand and appends those points to the layout's parking list. Place
 * first takes the spot beside the player's start, then walks the kerbs of the road segments, then
 * the bays of parking lots. KerbClear tests a kerb spot against the parking chosen so far, so that
 * order gives the start spot priority. Kerb spots and bays are thinned by draws from one random
 * stream, which makes the result depend on the order of segments and lots.
 */
#include "content/city/ParkingPlanner.h"

#include <cmath>

#include "content/city/CityMetrics.h"

namespace Content {
namespace {

using engine::Vector3;
using M = CityMetrics;
using P = ParkingPlanner;

// Share of the free kerbside spots and lot bays that get a point.
constexpr float kKerbShare = 0.4f;
constexpr float kBayShare = 0.5f;
// A car is not parked where the game puts things down (a garage's vehicle, a respawn).
constexpr float kPointClearance = 6.0f;
// How far ahead of the hero the car beside "PlayerStart" stands.
constexpr float kAheadOfStart = 3.5f;

// Yaw is in degrees, 0 along +z and 90 along +x; Forward is the inverse.
float YawOf(const Vector3& dir) { return std::atan2(dir.x, dir.z) * engine::Mathf::Rad2Deg; }
Vector3 Forward(float yaw) {
    const float r = yaw * engine::Mathf::Deg2Rad;
    return {std::sin(r), 0, std::cos(r)};
}

// Along and across a parked car: how far a point lies ahead of its middle and to its right.
struct Frame {
    // Declaration order matters: right is computed from forward, which has to be initialised
    // first. Both are horizontal, so Along and Across ignore differences in height.
    Vector3 at, forward, right;
    explicit Frame(const ParkingPoint& p) : at(p.position), forward(Forward(p.yaw)), right(forward.z, 0, -forward.x) {}
    float Along(const Vector3& q) const { return Vector3::Dot(q - at, forward); }
    float Across(const Vector3& q) const { return Vector3::Dot(q - at, right); }
};

float Clearance(PropKind kind) { return kind == PropKind::Hydrant ? P::kHydrantClearance : P::kFurnitureClearance; }

// True when nothing conflicts with a car at p: street furniture, marked points, subway entrances
// and parking already chosen.
bool KerbClear(const CityLayout& L, const ParkingPoint& p) {
    const Frame f(p);
    for (const CityProp& q : L.props) {
        // Furniture on this kerb's sidewalk, beside the car or where its doors open.
        if (std::fabs(f.Across(q.position)) > P::kKerbGap + M::kSidewalkWidth * 0.5f) continue;
        // Measured from the car's middle, so half its length is added: a hydrant blocks within 2.1
        // + 3.0 = 5.1 along the kerb, other furniture within 2.1 + 1.2 = 3.3.
        if (std::fabs(f.Along(q.position)) < P::kCarLength * 0.5f + Clearance(q.kind)) return false;
    }
    // Distances are taken on the ground plane. "PlayerStart" is exempt, as a car is wanted next to
    // it.
    for (const CityPoint& q : L.points)
        if (q.name != "PlayerStart" && Vector3::Distance(Vector3(q.position.x, 0, q.position.z),
                                                         Vector3(p.position.x, 0, p.position.z)) < kPointClearance)
            return false;
    for (const SubwayEntrance& s : L.subways)
        if (s.clearArea.Contains(p.position.x, p.position.z)) return false;
    // Neighbours in a row stand exactly one pitch apart; the 0.01 keeps rounding from making them
    // block each other.
    for (const ParkingPoint& q : L.parking)
        if (Vector3::Distance(q.position, p.position) < P::kKerbPitch - 0.01f) return false;
    return true;
}

void Kerbside(CityLayout& L, engine::RandomStream& rng) {
    for (const RoadSegment& s : L.network.segments) {
        Vector3 d = s.to - s.from;
        d.y = 0;
        const float length = d.Magnitude();
        // Leaves out segments whose two junction clearances meet or overlap, and with them zero
        // lengths that the division below couldn't take.
        if (length <= 2 * P::kJunctionClearance) continue;
        d = d / length;
        const int32_t spots = int32_t((length - 2 * P::kJunctionClearance) / P::kKerbPitch);
        // Centres the row on the segment. A length of 100 leaves 66 between the clearances, room
        // for 10 spots, and the first middle stands at (100 - 58.5) / 2 = 20.75.
        const float start = (length - float(spots - 1) * P::kKerbPitch) * 0.5f;
        for (int32_t side = -1; side <= 1; side += 2) {
            // Traffic keeps right: on the right of the segment's direction cars face along it.
            const Vector3 out = Vector3::Cross(Vector3::Up(), d) * float(side);
            const float yaw = YawOf(d * float(side));
            for (int32_t k = 0; k < spots; ++k) {
                Vector3 at = s.from + d * (start + P::kKerbPitch * float(k)) + out * (M::kCarriagewayHalfWidth - P::kKerbGap);
                at.y = L.GroundHeightAt(at.x, at.z);
                const ParkingPoint p{at, yaw, ParkingKind::Kerbside};
                // The draw comes before the clearance test, so each spot uses one random number
                // whether it is free or not, and moving a prop doesn't shift the later draws.
                if (rng.Value() < kKerbShare && KerbClear(L, p)) L.parking.push_back(p);
            }
        }
    }
}

}  // namespace

// Projects the point onto each segment and keeps the nearest one. out is written only when a
// segment qualifies and is untouched on false. It does no clearance test against props or other
// parking.
bool ParkingPlanner::KerbsideBeside(const CityLayout& L, const Vector3& point, ParkingPoint& out) {
    // Doubles as the search limit: a segment has to beat it to count, and each hit tightens it. On
    // a tie the earlier segment stays.
    float best = M::kRoadHalfWidth + 1.0f;
    bool found = false;
    for (const RoadSegment& s : L.network.segments) {
        Vector3 d = s.to - s.from;
        d.y = 0;
        const float length = d.Magnitude();
        if (length <= 0) continue;
        d = d / length;
        const Vector3 rel(point.x - s.from.x, 0, point.z - s.from.z);
        const float along = Vector3::Dot(rel, d);
        // The projection has to fall between the junction clearances, which also rules out
        // segments shorter than both together.
        if (along < kJunctionClearance || along > length - kJunctionClearance) continue;
        const Vector3 right = Vector3::Cross(Vector3::Up(), d);
        const float across = Vector3::Dot(rel, right);
        if (std::fabs(across) >= best) continue;
        best = std::fabs(across);
        // A point exactly on the centre line counts as the right-hand side. The same sign moves
        // the car across and turns it to face that side's traffic.
        const float side = across < 0 ? -1.0f : 1.0f;
        Vector3 at = s.from + d * along + right * (side * (M::kCarriagewayHalfWidth - kKerbGap));
        at.y = L.GroundHeightAt(at.x, at.z);
        out = {at, YawOf(d * side), ParkingKind::Kerbside};
        found = true;
    }
    return found;
}

std::vector<ParkingPoint> ParkingPlanner::LotBays(const GroundRect& lot, float groundY) {
    std::vector<ParkingPoint> out;
    const bool alongX = lot.Width() >= lot.Depth();
    const float length = alongX ? lot.Width() : lot.Depth();
    const float depth = alongX ? lot.Depth() : lot.Width();
    // Two rows with their insets take 2 x 5.5 = 11 of the depth, so 12 leaves a narrow aisle. A
    // length of 8 still gives two bays per row.
    if (depth < 12 || length < 8) return out;
    // Rounded down: a length of 20 gives 18 / 2.6, so 6 bays. The first middle lies at 2.3, and
    // the leftover stays at the far end.
    const int32_t bays = int32_t((length - 2 * kBayEnd) / kBayWidth);
    for (int32_t row = 0; row < 2; ++row) {
        // Nose in, towards the lot's edge; the aisle runs between the rows.
        const float middle = row == 0 ? kBayInset + kBayDepth * 0.5f : depth - kBayInset - kBayDepth * 0.5f;
        const Vector3 nose = alongX ? Vector3(0, 0, row == 0 ? -1.0f : 1.0f) : Vector3(row == 0 ? -1.0f : 1.0f, 0, 0);
        for (int32_t k = 0; k < bays; ++k) {
            const float t = kBayEnd + kBayWidth * (float(k) + 0.5f);
            const Vector3 at = alongX ? Vector3(lot.minX + t, groundY, lot.minZ + middle)
                                      : Vector3(lot.minX + middle, groundY, lot.minZ + t);
            out.push_back({at, YawOf(nose), ParkingKind::Lot});
        }
    }
    return out;
}

void ParkingPlanner::Place(CityLayout& L, engine::RandomStream& rng) {
    if (const CityPoint* start = L.FindPoint("PlayerStart")) {
        ParkingPoint p;
        // Taken without a random draw or KerbClear, so the start gets its car wherever a street is
        // in reach.
        if (KerbsideBeside(L, start->position + Forward(start->yaw) * kAheadOfStart, p)) L.parking.push_back(p);
    }
    Kerbside(L, rng);
    for (const Lot& lot : L.lots) {
        if (lot.use != LotUse::Parking) continue;
        // One draw per bay, with no check for obstacles.
        for (const ParkingPoint& p : LotBays(lot.rect, M::kKerbHeight))
            if (rng.Value() < kBayShare) L.parking.push_back(p);
    }
}

}  // namespace Content
