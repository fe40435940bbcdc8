#pragma once
// A mesh a component rebuilds at run time. Copying the component gives the copy its own
// empty mesh (rebuilt on its next frame) instead of sharing the original's.
#include <memory>

#include "engine/render/Mesh.h"

namespace engine {

class RuntimeMesh {
public:
    RuntimeMesh() : mesh_(std::make_shared<Mesh>()) { mesh_->MarkDynamic(); }
    RuntimeMesh(const RuntimeMesh&) : RuntimeMesh() {}
    RuntimeMesh& operator=(const RuntimeMesh&) { return *this; }
    Mesh& Get() const { return *mesh_; }
    Mesh* operator->() const { return mesh_.get(); }
    // False until the owner first fills it (and again in a fresh copy).
    bool Built() const { return built_; }
    void SetBuilt() { built_ = true; }

private:
    std::shared_ptr<Mesh> mesh_;
    bool built_ = false;
};

// The arrays of a mesh being refilled from nothing, emptied (capacity kept).
struct MeshArrays {
    std::vector<Vector3>& v;
    std::vector<Vector3>& n;
    std::vector<Vector2>& uv;
    std::vector<Color>& c;
    std::vector<int32_t>& t;
};

inline MeshArrays ClearForRebuild(Mesh& mesh) {
    MeshArrays a{mesh.EditVertices(), mesh.EditNormals(), mesh.EditUV(), mesh.EditColors(), mesh.EditTriangles(0)};
    a.v.clear();
    a.n.clear();
    a.uv.clear();
    a.c.clear();
    a.t.clear();
    return a;
}

// Fills a camera-facing strip through points (see GeometryKind::Ribbon). width and color
// take the point's index and its position along the strip (0..1).
template <typename WidthFn, typename ColorFn>
void BuildRibbon(Mesh& mesh, const Vector3* points, int32_t count, bool loop, WidthFn width, ColorFn color,
                 bool tileTexture) {
    auto [v, n, uv, c, t] = ClearForRebuild(mesh);
    if (count >= 2) {
        const int32_t total = loop ? count + 1 : count;
        float length = 0.0f;
        for (int32_t i = 1; i < total; ++i) length += (points[i % count] - points[(i - 1) % count]).Magnitude();
        float along = 0.0f;
        for (int32_t i = 0; i < total; ++i) {
            const Vector3& p = points[i % count];
            if (i > 0) along += (p - points[(i - 1) % count]).Magnitude();
            const Vector3 prev = (i > 0 || loop) ? points[(i - 1 + count) % count] : p;
            const Vector3 next = (i + 1 < total || loop) ? points[(i + 1) % count] : p;
            Vector3 tangent = (next - prev).Normalized();
            if (tangent == Vector3::Zero()) tangent = Vector3::Forward();
            const float s = length > 0 ? along / length : 0.0f;
            const float half = width(i % count, s) * 0.5f;
            const Color col = color(i % count, s);
            const float u = tileTexture ? along : s;
            for (float side : {-1.0f, 1.0f}) {
                v.push_back(p);
                n.push_back(tangent * half);
                uv.push_back({u, side});
                c.push_back(col);
            }
            if (i > 0) {
                const int32_t a = (i - 1) * 2;
                t.insert(t.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
            }
        }
    }
    if (v.empty()) {
        mesh.SetBounds(Bounds());
    } else {
        Vector3 lo = v[0], hi = v[0];
        float maxHalf = 0.0f;
        for (size_t i = 0; i < v.size(); ++i) {
            lo = Vector3::Min(lo, v[i]);
            hi = Vector3::Max(hi, v[i]);
            maxHalf = std::max(maxHalf, n[i].Magnitude());
        }
        Bounds b;
        b.SetMinMax(lo - Vector3::One() * maxHalf, hi + Vector3::One() * maxHalf);
        mesh.SetBounds(b);
    }
    mesh.MarkChanged();
}

}  // namespace engine
