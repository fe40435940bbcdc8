/*
 * Answers height and lookup queries on a finished layout without changing it. GroundHeightAt
 * combines the shapes: ramps, then stairwells, platforms and roads, and the first one covering the
 * point decides, so the order of the checks is the priority where they overlap. A point none of
 * them covers is water south of the water edge and street level elsewhere.
 */
#include "content/city/CityLayout.h"

#include <algorithm>
#include <cmath>

#include "content/city/CityMetrics.h"

namespace Content {

float Building::Height() const {
    float top = 0;
    for (const BuildingMass& m : masses) top = std::max(top, m.topY);
    return top - (masses.empty() ? 0.0f : masses.front().baseY);
}

// Halfway out, cos(45 degrees) squared is 0.5, so half the height is left; the slope fades to zero
// at the rim, so the mound meets flat ground without a crease.
float Hill::HeightAt(float x, float z) const {
    if (radius <= 0) return 0;
    const float r = std::hypot(x - center.x, z - center.z);
    if (r >= radius) return 0;
    const float c = std::cos(r / radius * 1.5707963f);
    return height * c * c;
}

// Splits the offset from the foot into distances along and across the yaw. h is written only when
// the point is on the ramp.
bool Ramp::HeightAt(float x, float z, float& h) const {
    const float rad = yaw * 0.017453293f;
    const float fx = std::sin(rad), fz = std::cos(rad);
    const float dx = x - foot.x, dz = z - foot.z;
    const float along = dx * fx + dz * fz;
    const float across = dx * fz - dz * fx;
    if (along < 0 || along > length || std::fabs(across) > width * 0.5f) return false;
    h = foot.y + height * along / length;
    return true;
}

const char* PropKindName(PropKind kind) {
    switch (kind) {
        case PropKind::StreetLamp: return "StreetLamp";
        case PropKind::Bench: return "Bench";
        case PropKind::Bin: return "Bin";
        case PropKind::Hydrant: return "Hydrant";
        case PropKind::Tree: return "Tree";
        case PropKind::Bollard: return "Bollard";
        case PropKind::Container: return "Container";
        case PropKind::Crane: return "Crane";
        case PropKind::ParkLamp: return "ParkLamp";
        case PropKind::LowWall: return "LowWall";
    }
    return "Prop";
}

// The first match wins; the pointer is into points and lasts only until that vector changes.
const CityPoint* CityLayout::FindPoint(std::string_view name) const {
    for (const CityPoint& p : points)
        if (p.name == name) return &p;
    return nullptr;
}

float CityLayout::GroundHeightAt(float x, float z) const {
    float h = 0;
    for (const Ramp& r : ramps)
        if (r.HeightAt(x, z, h)) return std::max(h, r.slipway ? CityMetrics::kWaterSurfaceY : h);
    // Must precede the platforms, whose test ignores their holes. The run is 9 m, so 4.5 m in
    // gives t = 0.5, or 2.1 m down.
    for (const SubwayEntrance& s : subways) {
        if (!s.hole.Contains(x, z)) continue;
        // Stairs from the top down to the landing, then flat.
        const float rad = s.yaw * 0.017453293f;
        const float along = (x - s.top.x) * std::sin(rad) + (z - s.top.z) * std::cos(rad);
        const float run = CityMetrics::kStairwellLength - 2.0f;
        const float t = std::clamp(along / run, 0.0f, 1.0f);
        return s.top.y - CityMetrics::kStairwellDepth * t;
    }
    for (const GroundPlatform& p : platforms) {
        // Skipping the seabed lets open bay points fall through to the water surface below.
        if (p.kind == PlatformKind::Seabed || !p.rect.Contains(x, z)) continue;
        float top = p.topY;
        if (p.kind == PlatformKind::Block) top += hill.HeightAt(x, z);
        return top;
    }
    for (const RoadPiece& r : roadPieces)
        if (r.rect.Contains(x, z)) return 0.0f;
    if (z < waterEdgeZ) return CityMetrics::kWaterSurfaceY;
    return 0.0f;
}

}  // namespace Content
