/*
 * Checks mesh data without an engine: the winding, normals and sizes of the built-in shapes,
 * normal calculation, the refusal of bad index lists and the layout of submeshes. The convention
 * throughout is that a triangle is clockwise seen from its front, which makes the cross product of
 * its first two edges point outwards. Vertices are set before triangles, because indices are
 * checked against the vertex count.
 */
#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/PrimitiveMesh.h"

using namespace engine;

namespace {

TEST(PrimitiveMesh, EveryTriangleFacesOutwardsClockwiseAndMatchesItsNormals) {
    const PrimitiveType types[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                   PrimitiveType::Cylinder, PrimitiveType::Plane, PrimitiveType::Quad};
    for (PrimitiveType t : types) {
        const Mesh& m = *PrimitiveMesh::Shared(t);
        const auto& v = m.Vertices();
        const auto& n = m.Normals();
        const auto& tris = m.GetTriangles(0);
        ASSERT_EQ(n.size(), v.size()) << m.Name();
        ASSERT_EQ(m.UV().size(), v.size()) << m.Name();
        ASSERT_FALSE(tris.empty()) << m.Name();
        for (size_t i = 0; i < tris.size(); i += 3) {
            const Vector3 a = v[size_t(tris[i])], b = v[size_t(tris[i + 1])], c = v[size_t(tris[i + 2])];
            // The sign follows the winding: (0,0,0), (0,1,0), (1,0,0) gives (0,0,-1), towards a
            // viewer on the -Z side who sees these points clockwise.
            const Vector3 face = Vector3::Cross(b - a, c - a);
            // Rules out triangles without area, which have no facing to test.
            ASSERT_GT(face.Magnitude(), 0) << m.Name();
            // Flat shapes face along their normal; solids away from their centre.
            const Vector3 out = (t == PrimitiveType::Plane || t == PrimitiveType::Quad)
                                    ? n[size_t(tris[i])]
                                    : (a + b + c) / 3.0f;
            // For the solids, the centroid of a triangle serves as the outward direction. That
            // works because their bounds are centred on the origin.
            EXPECT_GT(Vector3::Dot(face, out), 0) << m.Name() << " triangle " << i / 3;
            // Smooth shapes share normals between faces, so a normal may lean away from its face;
            // 0.2 allows up to about 78 degrees.
            EXPECT_GT(Vector3::Dot(face.Normalized(), n[size_t(tris[i])]), 0.2f) << m.Name() << " triangle " << i / 3;
        }
    }
}

TEST(PrimitiveMesh, SizesFollowTheConventions) {
    struct Case {
        PrimitiveType type;
        Vector3 size;
    } cases[] = {
        {PrimitiveType::Cube, {1, 1, 1}},     {PrimitiveType::Sphere, {1, 1, 1}},
        {PrimitiveType::Capsule, {1, 2, 1}},  {PrimitiveType::Cylinder, {1, 2, 1}},
        {PrimitiveType::Plane, {10, 0, 10}},  {PrimitiveType::Quad, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        const Bounds& b = PrimitiveMesh::Shared(c.type)->GetBounds();
        EXPECT_EQ(b.center, Vector3::Zero()) << PrimitiveMesh::Shared(c.type)->Name();
        // Compared exactly, including the zero thickness of the plane along y and of the quad
        // along z.
        EXPECT_EQ(b.Size(), c.size) << PrimitiveMesh::Shared(c.type)->Name();
    }
    EXPECT_EQ(PrimitiveMesh::Shared(PrimitiveType::Quad)->Normals()[0], Vector3::Back());
}

TEST(Mesh, RecalculateNormalsFollowsTheClockwiseWinding) {
    Mesh m;
    const Vector3 v[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};  // clockwise seen from -Z
    m.SetVertices(v);
    const int32_t t[] = {0, 1, 2};
    m.SetTriangles(t);
    m.RecalculateNormals();
    for (const Vector3& n : m.Normals()) EXPECT_EQ(n, Vector3::Back());
    // No call here asks for the bounds; they follow from the vertices that were set.
    EXPECT_EQ(m.GetBounds().Size(), Vector3(1, 1, 0));
}

TEST(Mesh, BadIndexListsAreRefusedAndKeepThePreviousTriangles) {
    Mesh m("m");
    const Vector3 v[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    m.SetVertices(v);
    const int32_t good[] = {0, 1, 2};
    m.SetTriangles(good);
    LogCapture log;
    const int32_t outOfRange[] = {0, 1, 4};
    const int32_t partial[] = {0, 1};
    // Three different refusals, one error each: index 4 with only four vertices, two indices that
    // make no whole triangle, and a submesh 3 that the mesh does not have.
    m.SetTriangles(outOfRange);
    m.SetTriangles(partial);
    m.SetTriangles(good, 3);
    EXPECT_EQ(log.Count(LogType::Error), 3);
    // A refused list is dropped whole, so the earlier triangles stay as they were.
    EXPECT_EQ(m.GetTriangles(0), std::vector<int32_t>(good, good + 3));
}

TEST(Mesh, SubmeshesConcatenateInOrder) {
    Mesh m;
    const Vector3 v[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    m.SetVertices(v);
    // The count comes first, since triangles for a submesh the mesh does not have are refused.
    m.SetSubMeshCount(2);
    const int32_t a[] = {0, 1, 2};
    const int32_t b[] = {1, 3, 2};
    m.SetTriangles(a, 0);
    m.SetTriangles(b, 1);
    EXPECT_EQ(m.Triangles(), (std::vector<int32_t>{0, 1, 2, 1, 3, 2}));
    // The second submesh starts right after the first one's three indices.
    EXPECT_EQ(m.IndexStart(1), 3);
    const uint64_t before = m.Version();
    m.SetSubMeshCount(1);
    // Dropping a submesh raises the version and takes its indices away, leaving 3 of the 6.
    EXPECT_GT(m.Version(), before);
    EXPECT_EQ(m.IndexCount(), 3);
}

}  // namespace
