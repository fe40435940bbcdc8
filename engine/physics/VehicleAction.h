#pragma once
// The wheels of one rigid body on Bullet's raycast vehicle: suspension rays through the
// engine's queries, a spring-damper per wheel, and tyre impulses with motor and brake.
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "engine/object/Handle.h"

namespace engine {
class Collider;
}

namespace engine::detail {

class PhysicsWorld;
struct PhysicsObject;

class VehicleRaycaster : public btVehicleRaycaster {
public:
    VehicleRaycaster(PhysicsWorld& world, PhysicsObject& body) : world_(world), body_(body) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;
    int32_t layer = 0;
    Collider* lastHit = nullptr;

private:
    PhysicsWorld& world_;
    PhysicsObject& body_;
};

struct VehicleRaycasterHolder {
    VehicleRaycasterHolder(PhysicsWorld& w, PhysicsObject& b) : raycaster(w, b) {}
    VehicleRaycaster raycaster;
};

// Runs before the solver (so that suspension and tyre impulses meet gravity and contacts in the
// same step) and reads the rolling speeds after it.
class VehicleAction : private VehicleRaycasterHolder, public btRaycastVehicle {
public:
    VehicleAction(PhysicsWorld& world, PhysicsObject& body);
    void updateVehicle(btScalar step) override { Drive(step); }
    void updateFriction(btScalar) override {}
    void Drive(float dt);
    void Finish(float dt);

private:
    struct Contact {
        bool grounded = false;
        btVector3 point, normal, forward, side;
        btVector3 at, sideAt;  // where the wheel's forces and the tyre's sideways push act, from the centre of mass
        float force = 0, forwardImpulse = 0, sideImpulse = 0, wantForward = 0, jf = 0, sideSpeed = 0;
        Collider* collider = nullptr;
    };
    static constexpr int kMaxWheels = 32;

    PhysicsWorld& world_;
    PhysicsObject& body_;
    Contact contacts_[kMaxWheels];
};

}  // namespace engine::detail
