/*
 * Stores a triangle mesh as parallel vertex arrays plus one index list per submesh, and signals
 * changes in two ways. The array setters, Clear and RecalculateNormals raise version_, while edits
 * made in place through the Edit accessors count only once MarkChanged is called. The box travels
 * separately through SetBounds, which can bump a counter shared by all meshes. Vertices come
 * before triangles, because SetTriangles checks its indices against the current vertex count.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>

#include "engine/platform/Log.h"

namespace engine {

uint64_t Mesh::boundsEpoch_ = 0;

namespace {
uint32_t NextSerial() {
    // Atomic, so meshes built on different threads still get different serials.
    static std::atomic<uint32_t> next{1};
    return next++;
}
}  // namespace

Mesh::Mesh() : serial_(NextSerial()) {}

Mesh::Mesh(std::string name) : name_(std::move(name)), serial_(NextSerial()) {}

// version_, boundsWatched_ and gpu_ are left out on purpose of the list: they start from their
// defaults, so the copy is unwatched and shares no GPU slot.
Mesh::Mesh(const Mesh& o)
    : name_(o.name_), vertices_(o.vertices_), normals_(o.normals_), uv_(o.uv_), colors_(o.colors_),
      submeshes_(o.submeshes_), pieces_(o.pieces_), bounds_(o.bounds_), dynamic_(o.dynamic_), serial_(NextSerial()) {}

void Mesh::SetBounds(const Bounds& b) {
    // The comparison must come before the assignment. Setting an equal box, or one nobody watches,
    // leaves the epoch alone and spares readers a needless refresh.
    if (boundsWatched_ && !(b == bounds_)) ++boundsEpoch_;
    bounds_ = b;
}

Mesh::~Mesh() { GpuResourceRegistry::Release(GpuAssetKind::Mesh, gpu_); }

void Mesh::SetVertices(std::span<const Vector3> v) {
    vertices_.assign(v.begin(), v.end());
    ++version_;
}
void Mesh::SetNormals(std::span<const Vector3> n) {
    normals_.assign(n.begin(), n.end());
    ++version_;
}
void Mesh::SetUV(std::span<const Vector2> uv) {
    uv_.assign(uv.begin(), uv.end());
    ++version_;
}
void Mesh::SetColors(std::span<const Color> c) {
    colors_.assign(c.begin(), c.end());
    ++version_;
}

void Mesh::SetSubMeshCount(int32_t count) {
    // At least one submesh stays, which is what lets EditTriangles fall back to submesh 0.
    submeshes_.resize(size_t(std::max(count, 1)));
    ++version_;
}

void Mesh::SetTriangles(std::span<const int32_t> triangles, int32_t submesh, bool calculateBounds) {
    if (submesh < 0 || submesh >= SubMeshCount()) {
        Log::Errorf("Mesh '{}': submesh {} is out of range (count {})", name_, submesh, SubMeshCount());
        return;
    }
    if (triangles.size() % 3 != 0) {
        Log::Errorf("Mesh '{}': {} indices is not a whole number of triangles", name_, triangles.size());
        return;
    }
    // The whole list is checked before anything is stored, so a refused call leaves the old
    // triangles, box and version as they were.
    for (int32_t i : triangles)
        if (i < 0 || i >= VertexCount()) {
            Log::Errorf("Mesh '{}': index {} is outside the {} vertices", name_, i, VertexCount());
            return;
        }
    submeshes_[size_t(submesh)].assign(triangles.begin(), triangles.end());
    if (calculateBounds) RecalculateBounds();
    ++version_;
}

const std::vector<int32_t>& Mesh::GetTriangles(int32_t submesh) const {
    static const std::vector<int32_t> empty;
    if (submesh < 0 || submesh >= SubMeshCount()) return empty;
    return submeshes_[size_t(submesh)];
}

std::vector<int32_t>& Mesh::EditTriangles(int32_t submesh) {
    if (submesh < 0 || submesh >= SubMeshCount()) submesh = 0;
    return submeshes_[size_t(submesh)];
}

std::vector<int32_t> Mesh::Triangles() const {
    std::vector<int32_t> out;
    out.reserve(size_t(IndexCount()));
    for (auto& s : submeshes_) out.insert(out.end(), s.begin(), s.end());
    return out;
}

int32_t Mesh::IndexCount() const {
    size_t n = 0;
    for (auto& s : submeshes_) n += s.size();
    return int32_t(n);
}

int32_t Mesh::IndexStart(int32_t submesh) const {
    size_t n = 0;
    // With submeshes of 6, 3 and 12 indices, submesh 2 starts at 9. A submesh past the end gives
    // the total, 21.
    for (int32_t i = 0; i < submesh && i < SubMeshCount(); ++i) n += submeshes_[size_t(i)].size();
    return int32_t(n);
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    // Empties each list but keeps the submesh count.
    for (auto& s : submeshes_) s.clear();
    pieces_.clear();
    SetBounds(Bounds());
    ++version_;
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size(), Vector3::Zero());
    for (auto& tris : submeshes_)
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            const Vector3& a = vertices_[size_t(tris[i])];
            const Vector3& b = vertices_[size_t(tris[i + 1])];
            const Vector3& c = vertices_[size_t(tris[i + 2])];
            const Vector3 face = Vector3::Cross(b - a, c - a);  // length is twice the area: larger faces weigh more
            n[size_t(tris[i])] += face;
            n[size_t(tris[i + 1])] += face;
            n[size_t(tris[i + 2])] += face;
        }
    for (auto& v : n) v = v.Normalized();
    normals_ = std::move(n);
    ++version_;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        SetBounds(Bounds());
        return;
    }
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const Vector3& v : vertices_) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    Bounds b;
    b.SetMinMax(lo, hi);
    SetBounds(b);
}

}  // namespace engine
