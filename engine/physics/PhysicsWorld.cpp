/*
 * Mirrors Rigidbody, Collider and Joint components into a Bullet world and carries simulated poses
 * back to their Transforms. Component and Transform changes mostly mark a record and queue it;
 * Sync drains those queues in a fixed order, so a body and its colliders may arrive in either
 * order. Simulate runs Sync, applies stored forces and moves, steps Bullet once, writes poses back
 * and gathers contacts. A Rigidbody owns a compound of its solid colliders, while triggers and
 * colliders without a body get fixed objects of their own. Bullet poses sit at the centre of mass
 * along the principal axes; com and comInverse convert between that frame and the Transform's.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionFilters.h"
#include "engine/physics/PhysicsDynamicsWorld.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeFactory.h"
#include "engine/physics/VehicleAction.h"
#include "engine/physics/WheelCollider.h"
#include "engine/platform/Log.h"

namespace engine::detail {

// Holds the world constructed last. The destructor clears it just when it still points at the
// dying world, so a newer world keeps its place.
PhysicsWorld* PhysicsWorld::current_ = nullptr;

namespace {
// Per-second Bullet damping that gives v / (1 + drag·dt) per step.
float DampingFor(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    // Bullet scales velocity by (1 - damping)^dt in a step, so the wanted per-step factor is
    // raised to 1/dt here to cancel that power. With drag 1 and dt 0.02 the factor is 1/1.02 =
    // 0.980, its 50th power is about 0.372, and the damping is about 0.628; Bullet's step turns
    // that back into 0.980.
    return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
}

bool SameTransform(const btTransform& a, const btTransform& b) {
    const float eps = 1e-6f;
    if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
    btQuaternion qa = a.getRotation(), qb = b.getRotation();
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    return std::fabs(qa.dot(qb)) > 1.0f - 1e-7f;
}

template <typename T, typename U>
void EraseValue(std::vector<T*>& v, const U* value) {
    // Removes all occurrences and keeps the order of the rest; a value that is not there leaves
    // the list as it was.
    v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

bool IsIdentity(const btTransform& t) {
    // The comparison is exact. That works for ChooseShape because RecomputeMass stores a true
    // identity for a lone collider instead of a product that would carry rounding errors.
    return t.getOrigin().isZero() && t.getBasis() == btMatrix3x3::getIdentity();
}

// An object without a Rigidbody, such as a standalone collider, counts as not kinematic.
bool IsKinematic(const PhysicsObject& o) { return o.rigidbody && o.rigidbody->IsKinematic(); }

bool Finite(float v) { return std::isfinite(v); }
// Poses with NaN or infinity never reach Bullet.
bool PoseFinite(const Transform& t) {
    const Vector3 p = t.Position();
    const Quaternion q = t.Rotation();
    const Vector3 s = t.LossyScale();
    return Finite(p.x) && Finite(p.y) && Finite(p.z) && Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w) &&
           Finite(s.x) && Finite(s.y) && Finite(s.z);
}

void LogBadPose(const char* what, const Transform& t) {
    Log::Errorf("{} on '{}' has a non-finite position, rotation or scale; it stays out of the physics world "
                "where it was until its Transform is finite",
                what, t.GetGameObject()->Name());
}

// The colliders GetComponentsInChildren(false) finds, into a buffer kept between calls.
void CollectColliders(const GameObject& g, std::vector<Collider*>& out) {
    // An inactive object cuts off its whole subtree. Disabled colliders are still collected;
    // ScanSubtree drops them because they have no record. The buffer is appended to, so the caller
    // clears it first.
    if (g.IsDestroyed() || !g.ActiveSelf()) return;
    for (const auto& c : g.Components())
        if (c && !c->IsDestroyed())
            if (auto* col = dynamic_cast<Collider*>(c.get())) out.push_back(col);
    for (const Transform* child : g.GetTransform()->Children()) CollectColliders(*child->GetGameObject(), out);
}

bool ConcaveMesh(const Collider& c) {
    return c.Kind() == ColliderKind::Mesh && !static_cast<const MeshCollider&>(c).Convex();
}
}  // namespace

PhysicsWorld::PhysicsWorld() : queries_(*this) {
    // Stands ahead of the Bullet objects made below: swapping the allocator between an allocation
    // and its release would pair two different sets of functions.
    InstallBulletAllocator();
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<PhysicsDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    filter_ = std::make_unique<BroadphaseFilter>();
    // The pair cache keeps a raw pointer, and with a callback set Bullet asks it instead of
    // comparing collision groups and masks.
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<PhysicsDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get(),
                                                    *this);
    world_->setGravity(btVector3(0, -9.81f, 0));
    // Bullet then refreshes the bounds of active objects only during a step, so code here that
    // moves a sleeping or fixed object has to call updateSingleAabb itself.
    world_->setForceUpdateAllAabbs(false);
    // The last argument asks for the call before the tick's solve rather than after it. Passing
    // this stores it as the world's user info, which PreTick reads back.
    world_->setInternalTickCallback(&PhysicsWorld::PreTick, this, true);
    // Contacts that close more slowly than this do not bounce, which lets resting stacks settle.
    world_->getSolverInfo().m_restitutionVelocityThreshold = 2.0f;
    emptyShape_ = std::make_unique<btEmptyShape>();
    fixedBody_ = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(0, nullptr, emptyShape_.get(), btVector3(0, 0, 0)));
    // All bits set means that all layers collide until IgnoreLayerCollision clears a pair.
    for (uint32_t& m : collideMask_) m = 0xffffffffu;
    writeScratch_.reserve(256);
    current_ = this;
    // Transform callbacks can reach this world from here on, so its members have to be ready by
    // now.
    changeChannel_ = Transform::AddChangeListener(&PhysicsWorld::TransformChanged, this);
    InstallCollisionCallbacks();
}

// Components can outlive the world, so their runtime pointers are nulled and a later removal
// returns early. Listeners go first so nothing calls back into a half-destroyed world, then
// constraints before the bodies they join, and objects leave the Bullet world before their records
// are cleared.
PhysicsWorld::~PhysicsWorld() {
    Transform::RemoveChangeListener(changeChannel_);
    RemoveCollisionCallbacks();
    for (JointState* js : jointRecords_.Live()) {
        DestroyConstraint(*js);
        if (js->joint) js->joint->runtime_.state = nullptr;
    }
    jointRecords_.Clear();
    for (PhysicsObject* obj : objects_.Live()) RemoveFromWorld(*obj);
    for (ColliderState* cs : colliders_.Live()) cs->collider->runtime_.state = nullptr;
    colliders_.Clear();
    for (PhysicsObject* obj : objects_.Live())
        if (obj->rigidbody) obj->rigidbody->runtime_.object = nullptr;
    objects_.Clear();
    // Dropped by hand while the dispatcher, broadphase and solver it points to still exist,
    // whatever the order of the members.
    world_.reset();
    if (current_ == this) current_ = nullptr;
}

btDiscreteDynamicsWorld& PhysicsWorld::Dynamics() { return *world_; }

const std::vector<btCollisionObject*>& PhysicsWorld::FixedObjects() const { return world_->FixedObjects(); }

void PhysicsWorld::RefreshBounds() {
    // Simulate leaves the flag set after a step, so the first caller that needs bounds pays for
    // the refresh and later ones return at once.
    if (!boundsStale_) return;
    boundsStale_ = false;
    world_->updateAabbs();
}

void PhysicsObject::Recycle() {
    // Keep the lists' storage for the next life; Bullet objects go back to their allocator.
    std::vector<ColliderState*> keepChildren = std::move(children), keepRiders = std::move(riders);
    std::vector<WheelCollider*> keepWheels = std::move(wheels);
    std::vector<JointState*> keepJoints = std::move(joints);
    // Taken apart from the user to the used: the vehicle is built on this record, and the Bullet
    // object holds a raw pointer to the compound as its shape.
    vehicle.reset();
    object.reset();
    compound.reset();
    *this = PhysicsObject();
    keepChildren.clear();
    keepRiders.clear();
    keepWheels.clear();
    keepJoints.clear();
    children = std::move(keepChildren);
    riders = std::move(keepRiders);
    wheels = std::move(keepWheels);
    joints = std::move(keepJoints);
}

void ColliderState::Recycle() { *this = ColliderState(); }

void JointState::Recycle() { *this = JointState(); }

// ---------------------------------------------------------------- play

void PhysicsWorld::Activated(Component& c) {
    if (auto* rb = dynamic_cast<Rigidbody*>(&c)) AddBody(*rb);
    else if (auto* col = dynamic_cast<Collider*>(&c)) {
        // A disabled collider gets no record here; ColliderEnabledChanged adds it once it is
        // switched on.
        if (col->Enabled()) AddCollider(*col);
    } else if (auto* j = dynamic_cast<Joint*>(&c)) AddJoint(*j);
}

void PhysicsWorld::Deactivated(Component& c) {
    if (auto* rb = dynamic_cast<Rigidbody*>(&c)) RemoveBody(*rb);
    else if (auto* col = dynamic_cast<Collider*>(&c)) RemoveCollider(*col);
    else if (auto* j = dynamic_cast<Joint*>(&c)) RemoveJoint(*j);
}

void PhysicsWorld::LayerChanged(GameObject& go) {
    for (auto& comp : go.Components()) {
        auto* col = dynamic_cast<Collider*>(comp.get());
        // A collider without an owner is still queued or was left out, and it gets its layer bits
        // when it is attached. The bits are a union over all children, so the whole owner is
        // worked out again.
        if (!col || !col->runtime_.state || !col->runtime_.state->owner) continue;
        UpdateLayerBits(*col->runtime_.state->owner);
        RefreshPairs(*col->runtime_.state->owner);
    }
}

void PhysicsWorld::ColliderEnabledChanged(Collider& c) {
    // A collider on an inactive object is left alone, because Activated looks at its enabled flag
    // when the object comes back.
    if (!c.GetGameObject() || !c.GetGameObject()->ActiveInHierarchy()) return;
    if (c.Enabled()) AddCollider(c);
    else RemoveCollider(c);
}

void PhysicsWorld::ColliderShapeChanged(Collider& c) {
    // Without a record there is nothing to rebuild: AddCollider builds the shape from the settings
    // of that moment.
    if (c.runtime_.state) RebuildShape(*c.runtime_.state);
}

void PhysicsWorld::ColliderTriggerChanged(Collider& c) {
    // A trigger, a solid collider and one standing apart are different objects: leave and
    // come back.
    if (!c.runtime_.state) return;
    RemoveCollider(c);
    AddCollider(c);
}

void PhysicsWorld::ColliderMaterialChanged(Collider& c) {
    // Cached contact points carry friction and restitution combined when they were added, so they
    // have to be dropped for the new material to count.
    if (c.runtime_.state && c.runtime_.state->owner) RefreshPairs(*c.runtime_.state->owner);
}

// ---------------------------------------------------------------- registry

void PhysicsWorld::Register(Transform* t, PhysicsObject* body, ColliderState* cs) {
    auto it = registry_.find(t);
    if (it == registry_.end()) {
        // Unregister parks emptied map nodes, and reusing one under a new key saves an allocation.
        // A parked entry holds no body and no colliders, so nothing of its former Transform leaks
        // in.
        if (spareEntries_.empty()) {
            it = registry_.emplace(t, TransformEntry{}).first;
        } else {
            auto node = std::move(spareEntries_.back());
            spareEntries_.pop_back();
            node.key() = t;
            it = registry_.insert(std::move(node)).position;
        }
    }
    // One entry serves a body and any number of colliders on the same Transform. A null argument
    // leaves that part of the entry as it is.
    TransformEntry& e = it->second;
    if (body) e.body = body;
    if (cs) e.colliders.push_back(cs);
    t->SetNotifyChanges(changeChannel_, true);
}

void PhysicsWorld::Unregister(Transform* t, PhysicsObject* body, ColliderState* cs) {
    auto it = registry_.find(t);
    if (it == registry_.end()) return;
    TransformEntry& e = it->second;
    // Cleared only if it is this very body, so a late call for an old record cannot remove its
    // successor.
    if (body && e.body == body) e.body = nullptr;
    if (cs) EraseValue(e.colliders, cs);
    // The Transform stops reporting changes once its last user is gone; before that, the others on
    // it still need the calls.
    if (!e.body && e.colliders.empty()) {
        spareEntries_.push_back(registry_.extract(it));
        t->SetNotifyChanges(changeChannel_, false);
    }
}

void PhysicsWorld::TransformChanged(void* context, Transform& t) {
    auto* w = static_cast<PhysicsWorld*>(context);
    auto it = w->registry_.find(&t);
    if (it == w->registry_.end()) return;
    TransformEntry& e = it->second;
    // WriteBack sets this while it stores a simulated pose, so that pose does not come back as a
    // teleport. Triggers riding on the body have owners of their own, are not skipped, and follow
    // their Transforms at the next Sync.
    PhysicsObject* writing = w->writingBack_;
    if (e.body && e.body != writing) w->MarkDirty(*e.body);
    for (ColliderState* cs : e.colliders) {
        // Colliders of a compound keep their place in it when its body moves.
        if (writing && cs->owner == writing) continue;
        w->MarkDirty(*cs);
    }
}

void PhysicsWorld::MarkDirty(ColliderState& cs) {
    // The flag keeps a record in the queue once however often its Transform changes.
    // PushColliderPose clears it before doing its work.
    if (cs.dirty) return;
    cs.dirty = true;
    dirtyColliders_.Push(cs);
}

void PhysicsWorld::MarkDirty(PhysicsObject& obj) {
    if (obj.dirty) return;
    obj.dirty = true;
    dirtyBodies_.Push(obj);
}

void PhysicsWorld::MarkPending(PhysicsObject& obj) {
    // Several forces added before a step share one queue entry; ApplyPendingForces clears the flag
    // and the sums together.
    if (!obj.hasPending) {
        obj.hasPending = true;
        forceBodies_.Push(obj);
    }
}

PhysicsObject* PhysicsWorld::FindBody(Transform* t) const {
    // The search starts at the Transform itself and the nearest body wins: with bodies on A and
    // its child B, a collider under B belongs to B.
    for (; t; t = t->Parent()) {
        auto it = registry_.find(t);
        if (it != registry_.end() && it->second.body) return it->second.body;
    }
    return nullptr;
}

btTransform PhysicsWorld::TransformPose(const Transform& t) const { return ToBt(t.Position(), t.Rotation()); }

btTransform PhysicsWorld::LocalToBody(const ColliderState& cs, const PhysicsObject& body) const {
    // The result is relative to the body's Transform frame, not its centre of mass; callers
    // multiply by comInverse to get a compound child pose. A btTransform carries no scale, so
    // shape.center is rotated and moved here but not scaled.
    btTransform shapePose = TransformPose(*cs.transform) * btTransform(btQuaternion::getIdentity(), cs.shape.center);
    return TransformPose(*body.transform).inverse() * shapePose;
}

btTransform PhysicsWorld::ChildWorldTransform(const ColliderState& cs) const {
    const PhysicsObject& o = *cs.owner;
    // A direct object uses the collider's own shape, so its pose is already the collider's.
    // Otherwise the child pose is relative to the compound. The collider must have an owner.
    if (o.direct) return o.object->getWorldTransform();
    return o.object->getWorldTransform() * o.compound->getChildTransform(cs.childIndex);
}

btTransform PhysicsWorld::StandalonePose(const ColliderState& cs) const {
    return TransformPose(*cs.transform) * btTransform(btQuaternion::getIdentity(), cs.shape.center);
}

void PhysicsWorld::ChooseShape(PhysicsObject& body) {
    // One collider at the centre of mass collides as itself: a compound would only add a
    // level of dispatch and bounds to every pair and query.
    const bool direct = body.children.size() == 1 && IsIdentity(body.compound->getChildTransform(0));
    btCollisionShape* shape = direct ? body.children[0]->shape.shape.get() : body.compound.get();
    body.direct = direct;
    // An unchanged shape must return here, or each mass or pose update would throw away the body's
    // cached contacts.
    if (body.object->getCollisionShape() == shape) return;
    body.object->setCollisionShape(shape);
    // Cached pair algorithms were made for the other shape.
    RefreshPairs(body);
    if (body.inWorld) world_->updateSingleAabb(body.rigid);
}

// ---------------------------------------------------------------- bodies

void PhysicsWorld::AddBody(Rigidbody& rb) {
    // A second activation must not create a second record for the same component.
    if (rb.runtime_.object) return;
    PhysicsObject* obj = objects_.Acquire();
    obj->rigidbody = &rb;
    obj->transform = rb.GetTransform();
    obj->compound = std::make_unique<btCompoundShape>(true, 0);
    // The inertia is a placeholder; RecomputeMass sets the real one when Flush reaches this body.
    // The mass has a small floor because Bullet treats zero as static.
    auto body = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(std::max(rb.Mass(), 1e-7f), nullptr, obj->compound.get(),
                                                 btVector3(1, 1, 1)));
    obj->rigid = body.get();
    obj->object = std::move(body);
    // This is the way back from a Bullet body to its record in PreTick, PostStep, WriteBack and
    // CollectContacts.
    obj->rigid->setUserPointer(obj);
    obj->rigid->setFlags(0);
    rb.runtime_.object = obj;
    obj->rigid->setCollisionFlags(btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                                  (rb.IsKinematic() ? btCollisionObject::CF_KINEMATIC_OBJECT : 0));
    obj->badPose = !PoseFinite(*obj->transform);
    if (obj->badPose) LogBadPose("Rigidbody", *obj->transform);
    // A body with a bad pose gets a harmless identity and stays out of the world; PushBodyPose
    // adds it once its Transform is finite.
    const btTransform pose = obj->badPose ? btTransform::getIdentity() : TransformPose(*obj->transform);
    obj->rigid->setWorldTransform(pose);
    obj->rigid->setInterpolationWorldTransform(pose);
    Register(obj->transform, obj, nullptr);
    // Colliders below this Transform may already be attached to an outer body or to none. The scan
    // brings over those whose nearest body is now this one.
    obj->needsScan = true;
    scanBodies_.Push(*obj);
    obj->massDirty = true;
    massBodies_.Push(*obj);
    ApplyBodyType(*obj);
    ApplyBodySettings(*obj, Time::FixedDeltaTime());
    if (!obj->badPose) AddToWorld(*obj);
    // Joints waiting for this body can form now.
    jointsPending_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    PhysicsObject* obj = rb.runtime_.object;
    if (!obj) return;
    // A copy, so the body's own list may change while its constraints are destroyed. The joints
    // are marked pending rather than dropped, so they can form again when a body returns.
    jointScratch_.assign(obj->joints.begin(), obj->joints.end());
    for (JointState* js : jointScratch_) {
        DestroyConstraint(*js);
        js->pending = true;
        jointsPending_ = true;
    }
    obj->joints.clear();
    vehicles_.Remove(*obj);
    obj->vehicle.reset();
    // Its colliders look for another body (or none) at the next sync.
    auto requeue = [&](ColliderState* cs) {
        contacts_.Forget(cs->collider);
        cs->owner = nullptr;
        cs->childIndex = -1;
        cs->body = nullptr;
        if (!cs->pending) {
            cs->pending = true;
            pendingColliders_.Push(*cs);
        }
    };
    for (ColliderState* cs : obj->children) requeue(cs);
    obj->children.clear();
    // DestroyStandalone erases from the riders list, so the loop has to run over a copy.
    riderScratch_.assign(obj->riders.begin(), obj->riders.end());
    for (ColliderState* cs : riderScratch_) {
        if (cs->owner) DestroyStandalone(cs->owner);
        requeue(cs);
    }
    obj->riders.clear();
    for (WheelCollider* w : obj->wheels) {
        w->ResetRunState();
        if (ColliderState* cs = w->State()) requeue(cs);
    }
    obj->wheels.clear();
    RemoveFromWorld(*obj);
    Unregister(obj->transform, obj, nullptr);
    rotationFrozen_.Remove(*obj);
    // Entries still queued for it read empty from now on.
    objects_.Release(obj);
    rb.runtime_.object = nullptr;
}

void PhysicsWorld::BodyMassChanged(Rigidbody& rb) {
    if (PhysicsObject* obj = rb.runtime_.object) UpdateMassNow(*obj);
}

void PhysicsWorld::UpdateMassNow(PhysicsObject& obj) {
    // Colliders still queued have to be attached first, or their volume would be missing from the
    // new mass. RecomputeMass then runs regardless of massDirty, since the change is in the
    // Rigidbody.
    Flush();
    RecomputeMass(obj);
}

void PhysicsWorld::BodyTypeChanged(Rigidbody& rb) {
    PhysicsObject* obj = rb.runtime_.object;
    if (!obj) return;
    // Bullet sorts a body into its static or moving lists and hands out gravity when the body is
    // added, so the type changes while the body is outside the world.
    const bool wasInWorld = obj->inWorld;
    if (wasInWorld) RemoveFromWorld(*obj);
    ApplyBodyType(*obj);
    RecomputeMass(*obj);
    if (wasInWorld) AddToWorld(*obj);
    // Triangle meshes ride as objects of their own on kinematic bodies and as hulls on dynamic ones.
    std::vector<ColliderState*> meshes;
    for (ColliderState* cs : obj->children)
        if (ConcaveMesh(*cs->collider)) meshes.push_back(cs);
    for (ColliderState* cs : obj->riders)
        if (ConcaveMesh(*cs->collider) && !cs->collider->IsTrigger()) meshes.push_back(cs);
    for (ColliderState* cs : meshes) {
        Detach(*cs);
        Attach(*cs);
    }
}

void PhysicsWorld::BodySettingsChanged(Rigidbody& rb) {
    if (PhysicsObject* obj = rb.runtime_.object) ApplyBodySettings(*obj, Time::FixedDeltaTime());
}

void PhysicsWorld::BodyCollisionsChanged(Rigidbody& rb) {
    PhysicsObject* obj = rb.runtime_.object;
    if (!obj) return;
    RefreshPairs(*obj);
    // Colliders that stand apart have pairs of their own, which refreshing the compound does not
    // touch.
    for (ColliderState* cs : obj->riders)
        if (cs->owner) RefreshPairs(*cs->owner);
}

void PhysicsWorld::ApplyBodyType(PhysicsObject& obj) {
    btRigidBody* b = obj.rigid;
    const bool kinematic = IsKinematic(obj);
    if (kinematic) b->setMassProps(0, btVector3(0, 0, 0));
    // Zero mass marks a body static in Bullet; a kinematic body must stay a moving one.
    int flags = b->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b->setCollisionFlags(flags);
    if (kinematic) {
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Forced because Bullet's setActivationState leaves a body in DISABLE_DEACTIVATION as it
        // is, so a formerly kinematic body would otherwise stay awake for good.
        b->forceActivationState(ACTIVE_TAG);
        b->setDeactivationTime(0);
    }
    b->updateInertiaTensor();
}

void PhysicsWorld::ApplyBodySettings(PhysicsObject& obj, float dt) {
    Rigidbody& rb = *obj.rigidbody;
    btRigidBody* b = obj.rigid;
    // Damping depends on the step length, which is why Simulate applies the settings again when dt
    // changes.
    b->setDamping(DampingFor(rb.Drag(), dt), DampingFor(rb.AngularDrag(), dt));
    obj.dampingStep = dt;
    if (rb.UseGravity()) {
        b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(world_->getGravity());
    } else {
        // The flag stops Bullet from giving the body world gravity when it is added or when the
        // world's gravity changes.
        b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(btVector3(0, 0, 0));
    }
    using C = RigidbodyConstraints;
    const C c = rb.Constraints();
    b->setLinearFactor(btVector3(HasAny(c, C::FreezePositionX) ? 0.f : 1.f, HasAny(c, C::FreezePositionY) ? 0.f : 1.f,
                                 HasAny(c, C::FreezePositionZ) ? 0.f : 1.f));
    // Bullet's angular factor works along world axes, so it can freeze all rotation but not a
    // single axis of a turned body. Partial freezes go to rotationFrozen_, which
    // StripFrozenRotation handles.
    const bool allRotation = HasAll(c, C::FreezeRotation);
    b->setAngularFactor(allRotation ? 0.f : 1.f);
    if (HasAny(c, C::FreezeRotation) && !allRotation) rotationFrozen_.Add(obj);
    else rotationFrozen_.Remove(obj);
    // The threshold is kinetic energy per unit of mass, v²/2, so 0.005 gives a speed of sqrt(0.01)
    // = 0.1. The same number serves for linear and angular speed.
    const float v = std::sqrt(2.0f * std::max(rb.SleepThreshold(), 0.0f));
    b->setSleepingThresholds(v, v);
    if (rb.CollisionDetectionMode() != CollisionDetectionMode::Discrete && !obj.children.empty()) {
        btVector3 mn, mx;
        obj.object->getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
        // Half the smallest half-extent is used both as the motion that triggers a sweep and as
        // the radius of the swept sphere. Bounds of 2 × 1 × 4 give half-extents (1, 0.5, 2), so r
        // is 0.5 and both values are 0.25. The floor of 0.01 keeps flat shapes from switching the
        // sweep off.
        btVector3 e = (mx - mn) * 0.5f;
        const float r = std::max(e[e.minAxis()], 0.01f);
        b->setCcdMotionThreshold(r * 0.5f);
        b->setCcdSweptSphereRadius(r * 0.5f);
    } else {
        b->setCcdMotionThreshold(0);
        b->setCcdSweptSphereRadius(0);
    }
}

void PhysicsWorld::RecomputeMass(PhysicsObject& obj) {
    obj.massDirty = false;
    if (!obj.rigidbody) return;
    Rigidbody& rb = *obj.rigidbody;
    const float mass = std::max(rb.Mass(), 1e-7f);
    float totalVolume = 0;
    for (ColliderState* cs : obj.children) totalVolume += ShapeVolume(cs->shape);
    const size_t n = obj.children.size();
    auto massOf = [&](const ColliderState* cs) {
        // Mass is shared by volume: a mass of 6 over volumes 1 and 2 gives 2 and 4. If no shape
        // has volume, all get an equal share, which avoids dividing by zero.
        return totalVolume > 0 ? mass * ShapeVolume(cs->shape) / totalVolume : mass / float(n);
    };
    btVector3 com(0, 0, 0);
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    btMatrix3x3 principal = btMatrix3x3::getIdentity();
    btVector3 inertia(1, 1, 1);
    const bool ownFrame = rb.explicitCenterOfMass_ || rb.explicitInertia_ || rb.explicitInertiaRotation_;
    // Folding puts the body frame right on the single collider, so its child pose becomes identity
    // and ChooseShape can use the shape directly. An explicit centre, inertia or inertia rotation
    // rules that out.
    const bool folded = n == 1 && !ownFrame;
    if (folded) {
        // A single shape's own frame is its principal frame.
        const ColliderState& cs = *obj.children[0];
        com = cs.localToBody.getOrigin();
        principal = cs.localToBody.getBasis();
        cs.shape.shape->calculateLocalInertia(mass, inertia);
    } else if (n > 0) {
        // Mass-weighted average of the shape origins: 2 at x = 0 and 4 at x = 3 give 12 / 6 = 2.
        for (ColliderState* cs : obj.children) com += cs->localToBody.getOrigin() * massOf(cs);
        com /= mass;
        for (ColliderState* cs : obj.children) {
            const float m = massOf(cs);
            btVector3 local;
            cs->shape.shape->calculateLocalInertia(m, local);
            const btMatrix3x3& r = cs->localToBody.getBasis();
            btMatrix3x3 diag(local.x(), 0, 0, 0, local.y(), 0, 0, 0, local.z());
            // Turns the shape's diagonal inertia from its own axes into the body's axes so the
            // parts can be summed.
            tensor = tensor + r * diag * r.transpose();
            const btVector3 d = cs->localToBody.getOrigin() - com;
            const float d2 = d.length2();
            // Parallel axis theorem: moves the part's inertia from its own centre to the common
            // one. A mass of 2 at d = (1, 0, 0) adds nothing about x and 2 about y and z.
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) tensor[i][j] += m * ((i == j ? d2 : 0.0f) - d[i] * d[j]);
        }
        // Leaves the principal moments on the tensor's diagonal and their axes in principal, since
        // Bullet takes just a diagonal inertia in the body frame.
        tensor.diagonalize(principal, 1e-5f, 20);
        inertia = btVector3(tensor[0][0], tensor[1][1], tensor[2][2]);
    }
    // An explicit value replaces its own part and leaves the others as computed. It also applies
    // to a body without colliders, which otherwise has its centre at the origin and inertia (1, 1,
    // 1).
    if (rb.explicitCenterOfMass_) com = ToBt(rb.centerOfMass_);
    if (rb.explicitInertia_) inertia = ToBt(rb.inertiaTensor_);
    if (rb.explicitInertiaRotation_) principal = btMatrix3x3(ToBt(rb.inertiaRotation_));
    // Bullet reads a moment of zero as infinite inertia about that axis, so flat or degenerate
    // shapes get a tiny positive one.
    inertia.setMax(btVector3(1e-9f, 1e-9f, 1e-9f));

    // Recovers the Transform pose with the old comInverse, so this has to come before com is
    // replaced. When the centre goes from (0, 0, 0) to (0, 1, 0) on a body at the origin, the
    // Bullet pose moves to y = 1 and the Transform pose stays at 0.
    const btTransform pose = obj.rigid->getWorldTransform() * obj.comInverse;
    obj.com = btTransform(principal, com);
    obj.comInverse = obj.com.inverse();
    obj.inertia = inertia;
    // All child poses are relative to the centre of mass, so moving it shifts them all. The bounds
    // are recalculated once after the loop rather than per child.
    for (ColliderState* cs : obj.children)
        obj.compound->updateChildTransform(
            cs->childIndex, folded ? btTransform::getIdentity() : obj.comInverse * cs->localToBody, false);
    obj.compound->recalculateLocalAabb();
    ChooseShape(obj);
    obj.rigid->setWorldTransform(pose * obj.com);
    obj.rigid->setInterpolationWorldTransform(pose * obj.com);
    obj.rigid->updateInertiaTensor();
    if (IsKinematic(obj)) {
        obj.rigid->setMassProps(0, btVector3(0, 0, 0));
        // Bullet's setMassProps marks a body static when the mass is zero, so the flag has to be
        // cleared after the call.
        obj.rigid->setCollisionFlags(obj.rigid->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    } else {
        obj.rigid->setMassProps(mass, inertia);
    }
    // The world-space tensor derives from the local inverse inertia that setMassProps just
    // changed.
    obj.rigid->updateInertiaTensor();
    if (obj.inWorld) world_->updateSingleAabb(obj.rigid);
}

void PhysicsWorld::ScanSubtree(PhysicsObject& body) {
    scanScratch_.clear();
    const GameObject& root = *body.transform->GetGameObject();
    if (root.ActiveInHierarchy()) CollectColliders(root, scanScratch_);
    for (Collider* c : scanScratch_) {
        ColliderState* cs = c->runtime_.state;
        // Pending colliders look up their body when they are attached, and those already on this
        // body have nothing to change.
        if (!cs || cs->pending || cs->body == &body) continue;
        // A collider below a nested body stays with that nearer body.
        if (FindBody(cs->transform) != &body) continue;
        contacts_.Forget(c);
        Detach(*cs);
        Attach(*cs);
    }
}

// ---------------------------------------------------------------- colliders

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.runtime_.state) return;
    ColliderState* cs = colliders_.Acquire();
    cs->collider = &c;
    cs->transform = c.GetTransform();
    c.runtime_.state = cs;
    // Wheels have no collision shape; RebuildVehicle covers them.
    if (c.Kind() != ColliderKind::Wheel) BuildShape(c, cs->transform->LossyScale(), false, cs->shape);
    cs->shape.kind = c.Kind();
    if (cs->shape.shape) cs->shape.shape->setUserPointer(cs);
    Register(cs->transform, nullptr, cs);
    // Attaching waits for Flush, so a Rigidbody activated after its colliders is already
    // registered when they look for it.
    cs->pending = true;
    pendingColliders_.Push(*cs);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    // Runs from the uses to the record: contacts, ignored pairs and the Bullet object still need
    // the ColliderState, so it is released last. Ignored pairs therefore last only while the
    // collider is in the world.
    ColliderState* cs = c.runtime_.state;
    if (!cs) return;
    contacts_.Forget(&c);
    ForgetIgnores(*cs);
    Detach(*cs);
    Unregister(cs->transform, nullptr, cs);
    colliders_.Release(cs);
    c.runtime_.state = nullptr;
}

void PhysicsWorld::RebuildShape(ColliderState& cs) {
    if (cs.shape.kind == ColliderKind::Wheel) {
        if (cs.body) {
            cs.body->vehicleDirty = true;
            vehicleBodies_.Push(*cs.body);
        }
        return;
    }
    // The compound or object still points at the old shape, so it has to let go before BuildShape
    // replaces it.
    Detach(cs);
    BuildShape(*cs.collider, cs.transform->LossyScale(), cs.forcedConvex, cs.shape);
    if (cs.shape.shape) cs.shape.shape->setUserPointer(&cs);
    if (!cs.pending) {
        cs.pending = true;
        pendingColliders_.Push(cs);
    }
}

void PhysicsWorld::Attach(ColliderState& cs) {
    cs.pending = false;
    Collider& c = *cs.collider;
    PhysicsObject* body = FindBody(cs.transform);
    cs.body = body;
    if (c.Kind() == ColliderKind::Wheel) {
        // A wheel without a body does nothing for now; the scan of a later body finds it and
        // attaches it again.
        if (body) {
            body->wheels.push_back(static_cast<WheelCollider*>(&c));
            body->vehicleDirty = true;
            vehicleBodies_.Push(*body);
        }
        return;
    }
    const bool concave = ConcaveMesh(c);
    const bool dynamicBody = body && !IsKinematic(*body);
    const bool forceConvex = concave && dynamicBody && !c.IsTrigger();
    if (forceConvex && !cs.forcedConvex)
        Log::Warning(fmt::format("Non-convex MeshCollider on {} with a dynamic Rigidbody collides as its convex hull",
                                 c.GetGameObject()->Name()));
    // The shape is rebuilt only when the choice between hull and triangles flips, for example when
    // a kinematic body becomes dynamic and BodyTypeChanged attaches its meshes again.
    if (forceConvex != cs.forcedConvex) {
        cs.forcedConvex = forceConvex;
        BuildShape(c, cs.transform->LossyScale(), forceConvex, cs.shape);
        if (cs.shape.shape) cs.shape.shape->setUserPointer(&cs);
    }
    if (!cs.Usable()) {
        if (cs.shape.refused)
            Log::Errorf("{} on '{}' is left out of the physics world: {}", c.Kind() == ColliderKind::Box ? "BoxCollider"
                        : c.Kind() == ColliderKind::Sphere ? "SphereCollider"
                        : c.Kind() == ColliderKind::Capsule ? "CapsuleCollider" : "MeshCollider",
                        c.GetGameObject()->Name(), cs.shape.refused);
        return;
    }
    // The collider keeps its record without an owner. PushColliderPose attaches it once a later
    // Transform change makes the pose finite.
    if (!PoseFinite(*cs.transform) || (body && !PoseFinite(*body->transform))) {
        LogBadPose("Collider", *cs.transform);
        return;
    }
    // A solid collider joins the body's compound unless it stands apart or is a triangle mesh on a
    // kinematic body. The rest become fixed objects, and those with a body are listed as its
    // riders.
    if (body && !c.IsTrigger() && !c.StandsApart() && !(concave && !forceConvex)) AddChild(*body, cs);
    else MakeStandalone(cs);
}

void PhysicsWorld::Detach(ColliderState& cs) {
    // Runs from collider destructors too: read the kind from the record, not the collider.
    if (cs.shape.kind == ColliderKind::Wheel) {
        if (cs.body) {
            auto& wheels = cs.body->wheels;
            wheels.erase(std::remove(wheels.begin(), wheels.end(), cs.collider), wheels.end());
            cs.body->vehicleDirty = true;
            vehicleBodies_.Push(*cs.body);
            static_cast<WheelCollider*>(cs.collider)->ResetRunState();
        }
        cs.body = nullptr;
        return;
    }
    if (PhysicsObject* o = cs.owner) {
        // The single pointer tells a standalone object, which goes away with its collider, from a
        // body, which just loses a child.
        if (o->single == &cs) DestroyStandalone(o);
        else RemoveChild(*o, cs);
    }
    cs.owner = nullptr;
    cs.childIndex = -1;
    cs.body = nullptr;
}

void PhysicsWorld::AddChild(PhysicsObject& body, ColliderState& cs) {
    cs.localToBody = LocalToBody(cs, body);
    // Read before the child is added, so it is the index the shape gets. Compound child i and
    // children[i] must stay the same collider; contact lookup and RemoveChild rely on that.
    cs.childIndex = body.compound->getNumChildShapes();
    body.compound->addChildShape(body.comInverse * cs.localToBody, cs.shape.shape.get());
    body.children.push_back(&cs);
    cs.owner = &body;
    ChooseShape(body);
    UpdateLayerBits(body);
    RefreshPairs(body);
    if (!body.massDirty) {
        body.massDirty = true;
        massBodies_.Push(body);
    }
    if (body.inWorld) world_->updateSingleAabb(body.rigid);
}

void PhysicsWorld::RemoveChild(PhysicsObject& body, ColliderState& cs) {
    const int idx = cs.childIndex;
    body.compound->removeChildShapeByIndex(idx);
    // The compound moves its last child into the hole; mirror it.
    ColliderState* last = body.children.back();
    // With children A, B, C, removing index 0 gives C, B, and C's index becomes 0. If the last
    // child itself goes, it is written over itself and then popped.
    body.children[size_t(idx)] = last;
    last->childIndex = idx;
    body.children.pop_back();
    cs.owner = nullptr;
    cs.childIndex = -1;
    // A body that used the removed shape directly still points at it, so the shape has to be
    // chosen again before the collider's shape can be replaced or freed.
    ChooseShape(body);
    UpdateLayerBits(body);
    RefreshPairs(body);
    if (!body.massDirty) {
        body.massDirty = true;
        massBodies_.Push(body);
    }
    if (body.inWorld) world_->updateSingleAabb(body.rigid);
}

PhysicsObject* PhysicsWorld::MakeStandalone(ColliderState& cs) {
    PhysicsObject* obj = objects_.Acquire();
    obj->single = &cs;
    obj->transform = cs.transform;
    obj->trigger = cs.collider->IsTrigger();
    obj->direct = true;
    obj->object = std::make_unique<btCollisionObject>();
    obj->object->setCollisionShape(cs.shape.shape.get());
    obj->object->setUserPointer(obj);
    int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // Bullet still finds the overlap and keeps a manifold for it but applies no impulse.
    if (obj->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->object->setCollisionFlags(flags);
    obj->object->setWorldTransform(StandalonePose(cs));
    // The one child sits at index 0, so layer bits and contact lookup work the same as for a
    // compound body.
    obj->children.push_back(&cs);
    cs.owner = obj;
    cs.childIndex = 0;
    if (cs.body) cs.body->riders.push_back(&cs);
    UpdateLayerBits(*obj);
    AddToWorld(*obj);
    return obj;
}

void PhysicsWorld::DestroyStandalone(PhysicsObject* obj) {
    ColliderState* cs = obj->single;
    // This changes the riders list of the body, so a caller looping over that list needs a copy.
    if (cs && cs->body) EraseValue(cs->body->riders, cs);
    RemoveFromWorld(*obj);
    if (cs) {
        cs->owner = nullptr;
        cs->childIndex = -1;
    }
    objects_.Release(obj);
}

void PhysicsWorld::AddToWorld(PhysicsObject& obj) {
    if (obj.inWorld) return;
    // Group and mask let everything through because the pair cache asks filter_ instead.
    const int all = btBroadphaseProxy::AllFilter;
    if (obj.rigid) world_->addRigidBody(obj.rigid, all, all);
    else world_->AddFixedObject(obj.object.get(), all, all);
    obj.inWorld = true;
    if (obj.rigid) {
        // addRigidBody sets the world's gravity; keep the body's own choice.
        if (!obj.rigidbody->UseGravity()) obj.rigid->setGravity(btVector3(0, 0, 0));
        if (IsKinematic(obj)) obj.rigid->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        MarkMoved(obj);
    }
    world_->updateSingleAabb(obj.object.get());
}

void PhysicsWorld::RemoveFromWorld(PhysicsObject& obj) {
    if (!obj.inWorld) return;
    if (obj.rigid) world_->removeRigidBody(obj.rigid);
    else world_->RemoveFixedObject(obj.object.get());
    obj.inWorld = false;
}

void PhysicsWorld::MarkMoved(PhysicsObject& obj) {
    // Objects without a body sleep; one that moved takes part in the next step's collisions.
    if (obj.moved || obj.rigid) return;
    obj.moved = true;
    obj.object->forceActivationState(ACTIVE_TAG);
    movedObjects_.Push(obj);
}

void PhysicsWorld::RefreshPairs(PhysicsObject& obj) {
    if (!obj.inWorld) return;
    // Drops the cached algorithms and their contact points but keeps the pairs; Bullet makes new
    // algorithms at the next dispatch with the current shape and settings.
    if (btBroadphaseProxy* proxy = obj.object->getBroadphaseHandle())
        broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
}

void PhysicsWorld::UpdateLayerBits(PhysicsObject& obj) {
    obj.layerBits = 0;
    obj.collideBits = 0;
    // The bits are a union over the children: layers 0 and 3 give layerBits 1 + 8 = 9. A compound
    // can thus pass on one child's account while another should not collide, which ChildrenCollide
    // decides per pair. Layers must lie between 0 and 31.
    for (ColliderState* cs : obj.children) {
        const int32_t layer = cs->collider->GetGameObject()->Layer();
        obj.layerBits |= 1u << layer;
        obj.collideBits |= collideMask_[layer];
    }
}

// ---------------------------------------------------------------- sync

void PhysicsWorld::Flush() {
    if (pendingColliders_.Empty() && scanBodies_.Empty() && massBodies_.Empty() && vehicleBodies_.Empty()) return;
    // Attaching and scanning add and remove children and wheels, which queues mass and vehicle
    // work. Those two queues are drained afterwards, so a body that gains ten colliders has its
    // mass computed once.
    pendingColliders_.Drain([&](ColliderState& cs) {
        if (cs.pending) Attach(cs);
    });
    scanBodies_.Drain([&](PhysicsObject& obj) {
        if (!obj.needsScan) return;
        obj.needsScan = false;
        ScanSubtree(obj);
    });
    massBodies_.Drain([&](PhysicsObject& obj) {
        if (obj.massDirty) RecomputeMass(obj);
    });
    vehicleBodies_.Drain([&](PhysicsObject& obj) {
        if (obj.vehicleDirty) RebuildVehicle(obj);
    });
}

void PhysicsWorld::Sync() {
    // Keeps work inside a sync from starting another one halfway through the queues.
    if (syncing_) return;
    syncing_ = true;
    Flush();
    dirtyBodies_.Drain([&](PhysicsObject& obj) {
        if (obj.dirty) PushBodyPose(obj);
    });
    dirtyColliders_.Drain([&](ColliderState& cs) {
        if (cs.dirty) PushColliderPose(cs);
    });
    // Pushing collider poses can rebuild shapes or move colliders between bodies, which queues new
    // work that has to be done before the step.
    Flush();
    // Joints form between the poses just pushed.
    if (jointsPending_) FormJoints();
    syncing_ = false;
}

void PhysicsWorld::PushBodyPose(PhysicsObject& obj) {
    obj.dirty = false;
    if (obj.badPose) {
        // No message here, because the bad pose was logged when the body was added. After this the
        // body joins the world with its current centre of mass.
        if (!PoseFinite(*obj.transform)) return;
        obj.badPose = false;
        const btTransform pose = TransformPose(*obj.transform) * obj.com;
        obj.rigid->setCenterOfMassTransform(pose);
        obj.rigid->setInterpolationWorldTransform(pose);
        AddToWorld(obj);
        return;
    }
    if (!obj.inWorld) return;
    if (!PoseFinite(*obj.transform)) {
        LogBadPose("Rigidbody", *obj.transform);
        return;
    }
    // A teleport keeps the velocities; the world inertia follows the new rotation.
    obj.rigid->setCenterOfMassTransform(TransformPose(*obj.transform) * obj.com);
    if (!IsKinematic(obj)) obj.rigid->activate(true);
    world_->updateSingleAabb(obj.rigid);
}

void PhysicsWorld::PushColliderPose(ColliderState& cs) {
    cs.dirty = false;
    if (cs.pending) return;
    // A change of parent reaches this code as an ordinary Transform change, so the nearest body is
    // looked up again. This comes before the pose checks because the local pose depends on the
    // right body.
    if (FindBody(cs.transform) != cs.body) {
        // Reparented under another body (or out from under one).
        contacts_.Forget(cs.collider);
        Detach(cs);
        Attach(cs);
        return;
    }
    if (cs.shape.kind == ColliderKind::Wheel) return;
    if (!PoseFinite(*cs.transform)) {
        if (cs.owner) LogBadPose("Collider", *cs.transform);
        return;
    }
    const Vector3 scale = cs.transform->LossyScale();
    // The scale is built into the shape, so a new one needs a rebuild. The squared limit of 1e-10
    // ignores changes shorter than 1e-5.
    if ((scale - cs.shape.scale).SqrMagnitude() > 1e-10f) {
        RebuildShape(cs);
        return;
    }
    PhysicsObject* owner = cs.owner;
    if (!owner) {
        // Refused earlier for a non-finite pose: it may join now.
        if (cs.Usable()) Attach(cs);
        return;
    }
    if (owner->single == &cs) {
        owner->object->setWorldTransform(StandalonePose(cs));
        world_->updateSingleAabb(owner->object.get());
        MarkMoved(*owner);
        return;
    }
    const btTransform local = LocalToBody(cs, *owner);
    // Moving a body also reports its child Transforms as changed, though their pose within the
    // body is the same. Returning here spares the compound an update for each of them.
    if (SameTransform(local, cs.localToBody)) return;
    cs.localToBody = local;
    owner->compound->updateChildTransform(cs.childIndex, owner->comInverse * local, true);
    ChooseShape(*owner);
    if (owner->inWorld) world_->updateSingleAabb(owner->rigid);
}

// ---------------------------------------------------------------- step

void PhysicsWorld::Simulate(float dt) {
    // Written this way round so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0)) return;
    Sync();
    if (dt != lastDt_) {
        lastDt_ = dt;
        for (PhysicsObject* obj : objects_.Live())
            if (obj->rigidbody) ApplyBodySettings(*obj, dt);
    }
    ApplyPendingForces();
    ApplyMoves();
    ApplyJointSprings();
    // With zero substeps Bullet takes one step of exactly dt, without splitting or interpolating,
    // so the poses read afterwards are the simulated ones.
    world_->stepSimulation(dt, 0, dt);
    PostStep();
    vehicles_.ForEach([&](PhysicsObject& obj) {
        if (obj.inWorld) obj.vehicle->Finish(dt);
    });
    // The step refreshed the bounds before it moved the bodies; queries before the next step
    // refresh them once more, and the next step does so itself.
    boundsStale_ = true;
    WriteBack();
    // Back to sleep after the step, so that two resting fixed objects are not tested against each
    // other.
    movedObjects_.Drain([](PhysicsObject& obj) {
        obj.moved = false;
        obj.object->forceActivationState(ISLAND_SLEEPING);
    });
    BreakJoints(dt);
    CollectContacts();
}

void PhysicsWorld::ApplyPendingForces() {
    forceBodies_.Drain([](PhysicsObject& obj) {
        if (!obj.hasPending) return;
        obj.hasPending = false;
        btRigidBody* b = obj.rigid;
        // Forces on a kinematic body or one outside the world are dropped, not saved: the sums
        // below are cleared in either case.
        if (obj.inWorld && !IsKinematic(obj)) {
            b->activate(true);
            b->applyCentralForce(obj.pendingForce);
            b->applyTorque(obj.pendingTorque);
            // Direct velocity changes are multiplied by the factors so frozen axes stay still. The
            // angular impulse below goes through the inertia instead.
            b->setLinearVelocity(b->getLinearVelocity() + obj.pendingDv * b->getLinearFactor());
            b->setAngularVelocity(b->getAngularVelocity() + obj.pendingDw * b->getAngularFactor());
            b->applyTorqueImpulse(obj.pendingAngularImpulse);
        }
        obj.pendingForce.setZero();
        obj.pendingTorque.setZero();
        obj.pendingDv.setZero();
        obj.pendingDw.setZero();
        obj.pendingAngularImpulse.setZero();
    });
}

void PhysicsWorld::ApplyMoves() {
    moveBodies_.Drain([&](PhysicsObject& o) {
        PhysicsObject* obj = &o;
        obj->moveQueued = false;
        if (!obj->inWorld || (!obj->hasMovePosition && !obj->hasMoveRotation)) return;
        // The stored target is a Transform pose, so the body's pose is brought into that frame
        // first. A part that was not requested keeps its current value.
        const btTransform before = obj->rigid->getWorldTransform() * obj->comInverse;
        btTransform pose = before;
        if (obj->hasMovePosition) pose.setOrigin(ToBt(obj->movePosition));
        if (obj->hasMoveRotation) pose.setRotation(ToBt(obj->moveRotation));
        obj->hasMovePosition = obj->hasMoveRotation = false;
        obj->rigid->setCenterOfMassTransform(pose * obj->com);
        if (!IsKinematic(*obj)) obj->rigid->activate(true);
        // WriteBack skips kinematic bodies without this flag, so their Transform would not follow
        // the move.
        obj->moveWriteBack = true;
        world_->updateSingleAabb(obj->rigid);
        // Triggers riding on the body go along in this step, not after the write-back.
        const btTransform delta = pose * before.inverse();
        for (ColliderState* cs : obj->riders) {
            if (!cs->owner) continue;
            btCollisionObject* co = cs->owner->object.get();
            co->setWorldTransform(delta * co->getWorldTransform());
            world_->updateSingleAabb(co);
            MarkMoved(*cs->owner);
        }
    });
}

void PhysicsWorld::QueueMove(PhysicsObject& obj) {
    if (obj.moveQueued) return;
    obj.moveQueued = true;
    moveBodies_.Push(obj);
}

void PhysicsWorld::PreTick(btDynamicsWorld* world, btScalar dt) {
    auto* self = static_cast<PhysicsWorld*>(world->getWorldUserInfo());
    // Stripped before the velocities are stored, so the saved values hold no spin about a frozen
    // axis.
    self->StripFrozenRotation(true);
    auto& bodies = self->world_->getNonStaticRigidBodies();
    for (int i = 0; i < bodies.size(); ++i) {
        btRigidBody* b = bodies[i];
        auto* obj = static_cast<PhysicsObject*>(b->getUserPointer());
        if (!obj) continue;
        // The solver is about to change these; CollectContacts needs them to report the speed at
        // which two colliders met.
        obj->preLinear = b->getLinearVelocity();
        obj->preAngular = b->getAngularVelocity();
        obj->preCom = b->getCenterOfMassPosition();
    }
    self->vehicles_.ForEach([&](PhysicsObject& obj) {
        if (obj.inWorld) obj.vehicle->Drive(dt);
    });
}

void PhysicsWorld::StripFrozenRotation(bool projectInertia) {
    rotationFrozen_.ForEach([&](PhysicsObject& obj) {
        if (!obj.inWorld || IsKinematic(obj)) return;
        btRigidBody* b = obj.rigid;
        const RigidbodyConstraints frozen = obj.rigidbody->Constraints();
        // The body's own axes: its Transform frame, not the principal frame.
        const btMatrix3x3 axes(b->getWorldTransform().getRotation() * obj.comInverse.getRotation());
        btVector3 w = b->getAngularVelocity();
        btMatrix3x3 project = btMatrix3x3::getIdentity();
        for (int k = 0; k < 3; ++k) {
            if (!HasAny(frozen, FreezeRotationAbout(k))) continue;
            const btVector3 a = axes.getColumn(k);
            // Takes out the spin along the axis: with y frozen on an unrotated body, (1, 2, 3)
            // becomes (1, 0, 3). The projection matrix loses the same direction and ends as
            // diag(1, 0, 1).
            w -= a * a.dot(w);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) project[i][j] -= a[i] * a[j];
        }
        b->setAngularVelocity(w);
        if (projectInertia) {
            // The solver then cannot turn the body about a frozen axis; Bullet recomputes the
            // tensor when it integrates, so this lasts one solve.
            auto& inv = const_cast<btMatrix3x3&>(b->getInvInertiaTensorWorld());
            // Projecting on both sides keeps the tensor symmetric.
            inv = project * inv * project;
        }
    });
}

void PhysicsWorld::PostStep() {
    auto& bodies = world_->getNonStaticRigidBodies();
    for (int i = 0; i < bodies.size(); ++i) {
        btRigidBody* b = bodies[i];
        auto* obj = static_cast<PhysicsObject*>(b->getUserPointer());
        if (!obj || !obj->rigidbody || IsKinematic(*obj)) continue;
        const float maxW = obj->rigidbody->MaxAngularVelocity();
        const btVector3 w = b->getAngularVelocity();
        const float len2 = w.length2();
        // Scales the whole vector so the axis of rotation stays: with a limit of 7, a spin of 14
        // is halved. Comparing squares saves the root for bodies under the limit.
        if (len2 > maxW * maxW) b->setAngularVelocity(w * (maxW / std::sqrt(len2)));
    }
}

void PhysicsWorld::WriteBack() {
    writeScratch_.clear();
    bool nested = false;
    auto& bodies = world_->getNonStaticRigidBodies();
    for (int i = 0; i < bodies.size(); ++i) {
        btRigidBody* b = bodies[i];
        auto* obj = static_cast<PhysicsObject*>(b->getUserPointer());
        if (!obj || !obj->rigidbody) continue;
        const bool kinematic = IsKinematic(*obj);
        const bool awake = b->getActivationState() != ISLAND_SLEEPING;
        // A body that fell asleep in this step still writes the pose it ended at.
        const bool write = kinematic ? obj->moveWriteBack : (awake || obj->awakeLastStep);
        obj->awakeLastStep = awake && !kinematic;
        if (!write) continue;
        writeScratch_.push_back(obj);
        nested |= obj->transform->Parent() != nullptr;
    }
    // Writing a parent also moves its children's Transforms. Parents go first so that a nested
    // body's own pose is written last and stands. Without nested bodies the sort is skipped.
    if (nested) {
        auto depth = [](const PhysicsObject* o) {
            int d = 0;
            for (const Transform* t = o->transform->Parent(); t; t = t->Parent()) ++d;
            return d;
        };
        std::stable_sort(writeScratch_.begin(), writeScratch_.end(),
                         [&](const PhysicsObject* a, const PhysicsObject* b) { return depth(a) < depth(b); });
    }
    for (PhysicsObject* obj : writeScratch_) {
        const btTransform pose = obj->rigid->getWorldTransform() * obj->comInverse;
        writingBack_ = obj;
        obj->transform->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        writingBack_ = nullptr;
        obj->moveWriteBack = false;
        // Moved along with a parent written before it, it now holds its own pose again.
        obj->dirty = false;
    }
}

void PhysicsWorld::CollectContacts() {
    contacts_.BeginStep();
    const int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        auto* oa = static_cast<PhysicsObject*>(m->getBody0()->getUserPointer());
        auto* ob = static_cast<PhysicsObject*>(m->getBody1()->getUserPointer());
        if (!oa || !ob) continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        // A direct object has no compound children, so the contact's index says nothing and its
        // one collider is at 0. For a compound, the first point's index stands for the whole
        // manifold.
        const int ia = oa->direct ? 0 : first.m_index0;
        const int ib = ob->direct ? 0 : first.m_index1;
        if (ia < 0 || ib < 0 || size_t(ia) >= oa->children.size() || size_t(ib) >= ob->children.size()) continue;
        ColliderState* ca = oa->children[size_t(ia)];
        ColliderState* cb = ob->children[size_t(ib)];
        const bool trigger = ca->collider->IsTrigger() || cb->collider->IsTrigger();
        // Triggers need a real overlap; solid contacts count within the contact offset.
        const float threshold =
            trigger ? 0.0f : std::max(ca->collider->ContactOffset(), cb->collider->ContactOffset());
        bool touching = false;
        for (int p = 0; p < points && !touching; ++p) touching = m->getContactPoint(p).getDistance() < threshold;
        if (!touching) continue;
        ContactPair* pair = contacts_.Touch(*ca, *cb, trigger);
        if (!pair || trigger) continue;
        // The pair keeps its own order of the two colliders, which may be the reverse of Bullet's.
        // Samples are turned to match it, so the normal points from b towards a whichever body
        // came first.
        const bool body0IsA = pair->a == ca->collider;
        ColliderState* sa = body0IsA ? ca : cb;
        ColliderState* sb = body0IsA ? cb : ca;
        // Several manifolds can feed the same pair, and the relative velocity is taken just once,
        // at the first sample.
        const bool firstSamples = pair->sampleCount == 0;
        for (int p = 0; p < points && pair->sampleCount < ContactPair::kMaxSamples; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            ContactSample& s = pair->samples[size_t(pair->sampleCount++)];
            const btVector3 n = body0IsA ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
            s.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            s.normal = FromBt(n);
            s.separation = pt.getDistance();
            s.impulse = pt.getAppliedImpulse();
        }
        if (firstSamples) {
            const btVector3 p = ToBt(pair->samples[0].point);
            auto velocityAt = [&](const ColliderState* cs) {
                const PhysicsObject* body = cs->body;
                if (!body || !body->rigid) return btVector3(0, 0, 0);
                // Speed of the contact point before the solve: linear velocity plus spin crossed
                // with the arm from the centre of mass. Colliders without a body count as still.
                return body->preLinear + body->preAngular.cross(p - body->preCom);
            };
            // The velocity of b as seen from a: when a falls at (0, -3, 0) onto a fixed b, the
            // result is (0, 3, 0).
            pair->relativeVelocityA = FromBt(velocityAt(sb) - velocityAt(sa));
        }
    }
    contacts_.EndStep();
}

void PhysicsWorld::RebuildVehicle(PhysicsObject& obj) {
    obj.vehicleDirty = false;
    // Off the list before the old vehicle is freed, so the list holds no body without a vehicle. A
    // body that lost its last wheel stops here.
    vehicles_.Remove(obj);
    obj.vehicle.reset();
    if (obj.wheels.empty() || !obj.rigid) return;
    obj.vehicle = std::make_unique<VehicleAction>(*this, obj);
    vehicles_.Add(obj);
}

// ---------------------------------------------------------------- settings

Vector3 PhysicsWorld::Gravity() const { return FromBt(world_->getGravity()); }

void PhysicsWorld::SetGravity(const Vector3& g) {
    world_->setGravity(ToBt(g));
    for (PhysicsObject* obj : objects_.Live())
        if (obj->rigid && obj->rigidbody->UseGravity()) {
            // Bullet's world call skips sleeping bodies and cannot reach those outside the world,
            // so all of them are set here and woken to respond.
            obj->rigid->setGravity(ToBt(g));
            obj->rigid->activate();
        }
}

float PhysicsWorld::BounceThreshold() const { return world_->getSolverInfo().m_restitutionVelocityThreshold; }

void PhysicsWorld::SetBounceThreshold(float v) { world_->getSolverInfo().m_restitutionVelocityThreshold = std::max(v, 0.0f); }

void PhysicsWorld::IgnoreLayerCollision(int32_t a, int32_t b, bool ignore) {
    if (ignore) {
        // Both masks change together so the answer does not depend on the order: ignoring 2 and 5
        // clears bit 5 in mask 2 and bit 2 in mask 5. Both layers must lie between 0 and 31.
        collideMask_[a] &= ~(1u << b);
        collideMask_[b] &= ~(1u << a);
    } else {
        collideMask_[a] |= 1u << b;
        collideMask_[b] |= 1u << a;
    }
    // Each object caches a union of these masks, so the caches have to be rebuilt before the pairs
    // are looked at again.
    for (PhysicsObject* obj : objects_.Live()) UpdateLayerBits(*obj);
    btOverlappingPairCache* cache = broadphase_->getOverlappingPairCache();
    btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) cache->cleanOverlappingPair(pairs[i], dispatcher_.get());
}

namespace {
uint64_t IgnoreKey(const Collider& a, const Collider& b) {
    uint32_t ia = uint32_t(a.GetInstanceID()), ib = uint32_t(b.GetInstanceID());
    // The smaller id goes into the upper half, so (7, 3) and (3, 7) give the same key.
    if (ia > ib) std::swap(ia, ib);
    return (uint64_t(ia) << 32) | ib;
}
}  // namespace

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (!a.runtime_.state || !b.runtime_.state) {
        Log::Error("IgnoreCollision needs two colliders that are in the world (active and enabled)");
        return;
    }
    const uint64_t key = IgnoreKey(a, b);
    if (ignore) {
        // Ignoring the same pair twice inserts it once and so counts once.
        if (ignored_.insert(key).second) {
            ++a.runtime_.state->ignoreRefs;
            ++b.runtime_.state->ignoreRefs;
        }
    } else {
        ignored_.erase(key);
    }
    // Colliders may still wait to be attached; after the flush their owners, if they have any, can
    // be refreshed.
    Flush();
    if (a.runtime_.state->owner) RefreshPairs(*a.runtime_.state->owner);
    if (b.runtime_.state->owner) RefreshPairs(*b.runtime_.state->owner);
}

bool PhysicsWorld::IsIgnored(const Collider& a, const Collider& b) const {
    return ignored_.count(IgnoreKey(a, b)) != 0;
}

bool PhysicsWorld::ChildrenCollide(const ColliderState& a, const ColliderState& b) const {
    if (!LayersCollide(a.collider->GetGameObject()->Layer(), b.collider->GetGameObject()->Layer())) return false;
    // The counters are a quick test that spares the set lookup for colliders that were not
    // ignored. A nonzero count is a hint, and the set has the final word.
    if (a.ignoreRefs && b.ignoreRefs && IsIgnored(*a.collider, *b.collider)) return false;
    return true;
}

void PhysicsWorld::ForgetIgnores(ColliderState& cs) {
    if (!cs.ignoreRefs) return;
    const uint64_t id = uint32_t(cs.collider->GetInstanceID());
    for (auto it = ignored_.begin(); it != ignored_.end();) {
        // The id may sit in either half of the key, so both are compared. The scan covers the
        // whole set, which is why a collider with a zero count returns early.
        if ((*it >> 32) == id || (*it & 0xffffffffu) == id) it = ignored_.erase(it);
        else ++it;
    }
    cs.ignoreRefs = 0;
}

}  // namespace engine::detail
