/*
 * Generates the built-in meshes procedurally. A shape function appends vertices to a local
 * Builder, then passes corner indices to Tri or Quad together with a direction pointing away from
 * the solid, and Finish turns the arrays into a Mesh. Winding is derived from that direction, so a
 * shape only has to list its corners in perimeter order. Build runs a shape with its default
 * arguments, Shared keeps one result per type, and CreatePrimitive hangs that shared result on a
 * new object.
 */
#include "engine/render/PrimitiveMesh.h"

#include <array>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/object/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

// The three vertex arrays grow in step, so one index addresses position, normal and UV alike; tris
// holds such indices in threes.
struct Builder {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int32_t> tris;

    // The returned index is what Tri and Quad take. A corner where two faces need different
    // normals has to be added once per face.
    int32_t Add(const Vector3& p, const Vector3& normal, const Vector2& t) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(t);
        return int32_t(v.size() - 1);
    }
    // Orders the corners so the face is clockwise when seen from outside; drops slivers.
    void Tri(int32_t a, int32_t b, int32_t c, const Vector3& outward) {
        // The length of this cross product is twice the triangle's area, so the squared limit
        // drops areas below about 5e-8. That removes the collapsed triangles at a sphere's poles,
        // where a whole ring of vertices sits on one point.
        const Vector3 face = Vector3::Cross(v[size_t(b)] - v[size_t(a)], v[size_t(c)] - v[size_t(a)]);
        if (face.SqrMagnitude() < 1e-14f) return;
        // Only the sign matters, so outward may be a rough direction as long as it lies on the
        // right side of the face.
        if (Vector3::Dot(face, outward) < 0) std::swap(b, c);
        tris.insert(tris.end(), {a, b, c});
    }
    // Splits along the a-c diagonal, so the corners must go round the perimeter. Each half is
    // judged separately: at a pole one half is dropped and the other stays.
    void Quad(int32_t a, int32_t b, int32_t c, int32_t d, const Vector3& outward) {
        Tri(a, b, c, outward);
        Tri(a, c, d, outward);
    }
    std::shared_ptr<Mesh> Finish(const char* name) {
        auto m = std::make_shared<Mesh>(name);
        m->SetVertices(v);
        m->SetNormals(n);
        m->SetUV(uv);
        m->SetTriangles(tris, 0, true);
        return m;
    }
};

// theta runs down from +Y and phi turns from +X towards +Z. The result has unit length, so it
// serves as both direction and normal: theta 0 gives (0, 1, 0), theta PI/2 with phi 0 gives (1, 0,
// 0).
Vector3 Spherical(float theta, float phi) {
    return {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
}

}  // namespace

std::shared_ptr<Mesh> PrimitiveMesh::Cube(const Vector3& size) {
    Builder b;
    const std::array<std::pair<Vector3, Vector3>, 6> faces = {{{Vector3::Right(), Vector3::Up()},
                                                               {Vector3::Left(), Vector3::Up()},
                                                               {Vector3::Up(), Vector3::Forward()},
                                                               {Vector3::Down(), Vector3::Back()},
                                                               {Vector3::Forward(), Vector3::Up()},
                                                               {Vector3::Back(), Vector3::Up()}}};
    for (auto& [normal, up] : faces) {
        // Gives the face's right-hand side as seen from outside. For the back face, up (0, 1, 0)
        // crossed with (0, 0, 1) is +X, so the texture is not mirrored.
        const Vector3 right = Vector3::Cross(up, -normal);
        // Works on a unit cube and scales last: with size (2, 1, 1) the back face's lower left
        // corner (-0.5, -0.5, -0.5) becomes (-1, -0.5, -0.5).
        auto at = [&](float x, float y) { return Vector3::Scale(normal * 0.5f + right * x + up * y, size); };
        const int32_t bl = b.Add(at(-0.5f, -0.5f), normal, {0, 0});
        const int32_t tl = b.Add(at(-0.5f, 0.5f), normal, {0, 1});
        const int32_t tr = b.Add(at(0.5f, 0.5f), normal, {1, 1});
        const int32_t br = b.Add(at(0.5f, -0.5f), normal, {1, 0});
        b.Quad(bl, tl, tr, br, normal);
    }
    return b.Finish("Cube");
}

std::shared_ptr<Mesh> PrimitiveMesh::Sphere(float radius, int32_t segments, int32_t rings) {
    // Fewer than 3 segments or 2 rings would enclose no volume, and zero would divide by zero
    // below.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    Builder b;
    // Both loops include their end value. The last column repeats the first position with U = 1,
    // so the texture does not run backwards across the seam; 24 segments and 16 rings give 25 * 17
    // = 425 vertices.
    for (int32_t i = 0; i <= rings; ++i)
        for (int32_t j = 0; j <= segments; ++j) {
            const float theta = Mathf::PI * i / rings, phi = 2 * Mathf::PI * j / segments;
            const Vector3 dir = Spherical(theta, phi);
            b.Add(dir * radius, dir, {float(j) / segments, 1.0f - float(i) / rings});
        }
    const int32_t row = segments + 1;
    for (int32_t i = 0; i < rings; ++i)
        for (int32_t j = 0; j < segments; ++j) {
            // c lies directly below a, one ring further down.
            const int32_t a = i * row + j, c = a + row;
            const Vector3 out = (b.n[size_t(a)] + b.n[size_t(c + 1)]).Normalized();
            b.Quad(a, a + 1, c + 1, c, out);
        }
    return b.Finish("Sphere");
}

std::shared_ptr<Mesh> PrimitiveMesh::Capsule(float radius, float height, int32_t segments, int32_t rings) {
    segments = std::max(segments, 3);
    // An odd count is rounded up, 5 becoming 6, so that rings / 2 falls exactly on the equator.
    rings = std::max(rings + (rings & 1), 2);
    // Half the straight part: height 2 and radius 0.5 give 0.5. When the height is below twice the
    // radius it is 0 and the shape becomes a plain sphere.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    Builder b;
    int32_t ringCount = 0;
    for (int32_t i = 0; i <= rings; ++i) {
        const float theta = Mathf::PI * i / rings;
        // The equator ring appears twice: once on each hemisphere, the cylinder between them.
        const int32_t copies = (i == rings / 2) ? 2 : 1;
        for (int32_t k = 0; k < copies; ++k) {
            // Everything down to the first equator copy moves up and the rest moves down, so the
            // quads joining the two copies form the cylinder wall.
            const float offset = (i < rings / 2 || (i == rings / 2 && k == 0)) ? half : -half;
            for (int32_t j = 0; j <= segments; ++j) {
                const float phi = 2 * Mathf::PI * j / segments;
                const Vector3 dir = Spherical(theta, phi);
                const Vector3 p = dir * radius + Vector3(0, offset, 0);
                // V follows height rather than angle, from 0 at the bottom to 1 at the top, which
                // spreads the texture evenly along the wall.
                b.Add(p, dir, {float(j) / segments, (p.y + height * 0.5f) / std::max(height, 1e-4f)});
            }
            ++ringCount;
        }
    }
    const int32_t row = segments + 1;
    for (int32_t i = 0; i + 1 < ringCount; ++i)
        for (int32_t j = 0; j < segments; ++j) {
            const int32_t a = i * row + j, c = a + row;
            Vector3 out = b.n[size_t(a)] + b.n[size_t(c + 1)];
            out.y *= 0.25f;
            b.Quad(a, a + 1, c + 1, c, out.Normalized());
        }
    return b.Finish("Capsule");
}

std::shared_ptr<Mesh> PrimitiveMesh::Cylinder(float radius, float height, int32_t segments) {
    segments = std::max(segments, 3);
    Builder b;
    const float h = height * 0.5f;
    for (int32_t j = 0; j <= segments; ++j) {
        const float phi = 2 * Mathf::PI * j / segments;
        const Vector3 dir(std::cos(phi), 0, std::sin(phi));
        // Column j puts its bottom vertex at index 2j and its top one at 2j + 1; the wall loop
        // below counts on this.
        b.Add(dir * radius + Vector3(0, -h, 0), dir, {float(j) / segments, 0});
        b.Add(dir * radius + Vector3(0, h, 0), dir, {float(j) / segments, 1});
    }
    for (int32_t j = 0; j < segments; ++j) {
        const int32_t a = j * 2;
        b.Quad(a, a + 1, a + 3, a + 2, (b.n[size_t(a)] + b.n[size_t(a + 2)]).Normalized());
    }
    // The caps get their own vertices because their normals point along Y, not sideways like the
    // wall's.
    for (float side : {1.0f, -1.0f}) {
        const Vector3 normal(0, side, 0);
        const int32_t centre = b.Add({0, h * side, 0}, normal, {0.5f, 0.5f});
        const int32_t first = int32_t(b.v.size());
        for (int32_t j = 0; j <= segments; ++j) {
            const float phi = 2 * Mathf::PI * j / segments;
            b.Add({std::cos(phi) * radius, h * side, std::sin(phi) * radius}, normal,
                  {0.5f + std::cos(phi) * 0.5f, 0.5f + std::sin(phi) * 0.5f});
        }
        // Both fans list the rim in the same direction; Tri reverses one of them because its
        // normal is opposite.
        for (int32_t j = 0; j < segments; ++j) b.Tri(centre, first + j, first + j + 1, normal);
    }
    return b.Finish("Cylinder");
}

std::shared_ptr<Mesh> PrimitiveMesh::Plane(float size, int32_t subdivisions) {
    subdivisions = std::max(subdivisions, 1);
    Builder b;
    const int32_t row = subdivisions + 1;
    for (int32_t z = 0; z <= subdivisions; ++z)
        for (int32_t x = 0; x <= subdivisions; ++x) {
            const float u = float(x) / subdivisions, v = float(z) / subdivisions;
            b.Add({(u - 0.5f) * size, 0, (v - 0.5f) * size}, Vector3::Up(), {u, v});
        }
    for (int32_t z = 0; z < subdivisions; ++z)
        for (int32_t x = 0; x < subdivisions; ++x) {
            const int32_t a = z * row + x;
            // One row further is one step along Z, so these four corners go round a single grid
            // cell.
            b.Quad(a, a + row, a + row + 1, a + 1, Vector3::Up());
        }
    return b.Finish("Plane");
}

std::shared_ptr<Mesh> PrimitiveMesh::Quad(float size) {
    Builder b;
    const float h = size * 0.5f;
    const int32_t bl = b.Add({-h, -h, 0}, Vector3::Back(), {0, 0});
    const int32_t tl = b.Add({-h, h, 0}, Vector3::Back(), {0, 1});
    const int32_t tr = b.Add({h, h, 0}, Vector3::Back(), {1, 1});
    const int32_t br = b.Add({h, -h, 0}, Vector3::Back(), {1, 0});
    b.Quad(bl, tl, tr, br, Vector3::Back());
    return b.Finish("Quad");
}

std::shared_ptr<Mesh> PrimitiveMesh::Build(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere: return Sphere();
        case PrimitiveType::Capsule: return Capsule();
        case PrimitiveType::Cylinder: return Cylinder();
        case PrimitiveType::Cube: return Cube();
        case PrimitiveType::Plane: return Plane();
        case PrimitiveType::Quad: return Quad();
    }
    // Reached only by a value outside the enumeration.
    return Cube();
}

const std::shared_ptr<Mesh>& PrimitiveMesh::Shared(PrimitiveType type) {
    // Indexed by the enumerator's value, so the size must grow with PrimitiveType. Slots are never
    // emptied, which keeps the returned references valid.
    static std::array<std::shared_ptr<Mesh>, 6> cache;
    auto& slot = cache[size_t(type)];
    if (!slot) slot = Build(type);
    return slot;
}

GameObject* PrimitiveMesh::CreatePrimitive(PrimitiveType type, std::string name) {
    // Must stay in the order of PrimitiveType, whose value picks the name.
    static constexpr const char* kNames[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad"};
    GameObject* go = GameObject::Create(name.empty() ? std::string(kNames[size_t(type)]) : std::move(name));
    go->AddComponent<MeshFilter>()->SetSharedMesh(Shared(type));
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(MeshRenderer::DefaultMaterial());
    return go;
}

}  // namespace engine
