#pragma once
// Engine-side records of what the Bullet world holds: one collision object per rigid body
// (a compound of its colliders, or the shape itself when it has one collider at the body's
// centre of mass) or per collider without a body (or a trigger), and per collider its built
// shape. The world's pools own them (RecordPool.h).
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ColliderKind.h"
#include "engine/physics/RecordPool.h"

namespace engine {
class Collider;
class Joint;
class Rigidbody;
class Transform;
class WheelCollider;
}  // namespace engine

namespace engine::detail {

struct PhysicsObject;
class VehicleAction;

struct ShapeData {
    ColliderKind kind = ColliderKind::Box;
    std::unique_ptr<btCollisionShape> shape;  // null: nothing to collide with
    const char* refused = nullptr;            // why a degenerate shape was not built
    // Scaled dimensions for exact queries.
    btVector3 halfExtents{0, 0, 0};
    float radius = 0.0f;
    float halfHeight = 0.0f;  // capsule: half the segment between the cap centres
    int axis = 1;
    bool convex = true;  // false for a triangle mesh
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    Vector3 scale = Vector3::One();  // lossy scale the shape was built for
    btVector3 center{0, 0, 0};       // collider centre in its transform's frame, scaled
};

struct ColliderState : PooledRecord {
    Collider* collider = nullptr;
    Transform* transform = nullptr;
    ShapeData shape;
    PhysicsObject* owner = nullptr;  // the collision object holding the shape
    int childIndex = -1;
    PhysicsObject* body = nullptr;  // attached rigid body, also for triggers riding on one
    btTransform localToBody = btTransform::getIdentity();
    bool dirty = false;
    bool pending = false;  // waiting to join a collision object
    int ignoreRefs = 0;    // entries in the ignored-pair set
    bool forcedConvex = false;  // a triangle mesh built as its hull for a dynamic body
    bool Usable() const { return shape.shape != nullptr; }
    void Recycle();
};

struct JointState : PooledRecord {
    Joint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    PhysicsObject* a = nullptr;
    PhysicsObject* b = nullptr;  // null: the world
    bool pending = false;
    uint32_t listPlace = kNoPlace;
    void Recycle();
};

struct PhysicsObject : PooledRecord {
    std::unique_ptr<btCompoundShape> compound;  // bodies only
    std::unique_ptr<btCollisionObject> object;
    btRigidBody* rigid = nullptr;  // object, for bodies
    std::vector<ColliderState*> children;
    std::vector<ColliderState*> riders;  // triggers and meshes that ride on this body as objects of their own
    Rigidbody* rigidbody = nullptr;  // set for body objects
    ColliderState* single = nullptr;  // set for objects of one collider without a compound body
    Transform* transform = nullptr;
    bool inWorld = false;
    // The object collides through its one collider's shape, which sits at the object's frame:
    // no compound in between, and every contact or hit on it names that collider.
    bool direct = false;
    bool dirty = false;
    bool needsScan = false;
    bool massDirty = false;
    bool trigger = false;
    bool moved = false;       // woken for one step after a move (objects without a body)
    bool awakeLastStep = false;
    bool badPose = false;  // a body kept out of the world until its Transform is finite
    uint32_t layerBits = 0;    // layers of the children
    uint32_t collideBits = 0;  // layers the children collide with

    // The body that decides reporting: itself, or the body a trigger rides on.
    PhysicsObject* Body() { return rigidbody ? this : (single ? single->body : nullptr); }

    // Rigid body state.
    btTransform com = btTransform::getIdentity();  // centre-of-mass frame in the body's frame
    btTransform comInverse = btTransform::getIdentity();
    btVector3 inertia{1, 1, 1};
    btVector3 pendingForce{0, 0, 0};
    btVector3 pendingTorque{0, 0, 0};
    btVector3 pendingDv{0, 0, 0};
    btVector3 pendingDw{0, 0, 0};
    btVector3 pendingAngularImpulse{0, 0, 0};
    bool hasPending = false;
    btVector3 preLinear{0, 0, 0};
    btVector3 preAngular{0, 0, 0};
    btVector3 preCom{0, 0, 0};
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    Vector3 movePosition;
    Quaternion moveRotation;
    bool moveWriteBack = false;
    float dampingStep = 0.0f;  // fixed step the damping was computed for
    std::unique_ptr<VehicleAction> vehicle;
    std::vector<WheelCollider*> wheels;
    bool vehicleDirty = false;
    std::vector<JointState*> joints;  // joints that involve this body
    bool moveQueued = false;
    uint32_t vehiclePlace = kNoPlace;  // in the world's running vehicles
    uint32_t frozenPlace = kNoPlace;   // in the bodies with some rotation frozen
    // Back to a fresh record; the lists keep their capacity.
    void Recycle();
};

}  // namespace engine::detail
