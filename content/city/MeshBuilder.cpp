/*
 * Builds geometry for generated meshes as parallel arrays of positions, normals and texture
 * coordinates, plus one index list per submesh. Triangle and Quad add flat-shaded faces with
 * vertices of their own; Wall, Floor, Box and Cylinder break their shapes down into those two.
 * Ellipsoid writes shared vertices itself to get smooth shading. Append merges one builder into
 * another, and ToMesh hands the result to an engine mesh without changing the builder.
 */
#include "content/city/MeshBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Mesh.h"

namespace Content {

using engine::Vector2;
using engine::Vector3;

int32_t MeshBuilder::TriangleCount() const {
    size_t n = 0;
    for (const auto& s : submeshes_) n += s.size();
    return int32_t(n / 3);
}

std::vector<int32_t> MeshBuilder::AllIndices() const {
    std::vector<int32_t> out;
    // Indices are added in threes, so the triangle count times three is the exact total and the
    // inserts below never reallocate.
    out.reserve(size_t(TriangleCount()) * 3);
    for (const auto& s : submeshes_) out.insert(out.end(), s.begin(), s.end());
    return out;
}

// The three arrays must grow together, because one index addresses a position, a normal and a uv
// at once. Returns the index of the vertex just added.
int32_t MeshBuilder::AddVertex(const Vector3& p, const Vector3& n, const Vector2& uv) {
    vertices_.push_back(p);
    normals_.push_back(n);
    uv_.push_back(uv);
    return int32_t(vertices_.size()) - 1;
}

void MeshBuilder::Triangle(int32_t submesh, const Vector3& a, const Vector3& b, const Vector3& c, const Vector2& ua,
                           const Vector2& ub, const Vector2& uc) {
    // The winding sets the normal: swapping b and c turns the face round. All three corners share
    // it, which gives the hard edge between neighbouring faces.
    const Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
    // An out-of-range submesh goes to the nearest valid one; the constructor guarantees at least
    // one. The reference stays valid while vertices are added, since AddVertex doesn't touch
    // submeshes_.
    auto& idx = submeshes_[size_t(std::clamp(submesh, 0, SubmeshCount() - 1))];
    idx.push_back(AddVertex(a, n, ua));
    idx.push_back(AddVertex(b, n, ub));
    idx.push_back(AddVertex(c, n, uc));
}

void MeshBuilder::Quad(int32_t submesh, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                       const Vector2& uv0, const Vector2& uv1) {
    // Taken from a, b and c alone, so d has to lie in their plane for the normal to fit the whole
    // face.
    const Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
    auto& idx = submeshes_[size_t(std::clamp(submesh, 0, SubmeshCount() - 1))];
    const int32_t i0 = AddVertex(a, n, uv0);
    const int32_t i1 = AddVertex(b, n, {uv0.x, uv1.y});
    const int32_t i2 = AddVertex(c, n, uv1);
    const int32_t i3 = AddVertex(d, n, {uv1.x, uv0.y});
    // Two triangles split along the a-c diagonal, both with the winding of a, b, c, d: four
    // vertices and six indices.
    idx.insert(idx.end(), {i0, i1, i2, i0, i2, i3});
}

void MeshBuilder::Wall(int32_t submesh, const Vector3& bottomLeft, const Vector3& toRight, float height,
                       const Vector2& uv0, const Vector2& uv1) {
    const Vector3 up(0, height, 0);
    // Going up first and then right makes the normal up x toRight. With toRight along +x that is
    // -z, towards a viewer standing south of the wall.
    Quad(submesh, bottomLeft, bottomLeft + up, bottomLeft + toRight + up, bottomLeft + toRight, uv0, uv1);
}

void MeshBuilder::Floor(int32_t submesh, float minX, float minZ, float maxX, float maxZ, float y, float tile) {
    // An empty or inverted rectangle adds nothing; inverted bounds could otherwise turn the face
    // over.
    if (maxX <= minX || maxZ <= minZ) return;
    // A zero or negative tile falls back to 1, which keeps the uv divisions below finite.
    const float t = tile > 0 ? tile : 1.0f;
    // Clockwise from above: min corner, then north, east, south.
    Quad(submesh, {minX, y, minZ}, {minX, y, maxZ}, {maxX, y, maxZ}, {maxX, y, minZ}, {minX / t, minZ / t},
         {maxX / t, maxZ / t});
}

void MeshBuilder::Box(int32_t submesh, const Vector3& mn, const Vector3& mx, float tile, bool skipBottom) {
    const float t = tile > 0 ? tile : 1.0f;
    const Vector3 s = mx - mn;
    Floor(submesh, mn.x, mn.z, mx.x, mx.z, mx.y, t);
    // South (-z), east, north, west faces, each from its bottom-left seen from outside.
    Wall(submesh, {mn.x, mn.y, mn.z}, {s.x, 0, 0}, s.y, {0, 0}, {s.x / t, s.y / t});
    // Each wall starts at the corner where the previous one ended, so the four run round the box
    // with their normals outwards.
    Wall(submesh, {mx.x, mn.y, mn.z}, {0, 0, s.z}, s.y, {0, 0}, {s.z / t, s.y / t});
    Wall(submesh, {mx.x, mn.y, mx.z}, {-s.x, 0, 0}, s.y, {0, 0}, {s.x / t, s.y / t});
    Wall(submesh, {mn.x, mn.y, mx.z}, {0, 0, -s.z}, s.y, {0, 0}, {s.z / t, s.y / t});
    if (!skipBottom)
        Quad(submesh, {mn.x, mn.y, mn.z}, {mx.x, mn.y, mn.z}, {mx.x, mn.y, mx.z}, {mn.x, mn.y, mx.z}, {0, 0},
             {s.x / t, s.z / t});
}

void MeshBuilder::Cylinder(int32_t submesh, const Vector3& base, float radius, float height, int32_t sides) {
    // Fewer than three sides would enclose no volume. Each side costs seven vertices and three
    // triangles, so 8 sides make 56 vertices and 24 triangles.
    sides = std::max(3, sides);
    const float step = 6.2831853f / float(sides);
    const Vector3 top = base + Vector3(0, height, 0);
    for (int32_t k = 0; k < sides; ++k) {
        // Going clockwise seen from above keeps the faces pointing out.
        const float a0 = -step * float(k), a1 = -step * float(k + 1);
        const Vector3 p0 = base + Vector3(std::cos(a0), 0, std::sin(a0)) * radius;
        const Vector3 p1 = base + Vector3(std::cos(a1), 0, std::sin(a1)) * radius;
        const float u0 = float(k) / float(sides), u1 = float(k + 1) / float(sides);
        // Starting from p1 puts the later corner at the lower left seen from outside, so u is
        // passed from u1 to u0 to stay with its corner.
        Quad(submesh, p1, p1 + Vector3(0, height, 0), p0 + Vector3(0, height, 0), p0, {u1, 0}, {u0, 1});
        Triangle(submesh, top, p0 + Vector3(0, height, 0), p1 + Vector3(0, height, 0), {0.5f, 0.5f}, {u0, 0}, {u1, 0});
    }
}

void MeshBuilder::Ellipsoid(int32_t submesh, const Vector3& c, const Vector3& r, int32_t segments, int32_t rings) {
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    auto point = [&](int32_t ring, int32_t seg) {
        const float theta = 3.1415927f * float(ring) / float(rings);  // 0 top .. pi bottom
        const float phi = -6.2831853f * float(seg) / float(segments);
        return c + Vector3(std::sin(theta) * std::cos(phi) * r.x, std::cos(theta) * r.y,
                           std::sin(theta) * std::sin(phi) * r.z);
    };
    auto& idx = submeshes_[size_t(std::clamp(submesh, 0, SubmeshCount() - 1))];
    // Indices below are relative to this, so the shape can be added to a builder that already
    // holds vertices.
    const int32_t first = VertexCount();
    // Both loops include their end value. The extra column repeats the first one's positions with
    // u = 1 instead of 0, so the texture doesn't run backwards across the seam.
    for (int32_t ring = 0; ring <= rings; ++ring)
        for (int32_t seg = 0; seg <= segments; ++seg) {
            const Vector3 p = point(ring, seg);
            // The gradient of the ellipsoid equation, which stays perpendicular to a squashed
            // surface where p - c would not. It divides by the squared radii, so none of them may
            // be zero.
            const Vector3 n = Vector3((p.x - c.x) / (r.x * r.x), (p.y - c.y) / (r.y * r.y), (p.z - c.z) / (r.z * r.z));
            AddVertex(p, n.Normalized(), {float(seg) / float(segments), 1.0f - float(ring) / float(rings)});
        }
    // With 10 segments and 6 rings a row has 11 vertices, 77 in all, and the loops below make 100
    // triangles.
    const int32_t row = segments + 1;
    for (int32_t ring = 0; ring < rings; ++ring)
        for (int32_t seg = 0; seg < segments; ++seg) {
            const int32_t a = first + ring * row + seg, b = a + 1, d = a + row, e = d + 1;
            // Clockwise seen from outside.
            if (ring > 0) idx.insert(idx.end(), {a, d, b});
            // On the last ring d and e both lie on the bottom pole, as a and b do on the top pole
            // in the first ring; those zero-area triangles are left out.
            if (ring + 1 < rings) idx.insert(idx.end(), {b, d, e});
        }
}

// Expects a matrix of rotation, translation and uniform scale: normals go through the same matrix
// and are only brought back to unit length. Must be given a different builder, since the loop
// reads other's size while this one grows.
void MeshBuilder::Append(const MeshBuilder& other, const engine::Matrix4x4& m) {
    const int32_t base = VertexCount();
    vertices_.reserve(vertices_.size() + other.vertices_.size());
    for (size_t i = 0; i < other.vertices_.size(); ++i) {
        vertices_.push_back(m.MultiplyPoint3x4(other.vertices_[i]));
        normals_.push_back(m.MultiplyVector(other.normals_[i]).Normalized());
        uv_.push_back(other.uv_[i]);
    }
    // Submeshes are matched by number. Faces in submeshes this builder lacks are not taken over,
    // though their vertices have been copied above.
    for (int32_t s = 0; s < std::min(SubmeshCount(), other.SubmeshCount()); ++s) {
        auto& dst = submeshes_[size_t(s)];
        for (int32_t i : other.submeshes_[size_t(s)]) dst.push_back(base + i);
    }
}

std::shared_ptr<engine::Mesh> MeshBuilder::ToMesh(std::string name) const {
    auto mesh = std::make_shared<engine::Mesh>(std::move(name));
    mesh->SetVertices(vertices_);
    mesh->SetNormals(normals_);
    mesh->SetUV(uv_);
    mesh->SetSubMeshCount(SubmeshCount());
    for (int32_t s = 0; s < SubmeshCount(); ++s) mesh->SetTriangles(submeshes_[size_t(s)], s, false);
    // Bounds are worked out once, after the positions and all submeshes are in place.
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace Content
