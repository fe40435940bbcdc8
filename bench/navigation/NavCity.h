#pragma once
// The anchors' 1 km city as the navigation benches bake it: the ground less the building
// footprints as one source, the raw benchmark's bake settings, its street pairs, and the
// rows that each engine-beside-raw comparison prints again in one table at the end.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/AnchorCity.h"
#include "bench/support/BenchMain.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshBuildSource.h"

namespace benchscene {

// The raw bake's settings: 0.3 m cells, 0.2 m layers, 0.4 m agents climbing 0.9 m, 64-cell
// tiles over the city's square from 2 m below the ground to 4 m above it.
inline engine::NavMeshBuildSettings CitySettings() {
    using engine::Vector3;
    engine::NavMeshBuildSettings s;
    s.cellSize = 0.3f;
    s.cellHeight = 0.2f;
    s.agentRadius = 0.4f;
    s.agentHeight = 2.0f;
    s.agentClimb = 0.9f;
    s.tileSize = 64;
    s.worldBounds = engine::Bounds(Vector3(0, 1, 0), Vector3(2 * anchors::kHalf, 6, 2 * anchors::kHalf));
    return s;
}

inline engine::NavMeshBuildSource CityGround(const anchors::Mesh& m) {
    engine::NavMeshBuildSource src;
    for (size_t i = 0; i < m.verts.size(); i += 3) src.vertices.emplace_back(m.verts[i], m.verts[i + 1], m.verts[i + 2]);
    src.indices.assign(m.tris.begin(), m.tris.end());
    return src;
}

// A start and a goal on the mesh.
struct StreetPair {
    dtPolyRef s = 0, e = 0;
    float sp[3], ep[3];
};

// The raw benchmark's pairs: a start on open ground within `lim` of the centre, a goal
// 50-400 m away in a straight line, both within 0.3 m of the mesh.
struct StreetPairs {
    const anchors::City& city;
    const dtNavMeshQuery* q;
    dtQueryFilter filter;
    bool Snap(float x, float z, dtPolyRef& ref, float* p) const {
        const float c[3] = {x, 0.f, z}, ext[3] = {1.f, 2.f, 1.f};
        ref = 0;
        q->findNearestPoly(c, ext, &filter, &ref, p);
        return ref && std::hypot(p[0] - x, p[2] - z) < 0.3f;
    }
    StreetPair Next(anchors::Rng& rng, float lim) const {
        StreetPair w;
        for (;;) {
            float x, z;
            anchors::randomStreetPoint(city, rng, lim, 1.5f, false, x, z);
            if (Snap(x, z, w.s, w.sp)) break;
        }
        for (;;) {
            const float a = rng.range(0, 6.2831853f), d = rng.range(50.f, 400.f);
            const float x = w.sp[0] + d * std::cos(a), z = w.sp[2] + d * std::sin(a);
            if (std::fabs(x) > anchors::kHalf - 5.f || std::fabs(z) > anchors::kHalf - 5.f ||
                city.insideFootprint(x, z, 1.5f))
                continue;
            if (!Snap(x, z, w.e, w.ep)) continue;
            const float dd = std::hypot(w.ep[0] - w.sp[0], w.ep[2] - w.sp[2]);
            if (dd >= 50.f && dd <= 400.f) return w;
        }
    }
};

// Of rounds or blocks timed in turn.
inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

inline std::vector<std::string>& ComparisonRows() {
    static std::vector<std::string> rows;
    return rows;
}

inline void PrintComparisonRows(const benchmain::RunTimes&) {
    if (ComparisonRows().empty()) return;
    std::printf("\nnavigation, engine beside raw Recast/Detour on the anchors' city (one process):\n");
    for (const std::string& r : ComparisonRows()) std::printf("%s\n", r.c_str());
}

// Prints a line now and keeps it for the table at the end.
__attribute__((format(printf, 1, 2))) inline void ComparisonRow(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    std::printf("%s\n", line);
    if (ComparisonRows().empty()) benchmain::AtEnd(&PrintComparisonRows);
    ComparisonRows().emplace_back(line);
}

}  // namespace benchscene
