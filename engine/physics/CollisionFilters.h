#pragma once
// Which pairs Bullet considers and how their contacts combine materials: objects with no
// rigid body never pair, the layer matrix and ignored pairs act per collider.
#include <btBulletDynamicsCommon.h>

namespace engine::detail {

struct PhysicsObject;

bool ObjectsMayCollide(PhysicsObject& a, PhysicsObject& b);

class PhysicsDispatcher : public btCollisionDispatcher {
public:
    explicit PhysicsDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
};

class BroadphaseFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Global Bullet callbacks for the live world.
void InstallCollisionCallbacks();
void RemoveCollisionCallbacks();

}  // namespace engine::detail
