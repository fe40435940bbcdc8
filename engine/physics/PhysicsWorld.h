#pragma once
// The Bullet world behind the physics facade: bodies and colliders entering and leaving it,
// Transform sync, the step, contacts, layers and the queries' access to it.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/math/Vector3.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/physics/PhysicsRecords.h"

namespace engine {
class Component;
class GameObject;
class Joint;
}  // namespace engine

namespace engine::detail {

class PhysicsDispatcher;
class PhysicsDynamicsWorld;
class BroadphaseFilter;

// Hinge readings in the joint's convention.
float HingeAngleDegrees(const JointState& js);
float HingeVelocityDegrees(const JointState& js);

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld* Current() { return current_; }

    // Components entering and leaving play.
    void Activated(Component& c);
    void Deactivated(Component& c);
    void LayerChanged(GameObject& go);
    // Components destroyed while still in the world.
    void Forget(Rigidbody& rb) { RemoveBody(rb); }
    void Forget(Collider& c) { RemoveCollider(c); }
    void Forget(Joint& j) { RemoveJoint(j); }

    // Changes made through component setters.
    void ColliderEnabledChanged(Collider& c);
    void ColliderShapeChanged(Collider& c);
    void ColliderTriggerChanged(Collider& c);
    void ColliderMaterialChanged(Collider& c);
    void BodyMassChanged(Rigidbody& rb);
    void BodyTypeChanged(Rigidbody& rb);
    void BodySettingsChanged(Rigidbody& rb);
    void BodyCollisionsChanged(Rigidbody& rb);
    void JointRebuild(Joint& j);
    void JointRetune(Joint& j);

    // Frame.
    void Simulate(float dt);
    void DispatchContacts() { contacts_.Dispatch(); }
    // Joins pending colliders, rescans bodies and pushes dirty Transform poses.
    void Sync();
    static void TransformChanged(void* context, Transform& t);
    // Called by the dynamics world between the solver and the integration.
    void BeforeIntegrate() { StripFrozenRotation(false); }

    // Settings.
    Vector3 Gravity() const;
    void SetGravity(const Vector3& g);
    bool QueriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool v) { queriesHitTriggers_ = v; }
    float BounceThreshold() const;
    void SetBounceThreshold(float v);
    void IgnoreLayerCollision(int32_t a, int32_t b, bool ignore);
    bool LayersCollide(int32_t a, int32_t b) const { return (collideMask_[a & 31] >> (b & 31)) & 1u; }
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);
    bool IsIgnored(const Collider& a, const Collider& b) const;
    // Whether two colliders may touch: layers, ignored pairs.
    bool ChildrenCollide(const ColliderState& a, const ColliderState& b) const;

    // Access for queries, the vehicle and tests.
    btDiscreteDynamicsWorld& Dynamics();
    // Colliders without a body: in Bullet's broadphase, not among the objects it steps.
    const std::vector<btCollisionObject*>& FixedObjects() const;
    btBroadphaseInterface& Broadphase() { return *broadphase_; }
    // Brings the bodies' bounds to where the last step left them, before the broadphase is asked.
    void RefreshBounds();
    PhysicsQueries& Queries() { return queries_; }
    ContactTracker& Contacts() { return contacts_; }
    btTransform ChildWorldTransform(const ColliderState& cs) const;
    btRigidBody& FixedBody() { return *fixedBody_; }
    // Nearest in-play rigid body up the parents of t, t included.
    PhysicsObject* FindBody(Transform* t) const;

    // Rigid body helpers used by Rigidbody.
    void MarkPending(PhysicsObject& obj);
    void QueueMove(PhysicsObject& obj);
    void UpdateMassNow(PhysicsObject& obj);
    btTransform TransformPose(const Transform& t) const;

private:
    struct TransformEntry {
        PhysicsObject* body = nullptr;
        std::vector<ColliderState*> colliders;
    };

    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);

    void Register(Transform* t, PhysicsObject* body, ColliderState* cs);
    void Unregister(Transform* t, PhysicsObject* body, ColliderState* cs);
    void MarkDirty(ColliderState& cs);
    void MarkDirty(PhysicsObject& obj);

    void Flush();
    void Attach(ColliderState& cs);
    void Detach(ColliderState& cs);
    void AddChild(PhysicsObject& obj, ColliderState& cs);
    void RemoveChild(PhysicsObject& obj, ColliderState& cs);
    PhysicsObject* MakeStandalone(ColliderState& cs);
    void DestroyStandalone(PhysicsObject* obj);
    void AddToWorld(PhysicsObject& obj);
    void MarkMoved(PhysicsObject& obj);
    void ApplyMoves();
    void RemoveFromWorld(PhysicsObject& obj);
    void RefreshPairs(PhysicsObject& obj);
    void UpdateLayerBits(PhysicsObject& obj);
    void ScanSubtree(PhysicsObject& body);
    void RecomputeMass(PhysicsObject& body);
    void ApplyBodyType(PhysicsObject& body);
    void ApplyBodySettings(PhysicsObject& body, float dt);
    void PushBodyPose(PhysicsObject& body);
    void PushColliderPose(ColliderState& cs);
    btTransform LocalToBody(const ColliderState& cs, const PhysicsObject& body) const;
    btTransform StandalonePose(const ColliderState& cs) const;
    void ChooseShape(PhysicsObject& body);
    void RebuildShape(ColliderState& cs);

    void ApplyPendingForces();
    void PostStep();
    void WriteBack();
    void CollectContacts();
    void FormJoints();
    void DestroyConstraint(JointState& js);
    void BreakJoints(float dt);
    void ApplyJointSprings();
    void RebuildVehicle(PhysicsObject& body);
    void ForgetIgnores(ColliderState& cs);

    static void PreTick(btDynamicsWorld* world, btScalar dt);
    void StripFrozenRotation(bool projectInertia);

    static PhysicsWorld* current_;
    int32_t changeChannel_ = -1;  // pose changes of the transforms of bodies and colliders

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<PhysicsDispatcher> dispatcher_;
    std::unique_ptr<BroadphaseFilter> filter_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<PhysicsDynamicsWorld> world_;
    std::unique_ptr<btRigidBody> fixedBody_;
    std::unique_ptr<btEmptyShape> emptyShape_;

    std::unordered_map<const Transform*, TransformEntry> registry_;
    // Registry nodes of transforms that left, reused so that re-entering play allocates nothing.
    std::vector<std::unordered_map<const Transform*, TransformEntry>::node_type> spareEntries_;
    RecordPool<PhysicsObject> objects_;
    RecordPool<ColliderState> colliders_;
    RecordPool<JointState> jointRecords_;
    WorkList<ColliderState> dirtyColliders_;
    WorkList<PhysicsObject> dirtyBodies_;
    WorkList<ColliderState> pendingColliders_;
    WorkList<PhysicsObject> scanBodies_;
    WorkList<PhysicsObject> massBodies_;
    WorkList<PhysicsObject> forceBodies_;
    WorkList<PhysicsObject> movedObjects_;
    WorkList<PhysicsObject> vehicleBodies_;  // waiting for a rebuild
    WorkList<PhysicsObject> moveBodies_;
    OrderedList<PhysicsObject, &PhysicsObject::vehiclePlace> vehicles_;
    OrderedList<PhysicsObject, &PhysicsObject::frozenPlace> rotationFrozen_;
    OrderedList<JointState, &JointState::listPlace> joints_;
    std::vector<PhysicsObject*> writeScratch_;
    std::vector<Collider*> scanScratch_;
    std::vector<JointState*> jointScratch_;
    std::vector<ColliderState*> riderScratch_;
    bool jointsPending_ = false;
    PhysicsObject* writingBack_ = nullptr;
    bool syncing_ = false;
    bool boundsStale_ = false;  // bodies moved by the last step, bounds not yet refreshed

    uint32_t collideMask_[32];
    std::unordered_set<uint64_t> ignored_;
    bool queriesHitTriggers_ = true;
    float lastDt_ = 0.0f;

    ContactTracker contacts_;
    PhysicsQueries queries_;
};

}  // namespace engine::detail
