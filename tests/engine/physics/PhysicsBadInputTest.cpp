/*
 * Feeds the physics layer degenerate shapes and non-finite poses and checks that Bullet holds
 * neither. The fixture looks past the public API into the Bullet world to count its objects and
 * inspect their poses. Each scenario follows the same path: bad input is refused with a logged
 * error, the object count stays put, and repairing the input lets the object join on a later step.
 * Poses that turn bad after joining are covered as well.
 */
#include <cmath>
#include <functional>
#include <limits>

#include "PhysicsFixture.h"
#include "engine/physics/PhysicsWorld.h"

namespace physicstest {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class PhysicsBadInputTest : public PhysicsTest {
protected:
    static btDiscreteDynamicsWorld& Bullet() { return detail::PhysicsWorld::Current()->Dynamics(); }
    // Objects Bullet holds: the ones it steps and the colliders without a body in its broadphase.
    static int BulletObjects() {
        // Colliders without a body are kept in a separate list, so both counts are needed to
        // notice one joining.
        return Bullet().getNumCollisionObjects() + int(detail::PhysicsWorld::Current()->FixedObjects().size());
    }
    // Every pose Bullet holds is finite.
    static bool BulletPosesFinite() {
        auto finite = [](const btCollisionObject* o) {
            const btTransform& t = o->getWorldTransform();
            const btVector3 p = t.getOrigin();
            const btQuaternion q = t.getRotation();
            // Three position and four rotation values; one NaN or infinity among them fails the
            // pose.
            for (float v : {p.x(), p.y(), p.z(), q.x(), q.y(), q.z(), q.w()})
                if (!std::isfinite(v)) return false;
            return true;
        };
        auto& objects = Bullet().getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i)
            if (!finite(objects[i])) return false;
        for (const btCollisionObject* o : detail::PhysicsWorld::Current()->FixedObjects())
            if (!finite(o)) return false;
        return true;
    }
    // The radius gives flat shapes, such as a single triangle, something to touch.
    static bool SomethingAt(const Vector3& p) { return !Physics::OverlapSphere(p, 0.3f).empty(); }
};

TEST_F(PhysicsBadInputTest, DegenerateShapesAreRefusedAndJoinOnceMended) {
    // Each case builds a collider that has no usable shape, then changes that same collider into a
    // valid one. One zero extent is still accepted: LineBox is mended to {1, 0, 3}, a flat plate,
    // while {0, 0, 3} is refused.
    struct Case {
        const char* name;
        std::function<Collider*(GameObject*)> make;
        std::function<void(Collider*)> mend;
    };
    const std::vector<Case> cases = {
        {"ZeroBox", [](GameObject* go) { auto* b = go->AddComponent<BoxCollider>(); b->SetSize({0, 0, 0}); return b; },
         [](Collider* c) { static_cast<BoxCollider*>(c)->SetSize({1, 1, 1}); }},
        {"LineBox", [](GameObject* go) { auto* b = go->AddComponent<BoxCollider>(); b->SetSize({0, 0, 3}); return b; },
         [](Collider* c) { static_cast<BoxCollider*>(c)->SetSize({1, 0, 3}); }},
        {"ZeroScaleBox", [](GameObject* go) { go->GetTransform()->SetLocalScale({0, 0, 1}); return go->AddComponent<BoxCollider>(); },
         [](Collider* c) { c->GetTransform()->SetLocalScale({1, 1, 1}); }},
        {"ZeroSphere", [](GameObject* go) { auto* s = go->AddComponent<SphereCollider>(); s->SetRadius(0); return s; },
         [](Collider* c) { static_cast<SphereCollider*>(c)->SetRadius(0.5f); }},
        {"ZeroCapsule", [](GameObject* go) { auto* s = go->AddComponent<CapsuleCollider>(); s->SetRadius(0); return s; },
         [](Collider* c) { static_cast<CapsuleCollider*>(c)->SetRadius(0.5f); }},
        {"EmptyMesh", [](GameObject* go) { return go->AddComponent<MeshCollider>(); },
         [](Collider* c) {
             // The long edge runs from (-1, -1) to (1, 1) in XZ and so passes through the object's
             // origin, where SomethingAt probes.
             static_cast<MeshCollider*>(c)->SetMesh({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}}, {0, 1, 2});
         }},
        {"NoTriangles", [](GameObject* go) { auto* m = go->AddComponent<MeshCollider>(); m->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {}); return m; },
         [](Collider* c) { static_cast<MeshCollider*>(c)->SetMesh({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}}, {0, 1, 2}); }},
        {"CollinearHull", [](GameObject* go) {
             auto* m = go->AddComponent<MeshCollider>();
             m->SetConvex(true);
             // Three points on a line span no volume. The mended mesh adds points off that line
             // and forms a tetrahedron.
             m->SetMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2});
             return m; },
         [](Collider* c) { static_cast<MeshCollider*>(c)->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2}); }},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Mended colliders stay in the world, so each case gets its own spot 10 m further on and
        // the overlap probe can't find an earlier one.
        x += 10;
        // Taken per case, because each earlier case has left one more object behind.
        const int before = BulletObjects();
        LogCapture log;
        Collider* collider = c.make(Make(c.name, {x, 0, 0}));
        Step();
        EXPECT_EQ(log.Count(LogType::Error, c.name), 1);
        EXPECT_EQ(BulletObjects(), before);
        EXPECT_FALSE(SomethingAt({x, 0, 0}));
        // A refused collider reports empty bounds rather than those of its last or intended shape.
        EXPECT_EQ(collider->GetBounds().Size(), Vector3::Zero());

        c.mend(collider);
        Step();
        EXPECT_EQ(BulletObjects(), before + 1);
        EXPECT_TRUE(SomethingAt({x, 0, 0}));
        // Still the one error from the refusal: mending and joining added none.
        EXPECT_EQ(log.Count(LogType::Error, c.name), 1);
    }
    // A body made of a refused shape only is in the world, but collides with nothing.
    Ground();
    LogCapture log;
    GameObject* go = Make("Ghost", {0, 2, 0});
    go->AddComponent<SphereCollider>()->SetRadius(0);
    auto* rb = go->AddComponent<Rigidbody>();
    // One second of free fall covers about 4.9 m, from y = 2 to roughly -2.9, well past the ground
    // it would otherwise rest on.
    Step(50);
    EXPECT_EQ(log.Count(LogType::Error, "Ghost"), 1);
    EXPECT_LT(rb->Position().y, -1.0f);
}

TEST_F(PhysicsBadInputTest, NonFinitePosesNeverReachBullet) {
    Ground();
    Step();
    const int before = BulletObjects();
    LogCapture log;
    // Born at NaN: a static box, and a body with a child collider.
    BoxCollider* wall = Box("Wall", {kNaN, 0, 0});
    Rigidbody* crate = BoxBody("Crate", {0, kNaN, 0});
    GameObject* lid = Make("Lid", {0, 0.8f, 0});
    // With false the lid keeps {0, 0.8, 0} as its offset from the crate, which holds no usable
    // world position yet.
    lid->GetTransform()->SetParent(crate->GetTransform(), false);
    lid->AddComponent<SphereCollider>()->SetRadius(0.3f);
    Step(3);
    EXPECT_GE(log.Count(LogType::Error, "Wall"), 1);
    EXPECT_GE(log.Count(LogType::Error, "Crate"), 1);
    EXPECT_EQ(BulletObjects(), before);
    EXPECT_TRUE(BulletPosesFinite());
    // The ray ends at y = 0.5, above the ground's top at 0, so a hit could come only from a crate
    // or lid that joined anyway.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 9.5f));

    // Finite again: both join where their Transforms are.
    wall->GetTransform()->SetPosition({5, 0.5f, 0});
    crate->GetTransform()->SetPosition({0, 3, 0});
    Step(100);
    // The lid's sphere is part of the crate's body, so wall and crate add two objects, not three.
    EXPECT_EQ(BulletObjects(), before + 2);
    EXPECT_TRUE(Physics::Raycast({5, 10, 0}, {0, -1, 0}, 10.0f));
    // Resting height of a 1 m box on ground whose top is at y = 0.
    EXPECT_NEAR(crate->Position().y, 0.5f, 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    // The lid tops out at about 0.5 + 0.8 + 0.3 = 1.6, above the crate's top at 1.0, so the ray
    // meets it first. This shows the child came back with its body.
    EXPECT_EQ(hit.collider->GetGameObject(), lid);

    // A NaN write later on is refused: Bullet keeps the last good pose and the body
    // writes it back after the step.
    crate->SetVelocity({0, 0, 1});
    Step();
    // Errors logged so far, so that the check below counts just those from the two writes that
    // follow.
    const int errors = log.Count(LogType::Error);
    crate->GetTransform()->SetPosition({kNaN, 0, 0});
    wall->GetTransform()->SetRotation(Quaternion(kNaN, 0, 0, 1));
    Step();
    EXPECT_GT(log.Count(LogType::Error), errors);
    EXPECT_TRUE(BulletPosesFinite());
    EXPECT_TRUE(std::isfinite(crate->GetTransform()->Position().x));
    // The whole last good pose returns: y was never written as NaN on its own, yet it must match
    // the resting height too.
    EXPECT_NEAR(crate->GetTransform()->Position().y, 0.5f, 0.05f);
    // The wall is still hit where it stood before its rotation turned NaN.
    EXPECT_TRUE(Physics::Raycast({5, 10, 0}, {0, -1, 0}, 10.0f));
}

}  // namespace
}  // namespace physicstest
