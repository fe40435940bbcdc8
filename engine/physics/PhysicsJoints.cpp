// Joints of the physics world: forming constraints once both bodies are in the world, springs
// and motors, and breaking.
#include <algorithm>
#include <cmath>

#include "engine/object/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/CollisionFilters.h"
#include "engine/physics/PhysicsDynamicsWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"

namespace engine::detail {

namespace {
// The angle of the own body relative to the connected one, positive about the axis.
constexpr float kHingeSign = 1.0f;

// Run when the hinge forms and again on retuning. Angles and speeds arrive in degrees, while
// Bullet wants radians.
void ApplyHingeSettings(HingeJoint& h, btHingeConstraint& c, float dt) {
    if (h.UseLimits()) {
        const float lo = h.Limits().min * SIMD_RADS_PER_DEG * kHingeSign;
        const float hi = h.Limits().max * SIMD_RADS_PER_DEG * kHingeSign;
        // Sorting keeps a reversed pair usable: min 90 and max -90 become -90..90. Passed on as
        // given, low above high would mean no limit at all.
        c.setLimit(std::min(lo, hi), std::max(lo, hi));
    } else {
        // Bullet treats a lower limit above the upper one as a free hinge.
        c.setLimit(1, -1);
    }
    // Bullet caps the motor by impulse per step, so the force is multiplied by dt: 100 at a step
    // of 0.02 s gives 2. A negative force counts as 0.
    c.enableAngularMotor(h.UseMotor(), h.Motor().targetVelocity * SIMD_RADS_PER_DEG * kHingeSign,
                         std::max(h.Motor().force, 0.0f) * dt);
}

// Builds a right-handed frame whose x follows primary and whose y is the part of secondary at
// right angles to it. Primary (1, 0, 0) with secondary (1, 1, 0) gives y = (0, 1, 0) and z = (0,
// 0, 1). A near-zero primary falls back to the x axis.
btMatrix3x3 FrameBasis(const btVector3& primary, const btVector3& secondary) {
    btVector3 x = primary.length2() > 1e-12f ? primary.normalized() : btVector3(1, 0, 0);
    btVector3 y = secondary - x * x.dot(secondary);
    // A secondary that is zero or parallel to primary leaves nothing to normalise, so any
    // perpendicular is taken.
    if (y.length2() < 1e-12f) {
        btVector3 t, u;
        btPlaneSpace1(x, t, u);
        y = t;
    }
    y.normalize();
    btVector3 z = x.cross(y);
    // The constructor reads row by row, so this order puts x, y and z in the columns.
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}
}  // namespace

// Returns 0 until the constraint is formed. The cast is unchecked, so the state must belong to a
// hinge joint.
float HingeAngleDegrees(const JointState& js) {
    if (!js.constraint) return 0;
    auto& hinge = static_cast<btHingeConstraint&>(*js.constraint);
    return kHingeSign * hinge.getHingeAngle() * SIMD_DEGS_PER_RAD;
}

float HingeVelocityDegrees(const JointState& js) {
    if (!js.constraint) return 0;
    auto& hinge = static_cast<btHingeConstraint&>(*js.constraint);
    const btRigidBody& ra = hinge.getRigidBodyA();
    const btRigidBody& rb = hinge.getRigidBodyB();
    // Bullet's hinge turns about the z axis of its frame, which is column 2; body A's rotation
    // takes it to world space.
    const btVector3 axis = ra.getCenterOfMassTransform().getBasis() * hinge.getAFrame().getBasis().getColumn(2);
    return (ra.getAngularVelocity() - rb.getAngularVelocity()).dot(axis) * SIMD_DEGS_PER_RAD;
}

// Only registers the joint. The constraint is made later in FormJoints, because the bodies may not
// be in the world yet. A joint that already has a state is left alone.
void PhysicsWorld::AddJoint(Joint& j) {
    if (j.runtime_.state) return;
    JointState* js = jointRecords_.Acquire();
    js->joint = &j;
    js->pending = true;
    j.runtime_.state = js;
    joints_.Add(*js);
    jointsPending_ = true;
}

void PhysicsWorld::RemoveJoint(Joint& j) {
    JointState* js = j.runtime_.state;
    if (!js) return;
    // Must come before the record is released, since the world and both bodies' joint lists still
    // refer to it.
    DestroyConstraint(*js);
    joints_.Remove(*js);
    jointRecords_.Release(js);
    j.runtime_.state = nullptr;
    j.runtime_.formed = false;
}

// Undoes what FormJoints set up but keeps the record, so JointRebuild can mark it pending again.
// It also works on a joint that never formed.
void PhysicsWorld::DestroyConstraint(JointState& js) {
    if (js.constraint) {
        // The world holds a raw pointer, so the constraint has to leave it before being freed.
        world_->removeConstraint(js.constraint.get());
        js.constraint.reset();
    }
    if (js.a) js.a->joints.erase(std::remove(js.a->joints.begin(), js.a->joints.end(), &js), js.a->joints.end());
    if (js.b) js.b->joints.erase(std::remove(js.b->joints.begin(), js.b->joints.end(), &js), js.b->joints.end());
    js.a = js.b = nullptr;
    if (js.joint) js.joint->runtime_.formed = false;
}

void PhysicsWorld::JointRebuild(Joint& j) {
    JointState* js = j.runtime_.state;
    if (!js) return;
    DestroyConstraint(*js);
    js->pending = true;
    jointsPending_ = true;
}

// Applies new hinge settings in place, without the rebuild that a changed anchor or axis would
// need. Before the joint forms there is nothing to do, as forming reads the current settings.
void PhysicsWorld::JointRetune(Joint& j) {
    JointState* js = j.runtime_.state;
    if (!js || !js->constraint) return;
    if (j.Kind() == JointKind::Hinge)
        ApplyHingeSettings(static_cast<HingeJoint&>(j), static_cast<btHingeConstraint&>(*js->constraint),
                           Time::FixedDeltaTime());
    // A sleeping body would not react to the new settings.
    if (js->a) js->a->rigid->activate();
}

void PhysicsWorld::FormJoints() {
    jointsPending_ = false;
    const float dt = Time::FixedDeltaTime();
    joints_.ForEach([&](JointState& state) {
        JointState* js = &state;
        if (!js->pending) return;
        Joint& j = *js->joint;
        Rigidbody* own = j.GetComponent<Rigidbody>();
        if (!own) {
            Log::Error(fmt::format("{} needs a Rigidbody on its object", j.ToString()));
            // Clearing pending keeps the error from repeating on each pass; JointRebuild sets it
            // again.
            js->pending = false;
            return;
        }
        Rigidbody* other = j.ConnectedBody();
        if (other == own) {
            Log::Error(fmt::format("{} is connected to its own Rigidbody", j.ToString()));
            js->pending = false;
            return;
        }
        // Waits until both bodies are in the world.
        if (!own->runtime_.object || (other && !other->runtime_.object)) return;
        PhysicsObject* a = own->runtime_.object;
        PhysicsObject* b = other ? other->runtime_.object : nullptr;
        btRigidBody& ra = *a->rigid;
        // Without a connected body the joint is tied to the world's fixed body. The pointer b
        // stays null, so that body is neither listed nor woken.
        btRigidBody& rb = b ? *b->rigid : *fixedBody_;
        Transform* t = j.GetTransform();
        const btVector3 anchor = ToBt(t->TransformPoint(j.Anchor()));
        const btVector3 axis = ToBt(t->TransformDirection(j.Axis()));
        btVector3 connected;
        if (j.AutoConfigureConnectedAnchor()) {
            connected = anchor;
            // Stored in the connected body's local space, or in world space when there is none,
            // matching how ConnectedAnchor is read in the branch below.
            j.connectedAnchor_ = other ? other->GetTransform()->InverseTransformPoint(FromBt(anchor)) : FromBt(anchor);
        } else {
            connected = other ? ToBt(other->GetTransform()->TransformPoint(j.ConnectedAnchor())) : ToBt(j.ConnectedAnchor());
        }
        // Bullet measures constraint frames from the center of mass, which need not be the
        // Transform's origin.
        const btTransform comA = ra.getCenterOfMassTransform();
        const btTransform comB = rb.getCenterOfMassTransform();
        std::unique_ptr<btTypedConstraint> c;
        switch (j.Kind()) {
            case JointKind::Hinge: {
                auto hinge = std::make_unique<btHingeConstraint>(
                    ra, rb, comA.inverse() * anchor, comB.inverse() * connected, comA.getBasis().transpose() * axis,
                    comB.getBasis().transpose() * axis, false);
                ApplyHingeSettings(static_cast<HingeJoint&>(j), *hinge, dt);
                c = std::move(hinge);
                break;
            }
            case JointKind::Fixed: {
                const btTransform frameA = btTransform::getIdentity();
                // The pose of A as seen from B makes both frames coincide now, so the joint holds
                // the bodies in their present relation.
                const btTransform frameB = comB.inverse() * comA;
                c = std::make_unique<btFixedConstraint>(ra, rb, frameA, frameB);
                break;
            }
            case JointKind::Character: {
                auto& cj = static_cast<CharacterJoint&>(j);
                const btMatrix3x3 basis = FrameBasis(axis, ToBt(t->TransformDirection(cj.SwingAxis())));
                const btTransform frameA = comA.inverse() * btTransform(basis, anchor);
                const btTransform frameB = comB.inverse() * btTransform(basis, connected);
                auto cone = std::make_unique<btConeTwistConstraint>(ra, rb, frameA, frameB);
                // The cone constraint has one twist span for both directions, so the larger limit
                // wins: -20 and 70 allow 70 each way.
                const float twist = std::max(std::fabs(cj.LowTwistLimit().limit), std::fabs(cj.HighTwistLimit().limit));
                cone->setLimit(cj.Swing2Limit().limit * SIMD_RADS_PER_DEG, cj.Swing1Limit().limit * SIMD_RADS_PER_DEG,
                               twist * SIMD_RADS_PER_DEG);
                c = std::move(cone);
                break;
            }
        }
        // Bullet has one impulse threshold, so the smaller limit rules: force 500 and torque 200
        // at 0.02 s give 4. If both are infinite the joint does not break.
        const float limit = std::min(j.BreakForce(), j.BreakTorque());
        c->setBreakingImpulseThreshold(std::isfinite(limit) ? limit * dt : SIMD_INFINITY);
        // The second argument turns off collisions between the linked bodies.
        world_->addConstraint(c.get(), !j.EnableCollision());
        js->constraint = std::move(c);
        js->a = a;
        js->b = b;
        a->joints.push_back(js);
        if (b) b->joints.push_back(js);
        js->pending = false;
        j.runtime_.formed = true;
        ra.activate();
        if (b) rb.activate();
    });
}

// Adds a spring and damper torque to formed hinges that use a spring. Applied torques do not carry
// over between steps, so this has to run for each one.
void PhysicsWorld::ApplyJointSprings() {
    joints_.ForEach([&](JointState& state) {
        JointState* js = &state;
        if (!js->constraint || js->joint->Kind() != JointKind::Hinge) return;
        auto& h = static_cast<HingeJoint&>(*js->joint);
        if (!h.UseSpring()) return;
        auto& hinge = static_cast<btHingeConstraint&>(*js->constraint);
        btRigidBody& ra = hinge.getRigidBodyA();
        btRigidBody& rb = hinge.getRigidBodyB();
        const btVector3 axis = (ra.getCenterOfMassTransform().getBasis() * hinge.getAFrame().getBasis().getColumn(2));
        const float angle = kHingeSign * hinge.getHingeAngle();
        const float rate = (ra.getAngularVelocity() - rb.getAngularVelocity()).dot(axis);
        const JointSpring& s = h.Spring();
        // With spring 10, damper 1, target 90 degrees, angle 0 and rate 0.5, the torque is 10 *
        // 1.571 - 0.5, about 15.2.
        const float torque = s.spring * (s.targetPosition * SIMD_RADS_PER_DEG - angle) - s.damper * rate;
        ra.applyTorque(axis * torque);
        // The opposite torque on the other body keeps the pair's total angular momentum unchanged.
        rb.applyTorque(-axis * torque);
        ra.activate();
        rb.activate();
    });
}

void PhysicsWorld::BreakJoints(float) {
    bool any = false;
    // Bullet disables a constraint whose impulse passes the threshold. This first pass avoids
    // building a list in the usual case that nothing broke.
    joints_.ForEach([&](JointState& js) { any |= js.constraint && !js.constraint->isEnabled(); });
    if (!any) return;
    // Collected first, because message handlers and Destroy may change joints_ while it is being
    // walked.
    std::vector<Joint*> broken;
    joints_.ForEach([&](JointState& js) {
        if (js.constraint && !js.constraint->isEnabled()) broken.push_back(js.joint);
    });
    for (Joint* j : broken) {
        const float force = j->BreakForce();
        // The constraint goes before the message is sent, so a handler finds the joint no longer
        // formed.
        if (j->runtime_.state) DestroyConstraint(*j->runtime_.state);
        j->GetGameObject()->SendMessage("OnJointBreak", MessageArg(force), SendMessageOptions::DontRequireReceiver);
        if (Engine* e = Engine::Current()) e->Destroy(j);
    }
}

}  // namespace engine::detail
