/*
 * Stores the settings common to joints and tells the physics world when they change. Setters that
 * take a vector or a break limit log an error and keep the old value when the new one is unusable.
 * Rebuild and Retune do nothing while the joint has no state in the world, so settings can be made
 * in any order before that.
 */
#include "engine/physics/Joint.h"

#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"

namespace engine {

using detail::PhysicsWorld;

Joint::~Joint() {
    if (runtime_.state)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->Forget(*this);
}

void Joint::Rebuild() {
    if (runtime_.state)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->JointRebuild(*this);
}

void Joint::Retune() {
    if (runtime_.state)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->JointRetune(*this);
}

Rigidbody* Joint::ConnectedBody() const { return connectedBody_.Get(); }

void Joint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = Handle<Rigidbody>(body);
    Rebuild();
}

void Joint::SetAnchor(const Vector3& anchor) {
    if (!IsFinite(anchor)) {
        Log::Errorf("Joint anchor must be finite, got {}", anchor.ToString());
        return;
    }
    anchor_ = anchor;
    Rebuild();
}

void Joint::SetAxis(const Vector3& axis) {
    // A squared length under 1e-12 means a length under 1e-6, too short to give a direction. The
    // axis is stored without being normalised.
    if (!IsFinite(axis) || axis.SqrMagnitude() < 1e-12f) {
        Log::Errorf("Joint axis must be a finite non-zero vector, got {}", axis.ToString());
        return;
    }
    axis_ = axis;
    Rebuild();
}

void Joint::SetAutoConfigureConnectedAnchor(bool v) {
    autoConfigure_ = v;
    Rebuild();
}

void Joint::SetConnectedAnchor(const Vector3& anchor) {
    if (!IsFinite(anchor)) {
        Log::Errorf("Joint connectedAnchor must be finite, got {}", anchor.ToString());
        return;
    }
    connectedAnchor_ = anchor;
    // With auto-configure on, the value is only stored; turning that off later rebuilds the joint
    // and brings it into use.
    if (!autoConfigure_) Rebuild();
}

void Joint::SetBreakForce(float force) {
    // NaN needs its own test because it compares false with 0. Infinity passes, and is the
    // default.
    if (std::isnan(force) || force < 0) {
        Log::Errorf("Joint breakForce must be zero or positive, got {}", force);
        return;
    }
    breakForce_ = force;
    Rebuild();
}

void Joint::SetBreakTorque(float torque) {
    if (std::isnan(torque) || torque < 0) {
        Log::Errorf("Joint breakTorque must be zero or positive, got {}", torque);
        return;
    }
    breakTorque_ = torque;
    Rebuild();
}

void Joint::SetEnableCollision(bool enable) {
    enableCollision_ = enable;
    Rebuild();
}

}  // namespace engine
