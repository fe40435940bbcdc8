/*
 * Builds debug rings with RingPrimitive and inspects the mesh they carry. Create makes the object
 * with its mesh and material; Generate rewrites that mesh for new sizes. The tests rely on the
 * vertex layout, an outer then an inner corner per segment starting on the z axis, to check shape,
 * clamping and reuse of the mesh.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/camera/RingPrimitive.h"
#include "support/AllocationCounter.h"
#include "tests/game/camera/CameraTestFixture.h"

using Game::Character::Utils::RingPrimitive;
using engine::Vector3;

namespace {

class Ring : public cameratest::CameraTest {
protected:
    // Dereferences filter and mesh unchecked, so pass only objects made by RingPrimitive::Create.
    static engine::Mesh& MeshOf(engine::GameObject* go) {
        return *go->GetComponent<engine::MeshFilter>()->SharedMesh();
    }
};

}  // namespace

TEST_F(Ring, AnEllipticRingOfQuadsFacingUp) {
    const engine::Color orange(1, 0.5f, 0, 1);
    engine::GameObject* go = RingPrimitive::Create(2, 1, 0.5f, 4, orange);
    EXPECT_EQ(go->Name(), "DebugRing");
    ASSERT_NE(go->GetComponent<engine::MeshRenderer>(), nullptr);
    EXPECT_EQ(go->GetComponent<engine::MeshRenderer>()->SharedMaterial()->MainColor(), orange);

    // Thickness comes off both radii: outer 2 and 1, inner 2 - 0.5 = 1.5 and 1 - 0.5 = 0.5. Four
    // segments of two corners give 8 vertices.
    const engine::Mesh& mesh = MeshOf(go);
    ASSERT_EQ(mesh.VertexCount(), 8);
    // Outer and inner corner of each segment, radiusA across x and radiusB along z.
    const Vector3 expected[] = {{0, 0, 1}, {0, 0, 0.5f}, {2, 0, 0}, {1.5f, 0, 0},
                                {0, 0, -1}, {0, 0, -0.5f}, {-2, 0, 0}, {-1.5f, 0, 0}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(Vector3::Distance(mesh.Vertices()[size_t(i)], expected[i]), 0, 1e-5f) << i;
    }
    // Each segment is a quad of two triangles, so 4 * 6 = 24 indices. The last quad starts at
    // index 18 with vertex 6 and must wrap to vertices 0 and 1, as 8 and 9 do not exist.
    const auto& tris = mesh.GetTriangles(0);
    ASSERT_EQ(tris.size(), 24u);
    // The last segment closes the ring onto the first corners.
    EXPECT_EQ(tris[18], 6);
    EXPECT_EQ(tris[20], 0);
    EXPECT_EQ(tris[22], 1);
    // Turned over, every triangle faces the sky (front faces run clockwise, so the face
    // normal is Cross(b - a, c - a)).
    engine::Transform* t = go->GetTransform();
    // Corners go through the object's transform first, because its rotation decides the facing
    // together with the winding.
    for (size_t k = 0; k < tris.size(); k += 3) {
        const Vector3 a = t->TransformPoint(mesh.Vertices()[size_t(tris[k])]);
        const Vector3 b = t->TransformPoint(mesh.Vertices()[size_t(tris[k + 1])]);
        const Vector3 c = t->TransformPoint(mesh.Vertices()[size_t(tris[k + 2])]);
        EXPECT_GT(Vector3::Cross(b - a, c - a).y, 0.0f) << "triangle " << k / 3;
    }
}

TEST_F(Ring, SizesAndSegmentsAreClampedToTheSupportedRange) {
    // The first segment lies on the z axis, so outerZ is the clamped b and innerZ is that less the
    // clamped thickness: 150 becomes 100, and 100 - 0.2 = 99.8.
    const struct {
        float a, b, thickness;
        int32_t segments;
        int32_t vertices;
        float outerZ, innerZ;  // of the first segment
    } cases[] = {
        {1, 1, 0.2f, 1, 6, 1, 0.8f},          // at least 3 segments
        {1, 1, 0.2f, 500, 200, 1, 0.8f},      // at most 100
        {1, 150, 0.2f, 8, 16, 100, 99.8f},    // radii at most 100
        {1, 3, -2, 8, 16, 3, 3},              // no negative thickness
        {1, -4, 0, 8, 16, 0, 0},              // no negative radius
    };
    // One object serves all rows, so its mesh goes from 6 to 200 and back to 16 vertices;
    // leftovers from a larger ring would show in the counts.
    engine::GameObject* go = RingPrimitive::Create(1, 1, 0.1f, 8, engine::Color::White());
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.thickness << " " << c.segments);
        RingPrimitive::Generate(go, c.a, c.b, c.thickness, c.segments);
        const engine::Mesh& mesh = MeshOf(go);
        ASSERT_EQ(mesh.VertexCount(), c.vertices);
        EXPECT_EQ(mesh.GetTriangles(0).size(), size_t(c.vertices) * 3);
        EXPECT_NEAR(mesh.Vertices()[0].z, c.outerZ, 1e-4f);
        EXPECT_NEAR(mesh.Vertices()[1].z, c.innerZ, 1e-4f);
    }
}

TEST_F(Ring, RegeneratingInPlaceAllocatesNothing) {
    engine::GameObject* go = RingPrimitive::Create(3, 3, 0.3f, 32, engine::Color::White());
    const engine::Mesh* mesh = &MeshOf(go);
    // A higher version at the end shows that the calls really rewrote the mesh and did not just
    // skip the work.
    const uint64_t version = mesh->Version();
    int64_t allocations = 0;
    {
        // The counter lives only in this block, so allocations made by the checks below stay out
        // of the count.
        testsupport::AllocationCounter counter;
        // Segments run from 32 down to 25 and never exceed the 32 of Create, so the existing
        // buffers are large enough.
        for (int i = 0; i < 50; ++i) RingPrimitive::Generate(go, 3 + 0.01f * float(i), 2, 0.3f, 32 - i % 8);
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(&MeshOf(go), mesh);
    EXPECT_GT(mesh->Version(), version);
}

TEST_F(Ring, AnObjectWithoutAMeshIsRefused) {
    engine::GameObject* plain = engine::GameObject::Create("Plain");
    engine::LogCapture log;
    RingPrimitive::Generate(plain, 1, 1, 0.1f, 8);
    RingPrimitive::Generate(nullptr, 1, 1, 0.1f, 8);
    // Two refused calls, yet exactly one "no mesh" error is expected between them.
    EXPECT_EQ(log.Count(engine::LogType::Error, "no mesh"), 1);
    // Refusing also means that Generate adds no mesh filter of its own to the object.
    EXPECT_EQ(plain->GetComponent<engine::MeshFilter>(), nullptr);
}
