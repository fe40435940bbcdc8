/*
 * Builds a flat elliptical ring as a mesh and rebuilds it in place when its size changes. Creation
 * sets up the object, mesh, material and half turn, then leaves the geometry to the same routine
 * that later redraws use. That routine finds the mesh through the object's MeshFilter, so the
 * filter must hold one before it is called.
 */
#include "game/camera/RingPrimitive.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/math/Mathf.h"
#include "engine/platform/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"

namespace Game::Character::Utils {

using engine::Vector3;

engine::GameObject* RingPrimitive::Create(float radiusA, float radiusB, float thickness, int32_t segments,
                                          const engine::Color& color) {
    engine::GameObject* go = engine::GameObject::Create("DebugRing");
    auto* filter = go->AddComponent<engine::MeshFilter>();
    // Each ring gets a mesh of its own, so redrawing one leaves the others unchanged.
    auto mesh = std::make_shared<engine::Mesh>("DebugRing");
    mesh->MarkDynamic();
    filter->SetSharedMesh(mesh);
    // The legacy vertex-lit look is the standard lit shader where no such shader exists.
    auto material = std::make_shared<engine::Material>(engine::Shader::Find("VertexLit") ? "VertexLit" : "Standard");
    material->SetMainColor(color);
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    go->GetTransform()->SetLocalEulerAngles(Vector3(180, 0, 0));
    Generate(go, radiusA, radiusB, thickness, segments);
    return go;
}

void RingPrimitive::Generate(engine::GameObject* obj, float radiusA, float radiusB, float thickness,
                             int32_t segments) {
    if (!obj) return;
    auto* filter = obj->GetComponent<engine::MeshFilter>();
    engine::Mesh* mesh = filter ? filter->SharedMesh().get() : nullptr;
    if (!mesh) {
        engine::Log::Errorf("RingPrimitive: '{}' has no mesh to rebuild", obj->Name());
        return;
    }
    // Negative sizes become zero and large ones stop at MaxSize.
    const float a = std::clamp(radiusA, 0.0f, MaxSize);
    const float b = std::clamp(radiusB, 0.0f, MaxSize);
    const float t = std::clamp(thickness, 0.0f, MaxSize);
    // n divides the angle and wraps the index below, so it must not be zero.
    const int32_t n = std::clamp(segments, MinSegments, MaxSegments);

    // Vertex 2i on the outer edge, 2i + 1 on the inner one.
    auto& vertices = mesh->EditVertices();
    auto& normals = mesh->EditNormals();
    auto& triangles = mesh->EditTriangles(0);
    vertices.resize(size_t(n) * 2);
    // The normals point down in mesh space, to agree with the winding of the triangles.
    normals.assign(size_t(n) * 2, Vector3(0, -1, 0));
    // Texture coordinates and colours left from an earlier mesh could differ in number from the
    // new vertices.
    mesh->EditUV().clear();
    mesh->EditColors().clear();
    // Each segment takes two triangles: 50 segments make 100 vertices and 300 indices.
    triangles.resize(size_t(n) * 6);
    for (int32_t i = 0; i < n; ++i) {
        const float angle = 2.0f * engine::Mathf::PI * float(i) / float(n);
        const float s = std::sin(angle), c = std::cos(angle);
        // Angle 0 lies on +z and a quarter turn on +x, so radiusA spans x and radiusB spans z.
        // With radii 3 and 2 and thickness 0.1, vertex 0 is at z 2 and vertex 1 at z 1.9.
        vertices[size_t(2 * i)] = Vector3(a * s, 0, b * c);
        vertices[size_t(2 * i + 1)] = Vector3((a - t) * s, 0, (b - t) * c);
        // Clockwise seen from below, which the half turn about x brings to the top.
        const int32_t outer = 2 * i, inner = 2 * i + 1;
        // The modulo closes the ring: with 50 segments, the last one joins vertices 98 and 99 to 0
        // and 1.
        const int32_t nextOuter = 2 * ((i + 1) % n), nextInner = nextOuter + 1;
        int32_t* tri = &triangles[size_t(6 * i)];
        tri[0] = outer, tri[1] = inner, tri[2] = nextOuter;
        tri[3] = inner, tri[4] = nextInner, tri[5] = nextOuter;
    }
    // The bounds must follow the new vertices, or culling would go by the old size.
    mesh->RecalculateBounds();
    mesh->MarkChanged();
}

}  // namespace Game::Character::Utils
