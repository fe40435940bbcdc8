/*
 * Simulates the wheels of one rigid body as suspension rays instead of rolling shapes. Drive casts
 * each ray through VehicleRaycaster, turns the spring's state into a push along the ground normal,
 * then adds tyre impulses limited by that push. Finish reads the chassis motion after the step and
 * hands a RunState to each WheelCollider. The two share contacts_, indexed like m_wheelInfo, so
 * Finish depends on what the latest Drive left there.
 */
#include "engine/physics/VehicleAction.h"

#include <algorithm>
#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace engine::detail {

namespace {
// Applied once per Finish call and not scaled by dt: 300 rpm becomes 297 after one step in the air
// and about 110 after a hundred.
constexpr float kOffGroundRpmDecay = 0.99f;

btRaycastVehicle::btVehicleTuning Tuning() {
    btRaycastVehicle::btVehicleTuning t;
    t.m_maxSuspensionForce = 1e12f;
    return t;
}
}  // namespace

// Bullet takes a non-null return as a hit. lastHit is cleared first so that a miss cannot leave
// the previous wheel's collider for Drive to copy.
void* VehicleRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    lastHit = nullptr;
    btVector3 d = to - from;
    const float len = d.length();
    if (len <= 0) return nullptr;
    QueryFilter filter;
    filter.hitTriggers = false;
    filter.ignoreBody = &body_;
    filter.collideWithLayer = layer;
    RaycastHit hit;
    if (!world_.Queries().CastNearest(from, d / len, 0.0f, len, filter, &hit)) return nullptr;
    result.m_hitPointInWorld = ToBt(hit.point);
    result.m_hitNormalInWorld = ToBt(hit.normal);
    // Bullet multiplies this by the ray length, rest length plus radius, and subtracts the radius.
    // With travel 0.3 and radius 0.5, a hit at 0.6 gives 0.75 and a suspension length of 0.1.
    result.m_distFraction = hit.distance / len;
    lastHit = hit.collider.Get();
    return lastHit;
}

// The holder is the first base, so the raycaster exists before btRaycastVehicle is given its
// address.
VehicleAction::VehicleAction(PhysicsWorld& world, PhysicsObject& body)
    : VehicleRaycasterHolder(world, body), btRaycastVehicle(Tuning(), body.rigid, &raycaster), world_(world),
      body_(body) {
    setCoordinateSystem(0, 1, 2);
    const btVehicleTuning tuning = Tuning();
    for (WheelCollider* w : body.wheels) {
        // The connection point, direction and axle are placeholders; Drive rewrites them from the
        // collider before each ray.
        btWheelInfo& info = addWheel(btVector3(0, 0, 0), btVector3(0, -1, 0), btVector3(1, 0, 0),
                                     w->SuspensionDistance(), w->Radius(), tuning, false);
        info.m_clientInfo = w;
    }
}

void VehicleAction::Drive(float dt) {
    btRigidBody* chassis = getRigidBody();
    // Without a dynamic chassis the wheels still get their geometry updated, but no rays and no
    // forces.
    const bool active = body_.rigidbody && !body_.rigidbody->IsKinematic() && chassis->getInvMass() > 0;
    // The chassis pose is that of the centre of mass; comInverse leads back to the object's own
    // origin.
    const btTransform bodyPose = chassis->getCenterOfMassTransform() * body_.comInverse;
    // Used to measure where each wheel sits relative to the body; world directions then come from
    // the simulated pose.
    const btTransform bodyTransformInv = world_.TransformPose(*body_.transform).inverse();
    const int n = std::min(getNumWheels(), kMaxWheels);
    // A motor wakes the car; a car at rest keeps its last contacts.
    for (int i = 0; i < n && active; ++i)
        if (static_cast<WheelCollider*>(m_wheelInfo[i].m_clientInfo)->MotorTorque() != 0) chassis->activate();
    // Tested after the motor loop, because activate can change the answer.
    if (active && !chassis->isActive()) return;

    // Suspension rays, from the wheel centres at full compression down their travel.
    const btVector3 com = chassis->getCenterOfMassPosition();
    const btVector3 bodyUp = bodyPose.getBasis().getColumn(1);
    int grounded = 0;
    for (int i = 0; i < n; ++i) {
        btWheelInfo& wi = m_wheelInfo[i];
        auto* wc = static_cast<WheelCollider*>(wi.m_clientInfo);
        Transform* wt = wc->GetTransform();
        const btTransform wheelLocal = bodyTransformInv * world_.TransformPose(*wt);
        const btVector3 hardPoint = bodyTransformInv * ToBt(wt->TransformPoint(wc->Center()));
        wi.m_chassisConnectionPointCS = body_.comInverse * hardPoint;
        wi.m_wheelDirectionCS = body_.comInverse.getBasis() * (wheelLocal.getBasis() * btVector3(0, -1, 0));
        wi.m_wheelAxleCS = body_.comInverse.getBasis() * (wheelLocal.getBasis() * btVector3(1, 0, 0));
        wi.m_suspensionRestLength1 = std::max(wc->SuspensionDistance(), 0.0f);
        // Bullet keeps the suspension length within the rest length plus or minus this travel, so
        // equal values let it shrink to 0, full compression.
        wi.m_maxSuspensionTravelCm = wi.m_suspensionRestLength1 * 100.0f;
        wi.m_wheelsRadius = std::max(wc->Radius(), 1e-3f);
        wi.m_steering = wc->SteerAngle() * SIMD_RADS_PER_DEG;
        // castRay filters by this layer, so it must be set before rayCast below.
        raycaster.layer = wc->GetGameObject()->Layer();
        Contact& c = contacts_[i];
        c = Contact{};
        if (!active) {
            wi.m_raycastInfo.m_isInContact = false;
            continue;
        }
        rayCast(wi);
        c.grounded = wi.m_raycastInfo.m_isInContact;
        c.collider = raycaster.lastHit;
        if (c.grounded) ++grounded;
        const btMatrix3x3 wheelBasis = bodyPose.getBasis() * wheelLocal.getBasis();
        c.normal = wi.m_raycastInfo.m_contactNormalWS;
        const btVector3 up = wheelBasis.getColumn(1);
        // Positive steering turns the heading to the right: about +y, a quarter turn takes +z to
        // +x.
        btVector3 fwd = wheelBasis.getColumn(2).rotate(up, wi.m_steering);
        // Flattens the heading into the ground plane. If it was nearly parallel to the normal,
        // almost nothing remains to normalise, and the body's forward axis stands in.
        fwd -= c.normal * c.normal.dot(fwd);
        if (fwd.length2() < 1e-12f) fwd = bodyPose.getBasis().getColumn(2);
        c.forward = fwd.normalized();
        c.side = c.normal.cross(c.forward).normalized();
        c.point = wi.m_raycastInfo.m_contactPointWS;
        // The forces act up the suspension from the contact; the sideways push is moved toward
        // the centre of mass's height along the body's up axis by the roll influence.
        c.at = c.point + up * wc->ForceAppPointDistance() - com;
        // With the contact 0.5 below the centre of mass and an influence of 0.2, 80 % of that
        // height is removed and the push acts 0.1 below it.
        c.sideAt = c.at - bodyUp * (bodyUp.dot(c.at) * (1.0f - wc->RollInfluence()));
    }

    // Springs toward their target point along the travel, dampers against the travel speed.
    for (int i = 0; i < n; ++i) {
        btWheelInfo& wi = m_wheelInfo[i];
        Contact& c = contacts_[i];
        wi.m_wheelsSuspensionForce = 0;
        if (!c.grounded) continue;
        auto* wc = static_cast<WheelCollider*>(wi.m_clientInfo);
        const JointSpring& spring = wc->SuspensionSpring();
        const float travel = wi.m_suspensionRestLength1;
        const float extension = std::clamp(wi.m_raycastInfo.m_suspensionLength, 0.0f, travel);
        // With spring 35000, target 0.5 and travel 0.3, an extension of 0.1 gives 35000 × (0.15 -
        // 0.1) = 1750 N. The relative velocity is positive while the body moves off the ground, so
        // damping then lowers the force.
        float force = spring.spring * (spring.targetPosition * travel - extension) -
                      spring.damper * wi.m_suspensionRelativeVelocity;
        // The suspension pushes but never pulls: rising at 1 m/s with damper 4500, the 1750 N
        // above would become -2750, which is cut to 0.
        c.force = std::max(force, 0.0f);
        wi.m_wheelsSuspensionForce = c.force;
        chassis->applyImpulse(c.normal * (c.force * dt), c.at);
    }

    // Tyre impulses, all from the same velocities so that the wheels do not fight each other.
    const float share = 1.0f / float(std::max(grounded, 1));
    for (int i = 0; i < n; ++i) {
        Contact& c = contacts_[i];
        if (!c.grounded) continue;
        auto* wc = static_cast<WheelCollider*>(m_wheelInfo[i].m_clientInfo);
        const float r = m_wheelInfo[i].m_wheelsRadius;
        // The springs have already changed this velocity. Tyre impulses are only stored in this
        // loop and applied in the next.
        const btVector3 v = chassis->getVelocityInLocalPoint(c.point - com);
        const float vf = v.dot(c.forward);
        c.sideSpeed = v.dot(c.side);
        // The impulse that changes the contact's speed along this direction by 1 m/s, in effect
        // the mass felt there.
        c.jf = 1.0f / chassis->computeImpulseDenominator(c.point, c.forward);
        const float js = 1.0f / chassis->computeImpulseDenominator(c.point, c.side);
        // Torque over radius is force, and times dt an impulse: 200 N·m at radius 0.5 over 0.02 s
        // gives 8 N·s.
        const float engine = wc->MotorTorque() / r * dt;
        const float brakeLimit = wc->BrakeTorque() / r * dt;
        // The brake works toward rest and never past it.
        const float stop = -vf * c.jf * share;
        // With engine 8 and stop -3 the brake needs -11. A limit of 20 allows it and the total is
        // -3; a limit of 5 leaves 3.
        const float brake = brakeLimit > 0 ? std::clamp(stop - engine, -brakeLimit, brakeLimit) : 0.0f;
        c.wantForward = engine + brake;
        float fImp = c.wantForward;
        float sImp = -c.sideSpeed * js * share;
        const float maxForward = c.force * dt * wc->ForwardFriction().Grip();
        const float maxSide = c.force * dt * wc->SidewaysFriction().Grip();
        // Without load or grip the tyre transmits nothing, and the divisions below would be by
        // zero.
        if (maxForward <= 0 || maxSide <= 0) {
            fImp = sImp = 0;
        } else {
            // Both directions share one friction ellipse. Ratios of 1.2 and 1.6 give l2 = 4 and k
            // = 0.5, so they shrink to 0.6 and 0.8, on the edge, with the direction within the
            // ellipse kept.
            const float x = fImp / maxForward, y = sImp / maxSide;
            const float l2 = x * x + y * y;
            if (l2 > 1) {
                const float k = 1.0f / std::sqrt(l2);
                fImp *= k;
                sImp *= k;
            }
        }
        c.forwardImpulse = fImp;
        c.sideImpulse = sImp;
    }
    for (int i = 0; i < n; ++i) {
        const Contact& c = contacts_[i];
        if (!c.grounded) continue;
        const btVector3 impulse = c.forward * c.forwardImpulse + c.side * c.sideImpulse;
        chassis->applyImpulse(c.forward * c.forwardImpulse, c.at);
        chassis->applyImpulse(c.side * c.sideImpulse, c.sideAt);
        // The ground takes the opposite push when it is a dynamic body.
        if (Rigidbody* other = c.collider ? c.collider->AttachedRigidbody() : nullptr)
            if (other->PhysicsRecord() && !other->IsKinematic()) {
                btRigidBody* ob = other->PhysicsRecord()->rigid;
                // A sleeping body would not be moved by the impulse.
                ob->activate();
                // Returns both the tyre and the spring push, at the contact itself rather than at
                // the shifted points used on the chassis.
                ob->applyImpulse(-impulse - c.normal * (c.force * dt), c.point - ob->getCenterOfMassPosition());
            }
    }
}

void VehicleAction::Finish(float dt) {
    btRigidBody* chassis = getRigidBody();
    const int n = std::min(getNumWheels(), kMaxWheels);
    for (int i = 0; i < n; ++i) {
        const btWheelInfo& wi = m_wheelInfo[i];
        const Contact& c = contacts_[i];
        auto* wc = static_cast<WheelCollider*>(wi.m_clientInfo);
        WheelCollider::RunState s;
        const float r = wi.m_wheelsRadius;
        if (!c.grounded) {
            s.rpm = wc->Rpm() * kOffGroundRpmDecay;
            // A wheel in the air hangs at full travel.
            s.suspensionLength = wi.m_suspensionRestLength1;
        } else {
            // Rolling speed of the contact after the step.
            const float rolling = chassis->getVelocityInLocalPoint(c.point - chassis->getCenterOfMassPosition()).dot(c.forward);
            s.grounded = true;
            // Rolling at 10 m/s with radius 0.5 gives about 191 rpm.
            s.rpm = 60.0f * rolling / (2.0f * SIMD_PI * r);
            // The ray saw the ground before the body moved; carry the travel on by the step's motion
            // of the hard point along the ground normal, so readers see where the wheel is now.
            const btVector3 hard = wi.m_raycastInfo.m_hardPointWS;
            const float rise = chassis->getVelocityInLocalPoint(hard - chassis->getCenterOfMassPosition()).dot(c.normal);
            // The Bullet factor turns motion along the ground normal into travel along the
            // suspension, which differ on a slope.
            const float moved = rise * dt * wi.m_clippedInvContactDotSuspension;
            s.suspensionLength = std::clamp(wi.m_raycastInfo.m_suspensionLength + moved, 0.0f, wi.m_suspensionRestLength1);
            s.sprungMass = c.force / 9.81f;
            s.hit.point = FromBt(c.point);
            s.hit.normal = FromBt(c.normal);
            s.hit.forwardDir = FromBt(c.forward);
            s.hit.sidewaysDir = FromBt(c.side);
            s.hit.force = c.force;
            // The impulse the tyre failed to pass on, as a speed: 8 wanted, 6 passed and jf 4 give
            // 0.5 m/s.
            s.hit.forwardSlip = c.jf > 0 ? (c.wantForward - c.forwardImpulse) / c.jf : 0.0f;
            s.hit.sidewaysSlip = c.sideSpeed;
            s.hit.collider = Handle<Collider>(c.collider);
        }
        // Adds to the stored angle, so it must be read before SetRunState replaces the state.
        s.spinDegrees = wc->SpinAngle() + s.rpm / 60.0f * 360.0f * dt;
        wc->SetRunState(s);
    }
}

}  // namespace engine::detail
