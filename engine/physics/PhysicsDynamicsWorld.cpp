/*
 * Calls the owner's hook before Bullet integrates, and keeps fixed objects in the broadphase and a
 * side array instead of Bullet's own object list.
 */
#include "engine/physics/PhysicsDynamicsWorld.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine::detail {

void PhysicsDynamicsWorld::integrateTransforms(btScalar dt) {
    owner_.BeforeIntegrate();
    btDiscreteDynamicsWorld::integrateTransforms(dt);
}

void PhysicsDynamicsWorld::AddFixedObject(btCollisionObject* o, int group, int mask) {
    btVector3 min, max;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), min, max);
    o->setBroadphaseHandle(getBroadphase()->createProxy(min, max, o->getCollisionShape()->getShapeType(), o, group,
                                                        mask, getDispatcher()));
    o->setWorldArrayIndex(int(fixed_.size()));
    fixed_.push_back(o);
}

void PhysicsDynamicsWorld::RemoveFixedObject(btCollisionObject* o) {
    btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    // A null handle means the object is not in the broadphase, so a repeated removal does nothing.
    if (!proxy) return;
    getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, getDispatcher());
    getBroadphase()->destroyProxy(proxy, getDispatcher());
    o->setBroadphaseHandle(nullptr);
    // The last entry fills the gap: removing index 1 of 4 moves entry 3 to slot 1 and updates its
    // index.
    btCollisionObject* last = fixed_.back();
    last->setWorldArrayIndex(o->getWorldArrayIndex());
    fixed_[size_t(o->getWorldArrayIndex())] = last;
    fixed_.pop_back();
    o->setWorldArrayIndex(-1);
}

}  // namespace engine::detail
