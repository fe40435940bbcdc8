/*
 * Answers path, ray, edge and nearest-point queries on one process-wide mesh through Detour, and
 * keeps the area names and costs that shape them. The query methods share the state behind S():
 * each builds a fresh filter from the area mask and current costs, finds its starting polygon,
 * runs Detour and converts the result to engine types. CalculatePath and Raycast also share the
 * mesh's PathPolys buffer. None of this is locked here, so calls must not overlap across threads.
 */
#include "engine/navigation/NavMesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavigationModule.h"
#include "engine/platform/Log.h"

// CalculatePath lets Detour write corners straight into an array of Vector3, which works only
// without padding between elements.
static_assert(sizeof(engine::Vector3) == 3 * sizeof(float), "corner buffers are handed to Detour as float triples");

namespace engine {

namespace {
// The order has to match kWalkable, kNotWalkable, kJump and kWater, and the length has to match
// kBuiltInAreas, which bounds the indexing in Reset.
constexpr const char* kDefaultNames[] = {"Walkable", "Not Walkable", "Jump", "Water"};
constexpr int32_t kBuiltInAreas = 4;
constexpr float kEdgeSearchRadius = 1000.0f;

struct State {
    std::string names[NavMesh::kMaxAreas];
    float costs[NavMesh::kMaxAreas];
    std::shared_ptr<NavMeshData> data;
    Vector3 extents{1.0f, 2.0f, 1.0f};
    uint32_t costsVersion = 0;
    State() { Reset(); }
    // Leaves the mesh and the extents alone. The version moves on instead of returning to 0, so a
    // filter holder that remembers an older number sees the change.
    void Reset() {
        for (int32_t i = 0; i < NavMesh::kMaxAreas; ++i) {
            names[i] = i < kBuiltInAreas ? kDefaultNames[i] : "";
            costs[i] = i == NavMesh::kJump ? 2.0f : 1.0f;
        }
        ++costsVersion;
    }
};

State& S() {
    static State s;
    return s;
}

bool ValidArea(int32_t area) { return area >= 0 && area < NavMesh::kMaxAreas; }

void ToFloats(const Vector3& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
Vector3 FromFloats(const float* f) { return {f[0], f[1], f[2]}; }

// The mask has the single bit of the polygon's area, so area 2 gives 4. Detour can store areas up
// to 63, hence the range test; a bad reference or area gives 0.
int32_t AreaMaskOf(const dtNavMesh* mesh, dtPolyRef ref) {
    unsigned char area = 0;
    if (!ref || dtStatusFailed(mesh->getPolyArea(ref, &area)) || area >= NavMesh::kMaxAreas) return 0;
    return int32_t(1u << area);
}

// Sums a cross-product term over every edge (Newell's method), so collinear leading corners do no
// harm. For (0,0,0), (0,0,1), (1,0,0) only the second edge adds to y, giving (0, 1, 0). The
// opposite winding gives -1 and is flipped upwards; a polygon without area falls back to Up.
Vector3 PolyNormal(const dtNavMesh* mesh, dtPolyRef ref) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (!ref || dtStatusFailed(mesh->getTileAndPolyByRef(ref, &tile, &poly))) return Vector3::Up();
    Vector3 n;
    for (int i = 0; i < poly->vertCount; ++i) {
        const Vector3 a = FromFloats(&tile->verts[poly->verts[i] * 3]);
        const Vector3 b = FromFloats(&tile->verts[poly->verts[(i + 1) % poly->vertCount] * 3]);
        n += Vector3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
    }
    n = n.Normalized();
    if (n.y < 0) n = -n;
    return n == Vector3::Zero() ? Vector3::Up() : n;
}

// Height of the surface at pos on ref, or pos.y when the point is outside it.
float SurfaceY(const dtNavMeshQuery* q, dtPolyRef ref, const float* pos) {
    float h = pos[1];
    if (ref && dtStatusSucceed(q->getPolyHeight(ref, pos, &h))) return h;
    // getPolyHeight fails when the point lies outside the polygon seen from above, so the height
    // of the polygon's nearest point is tried before pos.y is kept.
    float closest[3];
    if (ref && dtStatusSucceed(q->closestPointOnPoly(ref, pos, closest, nullptr))) return closest[1];
    return pos[1];
}

// Snaps a point to the nearest polygon the filter allows within the query extents; CalculatePath
// uses it for the end as well. Detour reports success even when the box is empty, leaving ref at
// 0, so ref is tested too.
bool FindStart(NavMeshData& d, const Vector3& p, const dtQueryFilter& f, dtPolyRef& ref, float* nearest) {
    float c[3], ext[3];
    ToFloats(p, c);
    ToFloats(S().extents, ext);
    ref = 0;
    return dtStatusSucceed(d.Query()->findNearestPoly(c, ext, &f, &ref, nearest)) && ref;
}
}  // namespace

// Unnamed slots are skipped, and the lowest index wins when two areas share a name.
int32_t NavMesh::GetAreaFromName(std::string_view name) {
    for (int32_t i = 0; i < kMaxAreas; ++i)
        if (!S().names[i].empty() && S().names[i] == name) return i;
    Log::Warningf("NavMesh: unknown area name '{}'", name);
    return -1;
}

std::string NavMesh::GetAreaName(int32_t area) { return ValidArea(area) ? S().names[area] : std::string(); }

bool NavMesh::SetAreaName(int32_t area, std::string_view name) {
    if (area < kBuiltInAreas || area >= kMaxAreas) {
        Log::Errorf("NavMesh: area {} cannot be named; free areas are {}..{}", area, kBuiltInAreas, kMaxAreas - 1);
        return false;
    }
    S().names[area] = std::string(name);
    return true;
}

float NavMesh::GetAreaCost(int32_t area) {
    if (!ValidArea(area)) {
        Log::Warningf("NavMesh: no area {}", area);
        return 1.0f;
    }
    return S().costs[area];
}

void NavMesh::SetAreaCost(int32_t area, float cost) {
    if (!ValidArea(area)) {
        Log::Warningf("NavMesh: no area {}", area);
        return;
    }
    // The negated test also catches NaN. Detour's search estimates the remaining cost from
    // straight-line distance, and a cost below 1 would let that estimate exceed the true cost.
    if (!(cost >= 1.0f)) {
        Log::Warningf("NavMesh: area cost {} raised to 1", cost);
        cost = 1.0f;
    }
    S().costs[area] = cost;
    ++S().costsVersion;
}

void NavMesh::ResetAreas() { S().Reset(); }

uint32_t NavMesh::CostsVersion() { return S().costsVersion; }

Vector3 NavMesh::QueryExtents() { return S().extents; }

void NavMesh::SetQueryExtents(const Vector3& e) {
    // A zero or negative extent would leave the search box without volume.
    S().extents = Vector3(std::max(e.x, 0.01f), std::max(e.y, 0.01f), std::max(e.z, 0.01f));
}

void NavMesh::FillFilter(dtQueryFilter& filter, int32_t areaMask) {
    // Detour include flags are 16 bits wide, one per area here, so AllAreas (-1) becomes 0xFFFF
    // and mask 5 admits areas 0 and 2. This relies on polygons carrying the flag bit of their
    // area.
    filter.setIncludeFlags(uint16_t(uint32_t(areaMask) & 0xFFFFu));
    filter.setExcludeFlags(0);
    // Costs are copied, so a filter kept by a caller goes stale until it is refilled; CostsVersion
    // tells when.
    for (int32_t i = 0; i < kMaxAreas; ++i) filter.setAreaCost(i, S().costs[i]);
}

void NavMesh::SetNavMeshData(std::shared_ptr<NavMeshData> data) {
    // Keeps the previous mesh alive until the function returns, so it outlasts the change notice.
    // The new mesh is in place before that notice goes out.
    std::shared_ptr<NavMeshData> old = std::move(S().data);
    S().data = std::move(data);
    if (NavigationModule* m = NavigationModule::Instance()) m->OnNavMeshDataChanged();
}

const std::shared_ptr<NavMeshData>& NavMesh::GetNavMeshData() { return S().data; }

bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int32_t areaMask) {
    hit = NavMeshHit{};
    // A miss leaves position and distance infinite, so the result cannot pass for a near hit.
    hit.position = Vector3::PositiveInfinity();
    hit.distance = Mathf::Infinity;
    NavMeshData* d = S().data.get();
    if (!d || !(maxDistance > 0)) return false;
    dtQueryFilter f;
    FillFilter(f, areaMask);
    // Caps the box so that an infinite maxDistance still gives finite bounds.
    const float r = std::min(maxDistance, 1.0e5f);
    float c[3], ext[3] = {r, r, r}, nearest[3];
    ToFloats(source, c);
    dtPolyRef ref = 0;
    if (dtStatusFailed(d->Query()->findNearestPoly(c, ext, &f, &ref, nearest)) || !ref) return false;
    const Vector3 p = FromFloats(nearest);
    const float dist = Vector3::Distance(p, source);
    // The search covers a box, whose corners lie beyond the radius: with maxDistance 1, a point
    // off by (0.9, 0.9, 0.9) is about 1.56 away and is refused.
    if (dist > maxDistance) return false;
    hit.position = p;
    hit.normal = PolyNormal(d->DetourNavMesh(), ref);
    hit.distance = dist;
    hit.mask = AreaMaskOf(d->DetourNavMesh(), ref);
    hit.hit = true;
    return true;
}

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, int32_t areaMask, NavMeshPath& path) {
    // Cleared before anything can fail, so a false return leaves no corners from an earlier query.
    path.ClearCorners();
    NavMeshData* d = S().data.get();
    if (!d) return false;
    dtQueryFilter f;
    FillFilter(f, areaMask);
    dtPolyRef startRef = 0, endRef = 0;
    float startPos[3], endPos[3];
    if (!FindStart(*d, from, f, startRef, startPos) || !FindStart(*d, to, f, endRef, endPos)) return false;
    dtNavMeshQuery* q = d->Query();
    dtPolyRef* polys = d->PathPolys();
    int npolys = 0;
    const dtStatus st = q->findPath(startRef, endRef, startPos, endPos, &f, polys, &npolys, NavMeshData::kMaxPathPolys);
    if (dtStatusFailed(st) || npolys == 0) return false;
    // When the goal cannot be reached, findPath ends at the polygon it found nearest to it, so a
    // last polygon other than endRef marks a partial path.
    bool partial = polys[npolys - 1] != endRef;
    // Moves the end onto the last polygon found, so the corner search does not aim outside its
    // corridor.
    if (partial) q->closestPointOnPoly(polys[npolys - 1], endPos, endPos, nullptr);
    int n = 0;
    const dtStatus sp = q->findStraightPath(startPos, endPos, polys, npolys, &path.MutableCorners()[0].x, nullptr,
                                            nullptr, &n, path.Capacity(), 0);
    if (dtStatusFailed(sp) || n == 0) return false;
    // The route has more corners than the path can hold; those that fit are kept and the path is
    // marked partial.
    if (dtStatusDetail(sp, DT_BUFFER_TOO_SMALL)) partial = true;
    path.Set(partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete, n);
    return true;
}

bool NavMesh::Raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit, int32_t areaMask) {
    hit = NavMeshHit{};
    // Off the mesh counts as blocked where it starts.
    hit.position = from;
    hit.hit = true;
    NavMeshData* d = S().data.get();
    if (!d) return true;
    dtQueryFilter f;
    FillFilter(f, areaMask);
    dtPolyRef startRef = 0;
    float startPos[3], endPos[3], normal[3] = {0, 0, 0};
    if (!FindStart(*d, from, f, startRef, startPos)) return true;
    // Only the start is snapped to the mesh; the target is used as given.
    ToFloats(to, endPos);
    dtNavMeshQuery* q = d->Query();
    dtPolyRef* polys = d->PathPolys();
    int npolys = 0;
    float t = 0;
    if (dtStatusFailed(q->raycast(startRef, startPos, endPos, &f, &t, normal, polys, &npolys,
                                  NavMeshData::kMaxPathPolys))) {
        hit.position = FromFloats(startPos);
        hit.mask = AreaMaskOf(d->DetourNavMesh(), startRef);
        return true;
    }
    const dtPolyRef last = npolys > 0 ? polys[npolys - 1] : startRef;
    // Detour sets t to FLT_MAX when the ray gets to its end, and otherwise to the fraction at
    // which a wall stopped it. Going from x = 0 to x = 10 with t = 0.3 stops at x = 3.
    const bool reached = t > 1.0f;
    float p[3];
    const float tt = reached ? 1.0f : t;
    for (int i = 0; i < 3; ++i) p[i] = startPos[i] + (endPos[i] - startPos[i]) * tt;
    // The ray is traced in the xz plane, so the interpolated height may be off the surface and is
    // replaced.
    p[1] = SurfaceY(q, last, p);
    hit.position = FromFloats(p);
    // Measured in a straight line from the snapped start, not from the caller's point.
    hit.distance = Vector3::Distance(FromFloats(startPos), hit.position);
    hit.mask = AreaMaskOf(d->DetourNavMesh(), last);
    hit.normal = reached ? Vector3::Zero() : FromFloats(normal);
    // Facing back along the ray, away from the edge that stopped it.
    if (Vector3::Dot(hit.normal, FromFloats(endPos) - FromFloats(startPos)) > 0) hit.normal = -hit.normal;
    hit.hit = !reached;
    return !reached;
}

bool NavMesh::FindClosestEdge(const Vector3& from, NavMeshHit& hit, int32_t areaMask) {
    hit = NavMeshHit{};
    hit.position = Vector3::PositiveInfinity();
    hit.distance = Mathf::Infinity;
    NavMeshData* d = S().data.get();
    if (!d) return false;
    dtQueryFilter f;
    FillFilter(f, areaMask);
    dtPolyRef startRef = 0;
    float startPos[3], hitPos[3], normal[3];
    if (!FindStart(*d, from, f, startRef, startPos)) return false;
    float dist = 0;
    // With no wall in range Detour reports the search radius itself as the distance, so reaching
    // kEdgeSearchRadius counts as a miss. Edges towards areas the filter excludes count as walls.
    if (dtStatusFailed(d->Query()->findDistanceToWall(startRef, startPos, kEdgeSearchRadius, &f, &dist, hitPos,
                                                      normal)) ||
        dist >= kEdgeSearchRadius)
        return false;
    hit.position = FromFloats(hitPos);
    hit.normal = FromFloats(normal);
    hit.distance = dist;
    // The area is that of the polygon the search started on, not of the one holding the edge.
    hit.mask = AreaMaskOf(d->DetourNavMesh(), startRef);
    hit.hit = true;
    return true;
}

NavMeshTriangulation NavMesh::CalculateTriangulation() {
    NavMeshTriangulation out;
    NavMeshData* d = S().data.get();
    if (!d) return out;
    const dtNavMesh* mesh = d->DetourNavMesh();
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        // Unused tile slots have no header.
        if (!tile || !tile->header) continue;
        // Polygon indices are local to their tile, so they are shifted by the vertices already
        // gathered: after 120 of them, local index 3 becomes 123.
        const int32_t base = int32_t(out.vertices.size());
        for (int v = 0; v < tile->header->vertCount; ++v) out.vertices.push_back(FromFloats(&tile->verts[v * 3]));
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // The other polygon type is an off-mesh link, which has two vertices and no surface.
            if (poly.getType() != DT_POLYTYPE_GROUND) continue;
            // Fans the convex polygon out from its first corner: five corners give k = 2, 3, 4 and
            // thus three triangles, each with its own entry in areas.
            for (int k = 2; k < poly.vertCount; ++k) {
                out.indices.push_back(base + poly.verts[0]);
                out.indices.push_back(base + poly.verts[k - 1]);
                out.indices.push_back(base + poly.verts[k]);
                out.areas.push_back(poly.getArea());
            }
        }
    }
    return out;
}

}  // namespace engine
