/*
 * Acts as the component-side front of a Bullet rigid body. Setters keep their value in the
 * component and, while runtime_.object is set (the body is in play), tell the PhysicsWorld to
 * carry it over, so settings made out of play are kept for later. Velocities live in the Bullet
 * body alone and read as zero without one. Forces and moves are not applied on the spot: they
 * gather in the body's record, which is queued with the world. Readers of mass data call Sync
 * first, because collider, mass and pose changes can still be waiting there.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <limits>

#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Log.h"

namespace engine {

using detail::FromBt;
using detail::PhysicsWorld;
using detail::ToBt;

namespace {
PhysicsWorld* World() { return PhysicsWorld::Current(); }
}  // namespace

// Takes a body that is still in play out of the world, which would otherwise keep a record for a
// destroyed component.
Rigidbody::~Rigidbody() {
    if (runtime_.object)
        if (PhysicsWorld* w = World()) w->Forget(*this);
}

// A rejected value leaves the old mass in place. Zero must stay out because Apply divides impulses
// by mass_, and Bullet treats a body of zero mass as static.
void Rigidbody::SetMass(float mass) {
    if (!std::isfinite(mass) || mass <= 0) {
        Log::Errorf("Rigidbody mass must be a positive number, got {}", mass);
        return;
    }
    mass_ = mass;
    if (runtime_.object) World()->BodyMassChanged(*this);
}

void Rigidbody::SetDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0) {
        Log::Errorf("Rigidbody drag must be zero or positive, got {}", drag);
        return;
    }
    drag_ = drag;
    if (runtime_.object) World()->BodySettingsChanged(*this);
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0) {
        Log::Errorf("Rigidbody angularDrag must be zero or positive, got {}", drag);
        return;
    }
    angularDrag_ = drag;
    if (runtime_.object) World()->BodySettingsChanged(*this);
}

void Rigidbody::SetUseGravity(bool use) {
    if (useGravity_ == use) return;
    useGravity_ = use;
    if (runtime_.object) {
        World()->BodySettingsChanged(*this);
        // Bullet does not integrate a sleeping body, so without this one that dozed off with
        // gravity disabled would stay hanging when it is enabled.
        runtime_.object->rigid->activate();
    }
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    // Written before the world is told, since the call passes the component and not the new value.
    isKinematic_ = kinematic;
    if (runtime_.object) World()->BodyTypeChanged(*this);
}

void Rigidbody::SetDetectCollisions(bool detect) {
    if (detectCollisions_ == detect) return;
    detectCollisions_ = detect;
    if (runtime_.object) World()->BodyCollisionsChanged(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    // Bits outside FreezeAll are dropped.
    constraints_ = constraints & RigidbodyConstraints::FreezeAll;
    if (!runtime_.object) return;
    World()->BodySettingsChanged(*this);
    btRigidBody* b = runtime_.object->rigid;
    // Removes motion the body already has along frozen axes. The factors multiply per component,
    // so a linear factor of (1, 0, 1) turns a velocity of (3, -2, 1) into (3, 0, 1). This has to
    // follow BodySettingsChanged, as it relies on the factors matching the new constraints.
    b->setLinearVelocity(b->getLinearVelocity() * b->getLinearFactor());
    b->setAngularVelocity(b->getAngularVelocity() * b->getAngularFactor());
}

// Sets or clears the rotation bits as a group and leaves the position bits alone; unfreezing
// therefore also releases a rotation axis that was frozen singly through SetConstraints.
void Rigidbody::SetFreezeRotation(bool freeze) {
    SetConstraints(freeze ? constraints_ | RigidbodyConstraints::FreezeRotation
                          : constraints_ & ~RigidbodyConstraints::FreezeRotation);
}

void Rigidbody::SetCollisionDetectionMode(engine::CollisionDetectionMode mode) {
    detection_ = mode;
    if (runtime_.object) World()->BodySettingsChanged(*this);
}

void Rigidbody::SetMaxAngularVelocity(float v) {
    // Positive infinity is accepted and means no limit; NaN and negative infinity are refused,
    // while a finite negative such as -5 is stored as 0.
    if (!std::isfinite(v) && v != std::numeric_limits<float>::infinity()) {
        Log::Errorf("Rigidbody maxAngularVelocity must be a number, got {}", v);
        return;
    }
    maxAngularVelocity_ = std::max(v, 0.0f);
}

void Rigidbody::SetSleepThreshold(float v) {
    if (!std::isfinite(v) || v < 0) {
        Log::Errorf("Rigidbody sleepThreshold must be zero or positive, got {}", v);
        return;
    }
    sleepThreshold_ = v;
    if (runtime_.object) World()->BodySettingsChanged(*this);
}

// This is the velocity of the centre of mass. An impulse queued by Apply does not show here until
// the world has applied it.
Vector3 Rigidbody::Velocity() const { return runtime_.object ? FromBt(runtime_.object->rigid->getLinearVelocity()) : Vector3::Zero(); }

// Writes straight to the Bullet body, so Velocity() reflects it at once, less any frozen axes. The
// value is not stored in the component: out of play or on a kinematic body the call does nothing.
void Rigidbody::SetVelocity(const Vector3& v) {
    if (!IsFinite(v)) {
        Log::Errorf("Rigidbody velocity must be finite, got {}", v.ToString());
        return;
    }
    if (!runtime_.object || isKinematic_) return;
    btRigidBody* b = runtime_.object->rigid;
    b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
    // A zero velocity does not wake the body, so stopping one that sleeps leaves it asleep.
    if (v.SqrMagnitude() > 0) b->activate(true);
}

Vector3 Rigidbody::AngularVelocity() const {
    return runtime_.object ? FromBt(runtime_.object->rigid->getAngularVelocity()) : Vector3::Zero();
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (!IsFinite(w)) {
        Log::Errorf("Rigidbody angularVelocity must be finite, got {}", w.ToString());
        return;
    }
    if (!runtime_.object || isKinematic_) return;
    btRigidBody* b = runtime_.object->rigid;
    b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
    if (w.SqrMagnitude() > 0) b->activate(true);
}

Vector3 Rigidbody::CenterOfMass() const {
    if (!runtime_.object) return explicitCenterOfMass_ ? centerOfMass_ : Vector3::Zero();
    // Mass changes and newly joined colliders can still be queued, and com would be out of date
    // without this.
    World()->Sync();
    return FromBt(runtime_.object->com.getOrigin());
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    if (!IsFinite(local)) {
        Log::Errorf("Rigidbody centerOfMass must be finite, got {}", local.ToString());
        return;
    }
    // The flag, not the vector, marks an override: ResetCenterOfMass clears only the flag and
    // leaves the old vector unused.
    explicitCenterOfMass_ = true;
    centerOfMass_ = local;
    if (runtime_.object) World()->BodyMassChanged(*this);
}

void Rigidbody::ResetCenterOfMass() {
    explicitCenterOfMass_ = false;
    if (runtime_.object) World()->BodyMassChanged(*this);
}

// Bullet places a body's origin at its centre of mass, so in play its position is the answer once
// Sync has pushed a changed Transform. Out of play the local centre is taken through the Transform
// instead.
Vector3 Rigidbody::WorldCenterOfMass() const {
    if (!runtime_.object) return GetTransform()->TransformPoint(CenterOfMass());
    World()->Sync();
    return FromBt(runtime_.object->rigid->getCenterOfMassPosition());
}

Vector3 Rigidbody::InertiaTensor() const {
    if (!runtime_.object) return inertiaTensor_;
    World()->Sync();
    return FromBt(runtime_.object->inertia);
}

void Rigidbody::SetInertiaTensor(const Vector3& tensor) {
    if (!IsFinite(tensor) || tensor.x <= 0 || tensor.y <= 0 || tensor.z <= 0) {
        Log::Errorf("Rigidbody inertiaTensor must be positive, got {}", tensor.ToString());
        return;
    }
    explicitInertia_ = true;
    inertiaTensor_ = tensor;
    if (runtime_.object) World()->BodyMassChanged(*this);
}

// The record's com is a whole frame: its origin is the centre of mass, its rotation the
// orientation of the inertia axes.
Quaternion Rigidbody::InertiaTensorRotation() const {
    if (!runtime_.object) return inertiaRotation_;
    World()->Sync();
    return FromBt(runtime_.object->com.getRotation());
}

void Rigidbody::SetInertiaTensorRotation(const Quaternion& rotation) {
    // Has its own flag, so the rotation can be overridden while the tensor is not, and the
    // reverse; ResetInertiaTensor drops both.
    explicitInertiaRotation_ = true;
    inertiaRotation_ = Quaternion::Normalize(rotation);
    if (runtime_.object) World()->BodyMassChanged(*this);
}

void Rigidbody::ResetInertiaTensor() {
    explicitInertia_ = false;
    explicitInertiaRotation_ = false;
    if (runtime_.object) World()->BodyMassChanged(*this);
}

Vector3 Rigidbody::Position() const { return GetTransform()->Position(); }
// Goes through the Transform, and the Bullet body follows when the world syncs dirty poses.
// MovePosition queues a target with the world instead.
void Rigidbody::SetPosition(const Vector3& p) { GetTransform()->SetPosition(p); }
Quaternion Rigidbody::Rotation() const { return GetTransform()->Rotation(); }
void Rigidbody::SetRotation(const Quaternion& q) { GetTransform()->SetRotation(q); }

void Rigidbody::MovePosition(const Vector3& p) {
    if (!IsFinite(p)) {
        Log::Errorf("Rigidbody.MovePosition needs a finite position, got {}", p.ToString());
        return;
    }
    if (!runtime_.object) {
        SetPosition(p);
        return;
    }
    // Position and rotation targets have separate flags, so a MoveRotation before the queue is
    // worked off does not disturb this one, while a second MovePosition replaces the target.
    runtime_.object->hasMovePosition = true;
    runtime_.object->movePosition = p;
    World()->QueueMove(*runtime_.object);
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (!runtime_.object) {
        SetRotation(q);
        return;
    }
    runtime_.object->hasMoveRotation = true;
    runtime_.object->moveRotation = Quaternion::Normalize(q);
    World()->QueueMove(*runtime_.object);
}

bool Rigidbody::IsSleeping() const {
    return runtime_.object && !isKinematic_ && runtime_.object->rigid->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    if (!runtime_.object || isKinematic_) return;
    btRigidBody* b = runtime_.object->rigid;
    // Cleared first, so that the body does not resume its old motion when something wakes it.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (runtime_.object && !isKinematic_) runtime_.object->rigid->activate(true);
}

// Sorts a push into accumulators by what still has to be done to it. With mass 2, a force of 10
// adds 20 to pendingForce as Acceleration, and 5 to pendingDv as Impulse. The mass is the one at
// the time of the call; a later SetMass does not rescale what is queued.
void Rigidbody::Apply(const Vector3& force, const Vector3& torque, ForceMode mode) {
    if (!IsFinite(force) || !IsFinite(torque)) {
        Log::Errorf("Rigidbody force and torque must be finite, got {} and {}", force.ToString(), torque.ToString());
        return;
    }
    if (!runtime_.object || isKinematic_) return;
    detail::PhysicsObject& o = *runtime_.object;
    const btVector3 f = ToBt(force), t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            o.pendingForce += f;
            o.pendingTorque += t;
            break;
        case ForceMode::Acceleration:
            o.pendingForce += f * mass_;
            // Scaling by mass would not turn an angular acceleration into a torque, as that takes
            // the inertia tensor, so it becomes the velocity change of one fixed step: 3 over a
            // step of 0.02 adds 0.06.
            o.pendingDw += t * Time::FixedDeltaTime();
            break;
        case ForceMode::Impulse:
            o.pendingDv += f / mass_;
            // Stays an impulse here, because converting it to a velocity change needs the inertia.
            o.pendingAngularImpulse += t;
            break;
        case ForceMode::VelocityChange:
            o.pendingDv += f;
            o.pendingDw += t;
            break;
        default:
            Log::Errorf("Unknown ForceMode {}", int32_t(mode));
            // Leaves before MarkPending, so an unknown mode queues nothing.
            return;
    }
    World()->MarkPending(o);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) { Apply(force, Vector3::Zero(), mode); }

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    Apply(GetTransform()->TransformDirection(force), Vector3::Zero(), mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) { Apply(Vector3::Zero(), torque, mode); }

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    Apply(Vector3::Zero(), GetTransform()->TransformDirection(torque), mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    if (!runtime_.object || isKinematic_) return;
    // Mass-free modes become their mass-scaled counterparts, so that the lever arm acts alike.
    Vector3 f = force;
    if (mode == ForceMode::Acceleration) {
        f = force * mass_;
        mode = ForceMode::Force;
    } else if (mode == ForceMode::VelocityChange) {
        // Apply divides the impulse by the mass again, so the linear part comes out unchanged: 3
        // at mass 2 becomes 6, then 3.
        f = force * mass_;
        mode = ForceMode::Impulse;
    }
    // The lever arm starts at the centre of mass, so a push through it gives no torque; an arm of
    // (2, 0, 0) with a force of (0, 5, 0) gives (0, 0, 10). A non-finite position makes the torque
    // non-finite, which Apply rejects.
    const Vector3 r = position - WorldCenterOfMass();
    Apply(f, Vector3::Cross(r, f), mode);
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
    if (!runtime_.object || isKinematic_) return;
    if (!std::isfinite(explosionForce) || !std::isfinite(explosionRadius) || !std::isfinite(upwardsModifier) ||
        !IsFinite(explosionPosition)) {
        Log::Error("Rigidbody.AddExplosionForce needs finite arguments");
        return;
    }
    PhysicsWorld* w = World();
    // Pending colliders must be joined and poses current before the children are measured below.
    w->Sync();
    const Vector3 com = WorldCenterOfMass();
    // Distance to the nearest point of the body's colliders (0 from inside).
    float distance = Vector3::Distance(explosionPosition, com);
    // A body without colliders keeps the distance to its centre of mass.
    if (!runtime_.object->children.empty()) {
        distance = std::numeric_limits<float>::infinity();
        for (detail::ColliderState* cs : runtime_.object->children) {
            Vector3 p = FromBt(w->Queries().ClosestPoint(*cs, ToBt(explosionPosition)));
            distance = std::min(distance, Vector3::Distance(p, explosionPosition));
        }
    }
    if (explosionRadius > 0 && distance > explosionRadius) return;
    // Falls off linearly to zero at the radius: force 100, radius 10 and distance 4 give 60. A
    // radius of zero or less means full force at any distance.
    const float falloff = explosionRadius > 0 ? 1.0f - distance / explosionRadius : 1.0f;
    // The modifier lowers the blast's origin for the direction only, not for the distance. A body
    // 3 to the side at equal height with a modifier of 3 is pushed 45 degrees upwards.
    Vector3 dir = com - (explosionPosition - Vector3::Up() * upwardsModifier);
    // With the centre of mass practically on the origin there is no direction to normalise, so the
    // push goes straight up.
    dir = dir.SqrMagnitude() > 1e-12f ? dir.Normalized() : Vector3::Up();
    Apply(dir * (explosionForce * falloff), Vector3::Zero(), mode);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    if (!runtime_.object) return Vector3::Zero();
    const btRigidBody* b = runtime_.object->rigid;
    // Adds the spin's share to the centre's velocity: turning at (0, 0, 2), a point at (1, 0, 0)
    // from the centre gains (0, 2, 0).
    return FromBt(b->getLinearVelocity() + b->getAngularVelocity().cross(ToBt(worldPoint) - b->getCenterOfMassPosition()));
}

Vector3 Rigidbody::GetRelativePointVelocity(const Vector3& localPoint) const {
    return GetPointVelocity(GetTransform()->TransformPoint(localPoint));
}

Vector3 Rigidbody::ClosestPointOnBounds(const Vector3& position) const {
    if (!runtime_.object || runtime_.object->children.empty()) return Position();
    // Starts from a real collider's box so that no default box widens the union; encapsulating the
    // first one again in the loop changes nothing.
    Bounds all = runtime_.object->children.front()->collider->GetBounds();
    for (detail::ColliderState* cs : runtime_.object->children) all.Encapsulate(cs->collider->GetBounds());
    return all.ClosestPoint(position);
}

}  // namespace engine
