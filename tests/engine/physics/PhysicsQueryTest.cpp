/*
 * Checks raycasts, sphere casts, linecasts and overlap queries against small scenes whose answers
 * can be worked out by hand. Two tests run tables of RayCase rows, and each row restarts the
 * engine, builds its own scene, casts once and compares the hit. The others build one scene and
 * vary the query or the colliders. Only the last test steps the simulation; the rest rely on
 * queries seeing colliders as soon as they are created or changed.
 */
#include <cmath>
#include <functional>
#include <limits>

#include "engine/physics/LayerMask.h"
#include "engine/physics/WheelCollider.h"
#include "PhysicsFixture.h"

namespace physicstest {
namespace {

// Marks a normal as unchecked. NaN is unequal even to itself, so it has to be detected with
// std::isnan and not with a comparison.
constexpr float kNone = std::numeric_limits<float>::quiet_NaN();

// A quad in the plane x = 5 whose front faces -X (toward the origin).
MeshCollider* QuadFacingOrigin(const std::string& name, bool convex = false) {
    // The object stays at the origin; the vertices themselves carry the offset to x = 5.
    auto* mc = GameObject::Create(name)->AddComponent<MeshCollider>();
    // The index order decides which side is the front. For the first triangle the edges from
    // vertex 0 are (0, 2, 2) and (0, 2, 0), whose cross product is (-4, 0, 0), toward -X. Swapping
    // two indices would turn that triangle round and break the front and back face rows.
    mc->SetMesh({{5, -1, -1}, {5, 1, -1}, {5, 1, 1}, {5, -1, 1}}, {0, 2, 1, 0, 3, 2});
    mc->SetConvex(convex);
    return mc;
}

// The same volume as a Box of size 2, so rows using either expect the same distances, with a
// looser tolerance for the hull.
MeshCollider* CubeHull(const std::string& name, const Vector3& pos) {
    auto* mc = PhysicsTest::Make(name, pos)->AddComponent<MeshCollider>();
    std::vector<Vector3> v;
    // The three low bits of i choose the signs of x, y and z: i = 5 is binary 101 and gives (1,
    // -1, 1).
    for (int i = 0; i < 8; ++i) v.emplace_back((i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f);
    // No triangles are passed: a convex hull is defined by its points alone.
    mc->SetMesh(v, {});
    mc->SetConvex(true);
    return mc;
}

// One row of a cast table, shared by the ray and the sphere cast tests.
struct RayCase {
    const char* name;
    // Run by the loop after Start, not while the table is being filled; otherwise the scenes of
    // all rows would end up in one world.
    std::function<void()> build;
    Vector3 origin;
    Vector3 direction;
    float maxDistance;
    const char* expectHit;  // object name, or null for no hit
    // Distance, normal and tolerance are not read when expectHit is null.
    float distance;
    Vector3 normal;  // NaN x: not checked
    // Applies to the distance. The ray test also widens its normal check with it, while the sphere
    // test uses a fixed limit for normals.
    float tolerance;
};

class PhysicsQueryTest : public PhysicsTest {};

TEST_F(PhysicsQueryTest, RaycastRulesPerShape) {
    const float inf = Physics::kInfinity;
    const Vector3 any(kNone, 0, 0);
    // A box of size 2 at x = 5 is hit at 4; turned by 45 degrees its edge points at the ray, at 5
    // - 1.414 = 3.586, where two faces meet and the normal is left unchecked. A capsule of height
    // 3 is hit at 5 - 1.5 = 3.5 on its cap and at 5 - 0.5 = 4.5 on its side. A collider that holds
    // the origin, or lies within about 1 mm of it, is skipped, and the ray goes on to the next. An
    // infinite ray ends at 100 km.
    std::vector<RayCase> cases = {
        {"box face", [] { Box("B", {5, 0, 0}, {2, 2, 2}); }, {0, 0, 0}, {1, 0, 0}, inf, "B", 4, {-1, 0, 0}, 1e-5f},
        {"rotated box edge", [] { Box("B", {5, 0, 0}, {2, 2, 2}, Quaternion::Euler(0, 45, 0)); }, {0, 0, 0}, {1, 0, 0},
         inf, "B", 5 - std::sqrt(2.0f), any, 1e-4f},
        {"unnormalised direction", [] { Box("B", {5, 0, 0}, {2, 2, 2}); }, {0, 0, 0}, {7, 0, 0}, inf, "B", 4,
         {-1, 0, 0}, 1e-5f},
        {"sphere", [] { Sphere("S", {0, 0, 5}, 1); }, {0, 0, 0}, {0, 0, 1}, inf, "S", 4, {0, 0, -1}, 1e-5f},
        {"capsule along Y, cap", [] { Capsule("C", {0, 5, 0}, 0.5f, 3, 1); }, {0, 0, 0}, {0, 1, 0}, inf, "C", 3.5f,
         {0, -1, 0}, 1e-5f},
        {"capsule along X, cap", [] { Capsule("C", {5, 0, 0}, 0.5f, 3, 0); }, {0, 0, 0}, {1, 0, 0}, inf, "C", 3.5f,
         {-1, 0, 0}, 1e-5f},
        {"capsule along Z, side", [] { Capsule("C", {5, 0, 0}, 0.5f, 3, 2); }, {0, 0, 0}, {1, 0, 0}, inf, "C", 4.5f,
         {-1, 0, 0}, 1e-5f},
        {"convex mesh", [] { CubeHull("M", {5, 0, 0}); }, {0, 0, 0}, {1, 0, 0}, inf, "M", 4, {-1, 0, 0}, 0.01f},
        {"mesh front face", [] { QuadFacingOrigin("Q"); }, {0, 0, 0}, {1, 0, 0}, inf, "Q", 5, {-1, 0, 0}, 1e-4f},
        {"mesh back face", [] { QuadFacingOrigin("Q"); }, {10, 0, 0}, {-1, 0, 0}, inf, nullptr, 0, any, 0},
        {"inside a box", [] { Box("B", {0, 0, 0}, {2, 2, 2}); }, {0, 0, 0}, {1, 0, 0}, inf, nullptr, 0, any, 0},
        {"inside a sphere", [] { Sphere("S", {0, 0, 0}, 1); }, {0.5f, 0, 0}, {1, 0, 0}, inf, nullptr, 0, any, 0},
        {"inside a capsule", [] { Capsule("C", {0, 0, 0}, 0.5f, 3, 1); }, {0, 1, 0}, {0, 1, 0}, inf, nullptr, 0, any, 0},
        {"inside a convex mesh", [] { CubeHull("M", {0, 0, 0}); }, {0, 0, 0}, {1, 0, 0}, inf, nullptr, 0, any, 0},
        {"inside the box, the next one hit", [] { Box("A", {0, 0, 0}, {2, 2, 2}); Box("B", {5, 0, 0}, {2, 2, 2}); },
         {0, 0, 0}, {1, 0, 0}, inf, "B", 4, {-1, 0, 0}, 1e-5f},
        {"0.5 mm from the surface", [] { Box("B", {0, 0, 0}, {2, 2, 2}); }, {-1.0005f, 0, 0}, {1, 0, 0}, inf, nullptr, 0,
         any, 0},
        {"2 mm from the surface", [] { Box("B", {0, 0, 0}, {2, 2, 2}); }, {-1.002f, 0, 0}, {1, 0, 0}, inf, "B", 0.002f,
         {-1, 0, 0}, 1e-4f},
        {"zero direction", [] { Box("B", {5, 0, 0}, {2, 2, 2}); }, {0, 0, 0}, {0, 0, 0}, inf, nullptr, 0, any, 0},
        {"short of the hit", [] { Box("B", {5, 0, 0}, {2, 2, 2}); }, {0, 0, 0}, {1, 0, 0}, 3.9f, nullptr, 0, any, 0},
        {"negative length", [] { Box("B", {5, 0, 0}, {2, 2, 2}); }, {0, 0, 0}, {1, 0, 0}, -1, nullptr, 0, any, 0},
        {"infinite reaches 50 km", [] { Box("B", {50000, 0, 0}, {2, 2, 2}); }, {0, 0, 0}, {1, 0, 0}, inf, "B", 49999,
         {-1, 0, 0}, 0.01f},
        {"infinite stops at 100 km", [] { Box("B", {150000, 0, 0}, {2, 2, 2}); }, {0, 0, 0}, {1, 0, 0}, inf, nullptr, 0,
         any, 0},
        {"trigger is hit", [] { Box("T", {5, 0, 0}, {2, 2, 2})->SetIsTrigger(true); }, {0, 0, 0}, {1, 0, 0}, inf, "T", 4,
         {-1, 0, 0}, 1e-5f},
        {"wheels are not hit", [] { Make("W", {5, 0, 0})->AddComponent<WheelCollider>(); }, {0, 0, 0}, {1, 0, 0}, inf,
         nullptr, 0, any, 0},
        {"Ignore Raycast layer", [] { Box("B", {5, 0, 0}, {2, 2, 2})->GetGameObject()->SetLayer(2); }, {0, 0, 0},
         {1, 0, 0}, inf, nullptr, 0, any, 0},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a restart, the colliders of earlier rows would still stand in the ray's way.
        Start();
        c.build();
        RaycastHit hit;
        const bool found = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance);
        // The overload without a hit result must give the same answer.
        EXPECT_EQ(found, Physics::Raycast(c.origin, c.direction, c.maxDistance));
        if (!c.expectHit) {
            EXPECT_FALSE(found);
            continue;
        }
        // ASSERT leaves the whole test, not just this row, because the lines below dereference the
        // hit. The trace names the row that failed.
        ASSERT_TRUE(found);
        ASSERT_NE(hit.collider.Get(), nullptr);
        EXPECT_EQ(hit.collider->GetGameObject()->Name(), c.expectHit);
        EXPECT_NEAR(hit.distance, c.distance, c.tolerance);
        // Distance is in world units whatever the length of the direction: the row with direction
        // (7, 0, 0) still expects 4. The direction must therefore be normalised before the point
        // is rebuilt from it.
        const Vector3 dir = c.direction.Normalized();
        EXPECT_NEAR((hit.point - (c.origin + dir * hit.distance)).Magnitude(), 0, 1e-3f);
        if (!std::isnan(c.normal.x)) {
            EXPECT_NEAR((hit.normal - c.normal).Magnitude(), 0, std::max(1e-3f, c.tolerance)) << hit.normal.ToString();
        }
        // Holds because no row has a Rigidbody; with one, the hit reports the body's transform
        // instead.
        EXPECT_EQ(hit.transform.Get(), hit.collider->GetTransform());
        EXPECT_EQ(hit.isTrigger, hit.collider->IsTrigger());
    }
}

// Both boxes lie on one ray, the trigger in front of the solid. The name that comes back shows
// which filter applied: "T" when triggers count, "S" when the trigger was passed over, and none
// when the solid is masked out too.
TEST_F(PhysicsQueryTest, TriggersAndLayerMasks) {
    BoxCollider* trigger = Box("T", {3, 0, 0}, {2, 2, 2});
    trigger->SetIsTrigger(true);
    BoxCollider* solid = Box("S", {6, 0, 0}, {2, 2, 2});
    // Only the solid is on layer 8, so a mask of that layer alone drops the trigger even though
    // triggers are allowed.
    solid->GetGameObject()->SetLayer(8);
    using Q = QueryTriggerInteraction;
    struct Case {
        const char* name;
        bool globalHitsTriggers;
        // Given with each query. UseGlobal defers to the global switch; Ignore and Collide decide
        // regardless of it.
        Q qti;
        int32_t mask;
        const char* expect;
    } cases[] = {
        {"triggers hit by default", true, Q::UseGlobal, Physics::kDefaultRaycastLayers, "T"},
        {"Ignore skips triggers", true, Q::Ignore, Physics::kDefaultRaycastLayers, "S"},
        {"global switch off", false, Q::UseGlobal, Physics::kDefaultRaycastLayers, "S"},
        {"Collide overrides the switch", false, Q::Collide, Physics::kDefaultRaycastLayers, "T"},
        {"mask without layer 8", true, Q::Ignore, ~(1 << 8), nullptr},
        {"mask of layer 8 only", true, Q::UseGlobal, 1 << 8, "S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for every row, since the switch is global and would otherwise keep the value of the
        // row before.
        Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
        RaycastHit hit;
        const bool found = Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100, c.mask, c.qti);
        ASSERT_EQ(found, c.expect != nullptr);
        if (found) {
            EXPECT_EQ(hit.collider->GetGameObject()->Name(), c.expect);
            EXPECT_EQ(hit.isTrigger, hit.collider.Get() == trigger);
        }
    }
}

// The child has a collider but no body of its own, so the hit names the child as collider and the
// parent as body and transform. Its near face is at z = 3.5, which is 6.5 from the origin of the
// ray at z = 10.
TEST_F(PhysicsQueryTest, HitCarriesBodyAndItsTransform) {
    Rigidbody* rb = BoxBody("Body", {5, 0, 0}, {2, 2, 2});
    rb->SetUseGravity(false);
    GameObject* child = Make("Child", {5, 0, 3});
    child->GetTransform()->SetParent(rb->GetTransform());
    child->AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 0, 10}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.collider->GetGameObject(), child);
    EXPECT_EQ(hit.rigidbody.Get(), rb);
    EXPECT_EQ(hit.transform.Get(), rb->GetTransform());
    EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);
}

// Creation order differs from distance order, so the sort is really exercised. The near faces are
// at 8, 2, 5, 5 and 11; the two at 5 must come out in the order they were created.
TEST_F(PhysicsQueryTest, AllHitsSortedByDistanceThenCreation) {
    Box("Far", {9, 0, 0}, {2, 2, 2});
    Box("Near", {3, 0, 0}, {2, 2, 2});
    Box("TieFirst", {6, 0, 0}, {2, 2, 2});
    Box("TieSecond", {6, 0, 0}, {2, 2, 2});
    Box("Trigger", {12, 0, 0}, {2, 2, 2})->SetIsTrigger(true);
    const std::vector<std::string> expected = {"Near", "TieFirst", "TieSecond", "Far", "Trigger"};

    std::vector<RaycastHit> all = Physics::RaycastAll({0, 0, 0}, {1, 0, 0});
    ASSERT_EQ(all.size(), expected.size());
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].collider->GetGameObject()->Name(), expected[i]);
    EXPECT_NEAR(all[0].distance, 2, 1e-5f);
    EXPECT_NEAR(all[4].distance, 11, 1e-5f);

    // Non-allocating: the first results in the same order, and the count written.
    RaycastHit buffer[3];
    // Five colliders are on the ray and the buffer holds three, so it must receive the nearest
    // three, not the first three found.
    ASSERT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {1, 0, 0}, buffer), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(buffer[i].collider->GetGameObject()->Name(), expected[size_t(i)]);
    RaycastHit big[8];
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {1, 0, 0}, big), 5);
    // A length of 6.5 reaches the faces at 2, 5 and 5 but not the one at 8.
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {1, 0, 0}, big, 6.5f), 3);
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 0}, big), 0);

    // The radius shortens each distance by 0.5, which leaves the order and the tie unchanged.
    std::vector<RaycastHit> sweeps = Physics::SphereCastAll({0, 0, 0}, 0.5f, {1, 0, 0});
    ASSERT_EQ(sweeps.size(), expected.size());
    for (size_t i = 0; i < sweeps.size(); ++i) EXPECT_EQ(sweeps[i].collider->GetGameObject()->Name(), expected[i]);
    RaycastHit two[2];
    ASSERT_EQ(Physics::SphereCastNonAlloc({0, 0, 0}, 0.5f, {1, 0, 0}, two), 2);
    EXPECT_EQ(two[1].collider->GetGameObject()->Name(), "TieFirst");
}

TEST_F(PhysicsQueryTest, SphereCastRules) {
    const Vector3 any(kNone, 0, 0);
    // The sphere has radius 0.5, so a face at 4 is met at 3.5. In the edge row the centre passes
    // 0.3 above the edge at (4, 1) and touches it sqrt(0.25 - 0.09) = 0.4 before x = 4, at 3.6,
    // with normal (-0.4, 0.3) / 0.5 = (-0.8, 0.6). At height 1.51 the gap is 0.51 and the sphere
    // passes. A start that overlaps, or is clear by only 0.5 mm, finds nothing; 3 mm clear is a
    // hit at 0.003.
    std::vector<RayCase> cases = {
        {"box face", [] { Box("B", {5, 0, 0}, {2, 2, 2}); }, {0, 0, 0}, {1, 0, 0}, 100, "B", 3.5f, {-1, 0, 0}, 1e-4f},
        {"box edge", [] { Box("B", {5, 0, 0}, {2, 2, 2}); }, {0, 1.3f, 0}, {1, 0, 0}, 100, "B", 3.6f,
         {-0.8f, 0.6f, 0}, 1e-4f},
        {"passes the edge", [] { Box("B", {5, 0, 0}, {2, 2, 2}); }, {0, 1.51f, 0}, {1, 0, 0}, 100, nullptr, 0, any, 0},
        {"sphere", [] { Sphere("S", {5, 0, 0}, 1); }, {0, 0, 0}, {1, 0, 0}, 100, "S", 3.5f, {-1, 0, 0}, 1e-4f},
        {"capsule side", [] { Capsule("C", {5, 0, 0}, 0.5f, 3, 1); }, {0, 0, 0}, {1, 0, 0}, 100, "C", 4, {-1, 0, 0},
         1e-4f},
        {"convex mesh", [] { CubeHull("M", {5, 0, 0}); }, {0, 0, 0}, {1, 0, 0}, 100, "M", 3.5f, {-1, 0, 0}, 0.02f},
        {"mesh front face", [] { QuadFacingOrigin("Q"); }, {0, 0, 0}, {1, 0, 0}, 100, "Q", 4.5f, {-1, 0, 0}, 0.01f},
        {"mesh back face", [] { QuadFacingOrigin("Q"); }, {10, 0, 0}, {-1, 0, 0}, 100, nullptr, 0, any, 0},
        {"starts overlapping", [] { Box("B", {0, 0, 0}, {2, 2, 2}); }, {-1.2f, 0, 0}, {1, 0, 0}, 100, nullptr, 0, any,
         0},
        {"starts within radius + 1 mm", [] { Box("B", {0, 0, 0}, {2, 2, 2}); }, {-1.5005f, 0, 0}, {1, 0, 0}, 100,
         nullptr, 0, any, 0},
        {"starts 3 mm clear", [] { Box("B", {0, 0, 0}, {2, 2, 2}); }, {-1.503f, 0, 0}, {1, 0, 0}, 100, "B", 0.003f,
         {-1, 0, 0}, 1e-4f},
        {"zero direction", [] { Box("B", {5, 0, 0}, {2, 2, 2}); }, {0, 0, 0}, {0, 0, 0}, 100, nullptr, 0, any, 0},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        c.build();
        RaycastHit hit;
        // The expected distances in the table are worked out for this radius, as is the check of
        // the hit point below.
        const bool found = Physics::SphereCast(c.origin, 0.5f, c.direction, hit, c.maxDistance);
        if (!c.expectHit) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(hit.collider->GetGameObject()->Name(), c.expectHit);
        EXPECT_NEAR(hit.distance, c.distance, c.tolerance);
        if (!std::isnan(c.normal.x)) {
            EXPECT_NEAR((hit.normal - c.normal).Magnitude(), 0, 0.02f) << hit.normal.ToString();
        }
        // The point lies on the collider, a radius from the centre at the hit.
        const Vector3 centre = c.origin + c.direction.Normalized() * hit.distance;
        EXPECT_NEAR(Vector3::Distance(hit.point, centre), 0.5f, 0.02f);
    }
}

// The cast ends at the second point: a line to x = 3.9 stops short of the face at 4. Two equal
// points give no direction and no hit.
TEST_F(PhysicsQueryTest, LinecastBetweenPoints) {
    Box("B", {5, 0, 0}, {2, 2, 2});
    RaycastHit hit;
    EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {10, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 4, 1e-5f);
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {3.9f, 0, 0}));
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 0}));
    EXPECT_TRUE(Physics::Linecast({10, 0, 0}, {0, 0, 0}, hit));
    // Both directions travel 4 before the hit, so the point is checked here to show that the far
    // face, at x = 6, was struck.
    EXPECT_NEAR(hit.point.x, 6, 1e-5f);
}

TEST_F(PhysicsQueryTest, OverlapsAreExactAndInCreationOrder) {
    // Created out of position order: results follow creation.
    Box("Third", {2, 0, 0});
    Sphere("First", {-2, 0, 0}, 0.5f);
    Capsule("Second", {0, 2, 0}, 0.5f, 2, 0);
    Box("Outside", {20, 0, 0});
    auto names = [](const std::vector<Collider*>& v) {
        std::vector<std::string> out;
        for (Collider* c : v) out.push_back(c->GetGameObject()->Name());
        return out;
    };
    // The names do not give the order: "Third" was made first. A radius of 2 reaches all three,
    // whose nearest surfaces are 1.5 away.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.0f)), (std::vector<std::string>{"Third", "First", "Second"}));
    Collider* buffer[2] = {};
    // A full buffer keeps the earliest created colliders.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 2.0f, buffer), 2);
    EXPECT_EQ(buffer[0]->GetGameObject()->Name(), "Third");
    EXPECT_EQ(buffer[1]->GetGameObject()->Name(), "First");
    // The second argument is half extents: 2.6 reaches past the surfaces at 1.5 on either side,
    // whereas a full size of 2.6 would reach only 1.3 and find nothing. The capsule starts at y =
    // 1.5, far above the box.
    EXPECT_EQ(names(Physics::OverlapBox({0, 0, 0}, {2.6f, 0.1f, 0.1f})), (std::vector<std::string>{"Third", "First"}));
    Collider* boxes[4] = {};
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 0}, {2.6f, 0.1f, 0.1f}, boxes), 2);
    // Runs along y = 2 with radius 0.1, well above the box and the sphere, which end at y = 0.5.
    EXPECT_EQ(names(Physics::OverlapCapsule({-3, 2, 0}, {3, 2, 0}, 0.1f)), (std::vector<std::string>{"Second"}));
    EXPECT_EQ(Physics::OverlapCapsuleNonAlloc({-3, 2, 0}, {3, 2, 0}, 0.1f, boxes), 1);
}

// The corner is 0.866 from (1.5, 1.5, 1.5), so radius 0.8 misses and 0.9 touches, though the
// bounds overlap in both cases. The turned box points a flat side, 0.5 from its centre, at the
// edge: from 1.5 the edge is 0.707 away and it misses, from 1.3 it is 0.424 away and it touches.
// The last row shows that a box counts as solid, not just as a surface.
TEST_F(PhysicsQueryTest, OverlapNearCornersUsesTheShapeNotItsBounds) {
    Box("B", {0, 0, 0}, {2, 2, 2});
    struct Case {
        const char* name;
        std::function<bool()> query;
        bool expect;
    } cases[] = {
        {"sphere off the corner", [] { return Physics::CheckSphere({1.5f, 1.5f, 1.5f}, 0.8f); }, false},
        {"sphere over the corner", [] { return Physics::CheckSphere({1.5f, 1.5f, 1.5f}, 0.9f); }, true},
        {"turned box off the corner",
         [] { return Physics::CheckBox({1.5f, 1.5f, 0}, {0.5f, 0.5f, 0.5f}, Quaternion::Euler(0, 0, 45)); }, false},
        {"turned box over the corner",
         [] { return Physics::CheckBox({1.3f, 1.3f, 0}, {0.5f, 0.5f, 0.5f}, Quaternion::Euler(0, 0, 45)); }, true},
        {"capsule above", [] { return Physics::CheckCapsule({-3, 2, 0}, {3, 2, 0}, 0.5f); }, false},
        {"capsule touching", [] { return Physics::CheckCapsule({-3, 2, 0}, {3, 2, 0}, 1.2f); }, true},
        {"sphere inside", [] { return Physics::CheckSphere({0, 0, 0}, 0.1f); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.query(), c.expect);
    }
}

TEST_F(PhysicsQueryTest, OverlapsWithMeshesAndTriggers) {
    QuadFacingOrigin("Quad");
    Box("Trigger", {0, 0, 0}, {1, 1, 1})->SetIsTrigger(true);
    // These probes sit behind the quad, and overlaps ignore which way it faces, unlike casts. From
    // 5.4 the sphere reaches 4.9 and crosses the plane at 5; from 5.6 it reaches only 5.1.
    EXPECT_TRUE(Physics::CheckSphere({5.4f, 0, 0}, 0.5f));
    EXPECT_FALSE(Physics::CheckSphere({5.6f, 0, 0}, 0.5f));
    EXPECT_TRUE(Physics::CheckBox({5.3f, 0.5f, 0}, {0.4f, 0.1f, 0.1f}));
    EXPECT_FALSE(Physics::CheckBox({5.6f, 0.5f, 0}, {0.4f, 0.1f, 0.1f}));
    // Overlaps include triggers unless told otherwise; the next two lines drop this one by trigger
    // mode and then by layer.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.1f).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.1f, Physics::kAllLayers, QueryTriggerInteraction::Ignore).empty());
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.1f, 1 << 9).empty());
}

// No step runs between a change and the next cast, so the query itself has to pick up pending
// changes.
TEST_F(PhysicsQueryTest, QueriesSeeTransformWritesAndSizeChangesAtOnce) {
    BoxCollider* box = Box("B", {5, 0, 0}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 4, 1e-5f);

    box->GetTransform()->SetPosition({8, 0, 0});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 7, 1e-5f);

    box->SetSize({4, 2, 2});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 6, 1e-5f);

    // The near face was at 8 - 2 = 6; moving the centre by -1 brings it to 5.
    box->SetCenter({-1, 0, 0});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 5, 1e-5f);

    // Scale acts on the centre offset as well as the size: the offset becomes -0.5 and the half
    // width 1, so the face is at 6.5.
    box->GetTransform()->SetLocalScale({0.5f, 1, 1});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 8 - 0.5f - 1, 1e-5f);

    // A parent's move carries its child colliders along.
    GameObject* parent = Make("Parent", {0, 0, 0});
    // The parent is still at the origin, so attaching the box leaves it in place; only the move
    // that follows takes it off the first ray.
    box->GetTransform()->SetParent(parent->GetTransform());
    parent->GetTransform()->SetPosition({0, 0, 10});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}));
    EXPECT_TRUE(Physics::Raycast({0, 0, 10}, {1, 0, 0}));
}

// A collider's own enabled flag and its object's active state are separate switches. Each is
// turned off and back on in turn, so a failure points to one of them.
TEST_F(PhysicsQueryTest, OnlyCollidersInPlayAreFound) {
    BoxCollider* box = Box("B", {5, 0, 0}, {2, 2, 2});
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}));
    box->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}));
    box->GetGameObject()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}));
    EXPECT_TRUE(Physics::OverlapSphere({5, 0, 0}, 1).empty());
    box->GetGameObject()->SetActive(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}));
    // The cast follows with no step between, so the collider must leave the queries at once.
    Destroy(box->GetGameObject());
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}));
}

TEST_F(PhysicsQueryTest, ColliderHelpers) {
    BoxCollider* box = Box("B", {5, 0, 0}, {2, 4, 2}, Quaternion::Euler(0, 90, 0));
    Bounds b = box->GetBounds();
    EXPECT_NEAR((b.center - Vector3(5, 0, 0)).Magnitude(), 0, 1e-4f);
    // Extents are half sizes, and a quarter turn about Y swaps X and Z, which are equal here.
    EXPECT_NEAR((b.extents - Vector3(1, 2, 1)).Magnitude(), 0, 1e-3f);
    EXPECT_NEAR((box->ClosestPoint({0, 0, 0}) - Vector3(4, 0, 0)).Magnitude(), 0, 1e-4f);
    // A point inside the box is its own closest point.
    EXPECT_NEAR((box->ClosestPoint({5, 0.5f, 0}) - Vector3(5, 0.5f, 0)).Magnitude(), 0, 1e-5f);
    SphereCollider* s = Sphere("S", {0, 0, 5}, 1);
    EXPECT_NEAR((s->ClosestPoint({0, 0, 0}) - Vector3(0, 0, 4)).Magnitude(), 0, 1e-5f);
    RaycastHit hit;
    EXPECT_TRUE(s->Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 10));
    EXPECT_NEAR(hit.distance, 4, 1e-5f);
    // Asks this collider alone: the box at x = 5 lies on this ray and still must not count.
    EXPECT_FALSE(s->Raycast(Ray({0, 0, 0}, {1, 0, 0}), hit, 10));
    EXPECT_EQ(box->AttachedRigidbody(), nullptr);
    // The collider finds its body as soon as one is added, without a step.
    Rigidbody* rb = box->GetGameObject()->AddComponent<Rigidbody>();
    EXPECT_EQ(box->AttachedRigidbody(), rb);
}

// Every query here would find the box if its input were valid, so an empty result comes from
// rejecting the input. Only the first two have a bad radius, hence at least two errors that
// mention it.
TEST_F(PhysicsQueryTest, BadInputLogsAndFindsNothing) {
    Box("B", {5, 0, 0}, {2, 2, 2});
    LogCapture log;
    RaycastHit hits[2];
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, -1.0f, {1, 0, 0}, hits[0]));
    EXPECT_TRUE(Physics::OverlapSphere({5, 0, 0}, std::nanf("")).empty());
    EXPECT_FALSE(Physics::Raycast({std::nanf(""), 0, 0}, {1, 0, 0}));
    // An empty buffer has room for nothing, so the count is 0 although the ray meets the box.
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {1, 0, 0}, std::span<RaycastHit>()), 0);
    EXPECT_GE(log.Count(LogType::Error, "radius"), 2);
}

TEST_F(PhysicsQueryTest, QueriesRightAfterAStepFindBodiesWhereTheStepLeftThem) {
    // Sunk half into the ground, the box is pushed out by more than its bounds' slack in one
    // step: far from where it started and from where its velocity alone would have taken it.
    Ground();
    // Half the height is 2, so the box starts with its lower 2 units inside the ground.
    Rigidbody* box = BoxBody("Sunk", {0, 0, 0}, {1, 4, 1});
    Step();
    // Just under the top face, which is 2 above the centre.
    const float top = box->GetTransform()->Position().y + 1.95f;
    // Makes sure the box rose by more than 0.25, so that the ray passes above its starting top at
    // y = 2. Without this, a query using the old position could still pass.
    ASSERT_GT(top, 2.2f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-5, top, 0}, {1, 0, 0}, hit, 10));
    EXPECT_EQ(hit.rigidbody.Get(), box);
    // The centre is 0.05 above the top face, so radius 0.2 touches the box and stays far from the
    // ground.
    std::vector<Collider*> found = Physics::OverlapSphere({0, top + 0.1f, 0}, 0.2f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], box->GetComponent<Collider>());
}

}  // namespace
}  // namespace physicstest
