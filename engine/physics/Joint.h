#pragma once
// Base of joints between the body on this object and a connected body (or the world).
#include <limits>

#include "engine/math/Vector3.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/physics/JointKind.h"

namespace engine {

class Rigidbody;

namespace detail {
struct JointState;
class PhysicsWorld;
}  // namespace detail

class Joint : public Component {
public:
    Joint() = default;
    Joint(const Joint&) = default;
    ~Joint() override;

    virtual JointKind Kind() const = 0;

    // Null joins the body to a fixed point of the world.
    Rigidbody* ConnectedBody() const;
    void SetConnectedBody(Rigidbody* body);
    // In the object's local space.
    const Vector3& Anchor() const { return anchor_; }
    void SetAnchor(const Vector3& anchor);
    const Vector3& Axis() const { return axis_; }
    void SetAxis(const Vector3& axis);
    // When set, the connected anchor is taken where the anchor lies when the joint forms.
    bool AutoConfigureConnectedAnchor() const { return autoConfigure_; }
    void SetAutoConfigureConnectedAnchor(bool v);
    // In the connected body's local space (world space without one).
    const Vector3& ConnectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(const Vector3& anchor);
    // A joint pulled harder breaks: it sends OnJointBreak(force) and destroys itself.
    float BreakForce() const { return breakForce_; }
    void SetBreakForce(float force);
    float BreakTorque() const { return breakTorque_; }
    void SetBreakTorque(float torque);
    bool EnableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool enable);

    bool IsFormed() const { return runtime_.state != nullptr && runtime_.formed; }
    detail::JointState* State() const { return runtime_.state; }

protected:
    // Derived setters call this: a formed joint is rebuilt with the new settings.
    void Rebuild();
    // Derived setters of live-tunable settings call this instead.
    void Retune();

private:
    friend class detail::PhysicsWorld;
    struct Runtime {
        detail::JointState* state = nullptr;  // the world's record while in play
        bool formed = false;
    };
    NotCopied<Runtime> runtime_;
    Handle<Rigidbody> connectedBody_;
    Vector3 anchor_;
    Vector3 axis_ = Vector3::Right();
    bool autoConfigure_ = true;
    Vector3 connectedAnchor_;
    float breakForce_ = std::numeric_limits<float>::infinity();
    float breakTorque_ = std::numeric_limits<float>::infinity();
    bool enableCollision_ = false;
};

}  // namespace engine
