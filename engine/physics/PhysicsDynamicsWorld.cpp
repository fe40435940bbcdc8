#include "engine/physics/PhysicsDynamicsWorld.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine::detail {

void PhysicsDynamicsWorld::integrateTransforms(btScalar dt) {
    owner_.BeforeIntegrate();
    btDiscreteDynamicsWorld::integrateTransforms(dt);
}

}  // namespace engine::detail
