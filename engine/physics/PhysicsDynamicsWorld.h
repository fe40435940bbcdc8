#pragma once
// The dynamics world with one hook between the solver and the integration, where frozen
// rotations are taken out of the bodies' angular velocities.
#include <btBulletDynamicsCommon.h>

namespace engine::detail {

class PhysicsWorld;

class PhysicsDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    PhysicsDynamicsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c,
                         PhysicsWorld& owner)
        : btDiscreteDynamicsWorld(d, b, s, c), owner_(owner) {}

protected:
    void integrateTransforms(btScalar dt) override;

private:
    PhysicsWorld& owner_;
};

}  // namespace engine::detail
