#include "content/city/StreetViewpoint.h"

#include <algorithm>
#include <cmath>

#include "content/city/CityMetrics.h"
#include "engine/platform/Log.h"

namespace Content {
namespace {

using engine::Vector3;
using M = CityMetrics;

constexpr float kStationStep = 2.0f;
// Start a little past the junction box, so the crossing's furniture stands behind the eye.
constexpr float kStartPastJunction = 4.0f;

// Whether a building's ground footprint meets the lateral line at a station: from
// `nearOffset` to `farOffset` metres beside point p, on the given side of direction d.
bool Lines(const Building& b, const Vector3& p, const Vector3& d, int side, float nearOffset, float farOffset) {
    if (b.masses.empty()) return false;
    const GroundRect& f = b.masses.front().footprint;
    // Left of d is (-d.z, d.x) on the ground.
    const float lx = -d.z * float(side), lz = d.x * float(side);
    const float ax = p.x + lx * nearOffset, az = p.z + lz * nearOffset;
    const float bx = p.x + lx * farOffset, bz = p.z + lz * farOffset;
    return std::max(ax, bx) >= f.minX && std::min(ax, bx) <= f.maxX && std::max(az, bz) >= f.minZ &&
           std::min(az, bz) <= f.maxZ;
}

struct Candidate {
    Vector3 eye;
    Vector3 dir;
    float cover = -1;
    float ahead = 0;  // straight road ahead of the eye, metres
};

}  // namespace

float StreetViewpoint::SideCover(const CityLayout& layout, const Vector3& from, const Vector3& dir, float length,
                                 int side) {
    const int32_t stations = std::max(1, int32_t(length / kStationStep));
    int32_t lined = 0;
    for (int32_t k = 0; k < stations; ++k) {
        const Vector3 p = from + dir * ((float(k) + 0.5f) * kStationStep);
        for (const Building& b : layout.buildings)
            if (Lines(b, p, dir, side, M::kRoadHalfWidth, M::kRoadHalfWidth + kMaxSetback)) {
                ++lined;
                break;
            }
    }
    return float(lined) / float(stations);
}

StreetView StreetViewpoint::Pick(const CityLayout& layout) {
    const RoadGrid& g = layout.grid;
    Candidate best;
    // Each grid segment, walked from either end; the straight run ahead continues while the
    // following segments of the same line exist.
    auto consider = [&](const Vector3& a, const Vector3& b, float ahead) {
        const Vector3 dir = (b - a).Normalized();
        Candidate c;
        c.eye = a + dir * (M::kCarriagewayHalfWidth + kStartPastJunction);
        c.dir = dir;
        c.ahead = ahead;
        const float judged = std::min(kJudgedLength, ahead);
        c.cover = std::min(SideCover(layout, c.eye, dir, judged, 1), SideCover(layout, c.eye, dir, judged, -1));
        // Ties go to the longer view down the street.
        if (c.cover > best.cover + 1e-4f || (std::fabs(c.cover - best.cover) <= 1e-4f && c.ahead > best.ahead))
            best = c;
    };
    for (int32_t j = 0; j < g.CountZ(); ++j)
        for (int32_t i = 0; i + 1 < g.CountX(); ++i) {
            if (!g.HasSegmentX(i, j)) continue;
            int32_t east = i + 1, west = i;
            while (g.HasSegmentX(east, j)) ++east;
            while (g.HasSegmentX(west - 1, j)) --west;
            consider(g.JunctionPosition(i, j), g.JunctionPosition(i + 1, j), g.x[size_t(east)] - g.x[size_t(i)]);
            consider(g.JunctionPosition(i + 1, j), g.JunctionPosition(i, j), g.x[size_t(i + 1)] - g.x[size_t(west)]);
        }
    for (int32_t i = 0; i < g.CountX(); ++i)
        for (int32_t j = 0; j + 1 < g.CountZ(); ++j) {
            if (!g.HasSegmentZ(i, j)) continue;
            int32_t north = j + 1, south = j;
            while (g.HasSegmentZ(i, north)) ++north;
            while (g.HasSegmentZ(i, south - 1)) --south;
            consider(g.JunctionPosition(i, j), g.JunctionPosition(i, j + 1), g.z[size_t(north)] - g.z[size_t(j)]);
            consider(g.JunctionPosition(i, j + 1), g.JunctionPosition(i, j), g.z[size_t(j + 1)] - g.z[size_t(south)]);
        }

    StreetView view;
    if (best.cover < 0) {
        engine::Log::Error("StreetViewpoint: the city has no streets; looking over its land instead");
        const Vector3 centre = layout.land.Center(0);
        view.eye = Vector3(centre.x, 60.0f, layout.land.minZ - 40.0f);
        view.lookAt = centre;
        return view;
    }
    view.eye = best.eye;
    view.eye.y = layout.GroundHeightAt(best.eye.x, best.eye.z) + kEyeHeight;
    view.lookAt = view.eye + best.dir * 100.0f;
    view.buildingCover = best.cover;
    return view;
}

}  // namespace Content
