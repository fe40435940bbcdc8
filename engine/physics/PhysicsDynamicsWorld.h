#pragma once
// The dynamics world with one hook between the solver and the integration, where frozen
// rotations are taken out of the bodies' angular velocities, and a place for objects that never
// move by themselves.
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace engine::detail {

class PhysicsWorld;

class PhysicsDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    PhysicsDynamicsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c,
                         PhysicsWorld& owner)
        : btDiscreteDynamicsWorld(d, b, s, c), owner_(owner) {}

    // Colliders without a body live in the broadphase only: the walks over the world's objects
    // in every step (bounds, activation, islands) never see them, so a static city costs
    // nothing per step. Whoever moves one updates its bounds (updateSingleAabb).
    void AddFixedObject(btCollisionObject* o, int group, int mask);
    void RemoveFixedObject(btCollisionObject* o);
    const std::vector<btCollisionObject*>& FixedObjects() const { return fixed_; }

protected:
    void integrateTransforms(btScalar dt) override;

private:
    PhysicsWorld& owner_;
    std::vector<btCollisionObject*> fixed_;  // each knows its place through its world array index
};

}  // namespace engine::detail
