/*
 * Cuts a block interior into lots by recursive splitting, marks the ones that reach the block's
 * edge and picks the side on which a lot faces the street. Cut positions come from the caller's
 * random stream, and the first half is split completely before the second, so changing the number
 * or order of draws changes the layout.
 */
#include "content/city/LotPlanner.h"

#include <algorithm>
#include <cmath>

namespace Content {
namespace {

constexpr float kEdgeEps = 0.01f;

void Split(const GroundRect& r, std::vector<GroundRect>& out, engine::RandomStream& rng) {
    const float w = r.Width(), d = r.Depth();
    const float longer = std::max(w, d);
    // Stops when the rect is short enough or cannot hold two minimum sides; the second test also
    // keeps the clamp's lower bound from passing its upper one.
    if (longer <= LotPlanner::kMaxLotSide || longer < 2 * LotPlanner::kMinLotSide) {
        out.push_back(r);
        return;
    }
    // Cut where both halves keep at least the minimum side.
    float f = rng.Range(0.38f, 0.62f);
    const float cut = std::clamp(longer * f, LotPlanner::kMinLotSide, longer - LotPlanner::kMinLotSide);
    GroundRect a = r, b = r;
    if (w >= d) {
        a.maxX = b.minX = r.minX + cut;
    } else {
        a.maxZ = b.minZ = r.minZ + cut;
    }
    Split(a, out, rng);
    Split(b, out, rng);
}

}  // namespace

std::vector<Lot> LotPlanner::Subdivide(const GroundRect& interior, int32_t block, engine::RandomStream& rng) {
    std::vector<GroundRect> rects;
    Split(interior, rects, rng);
    std::vector<Lot> lots;
    lots.reserve(rects.size());
    for (const GroundRect& r : rects) {
        Lot lot;
        lot.block = block;
        lot.rect = r;
        lot.onStreet = std::fabs(r.minX - interior.minX) < kEdgeEps || std::fabs(r.maxX - interior.maxX) < kEdgeEps ||
                       std::fabs(r.minZ - interior.minZ) < kEdgeEps || std::fabs(r.maxZ - interior.maxZ) < kEdgeEps;
        lots.push_back(lot);
    }
    return lots;
}

Arm LotPlanner::StreetSide(const GroundRect& lot, const GroundRect& interior) {
    // North is also the answer for a lot that touches no edge. On equal lengths the strict
    // comparison keeps the earlier side: north, south, east, west.
    Arm best = Arm::North;
    float bestLen = -1;
    auto consider = [&](bool touches, Arm a, float len) {
        if (touches && len > bestLen) {
            best = a;
            bestLen = len;
        }
    };
    consider(std::fabs(lot.maxZ - interior.maxZ) < kEdgeEps, Arm::North, lot.Width());
    consider(std::fabs(lot.minZ - interior.minZ) < kEdgeEps, Arm::South, lot.Width());
    consider(std::fabs(lot.maxX - interior.maxX) < kEdgeEps, Arm::East, lot.Depth());
    consider(std::fabs(lot.minX - interior.minX) < kEdgeEps, Arm::West, lot.Depth());
    return best;
}

}  // namespace Content
