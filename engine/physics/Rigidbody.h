#pragma once
// A simulated body: mass, velocities, forces, freezes, sleep and kinematic motion.
// Its colliders are the non-trigger colliders on its object and on children that have no
// nearer body.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/object/Component.h"
#include "engine/physics/CollisionDetectionMode.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/RigidbodyConstraints.h"
#include "engine/physics/RigidbodyInterpolation.h"

namespace engine {

namespace detail {
struct PhysicsObject;
class PhysicsWorld;
}  // namespace detail

class Rigidbody : public Component {
public:
    Rigidbody() = default;
    // The copy is a new body out of the world, with the original's settings and no motion.
    Rigidbody(const Rigidbody&) = default;
    ~Rigidbody() override;

    float Mass() const { return mass_; }
    void SetMass(float mass);
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool IsKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    bool DetectCollisions() const { return detectCollisions_; }
    void SetDetectCollisions(bool detect);
    RigidbodyConstraints Constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);
    bool FreezeRotation() const { return HasAll(constraints_, RigidbodyConstraints::FreezeRotation); }
    void SetFreezeRotation(bool freeze);
    RigidbodyInterpolation Interpolation() const { return interpolation_; }
    void SetInterpolation(RigidbodyInterpolation i) { interpolation_ = i; }
    engine::CollisionDetectionMode CollisionDetectionMode() const { return detection_; }
    void SetCollisionDetectionMode(engine::CollisionDetectionMode mode);
    float MaxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float v);
    float MaxDepenetrationVelocity() const { return maxDepenetrationVelocity_; }
    void SetMaxDepenetrationVelocity(float v) { maxDepenetrationVelocity_ = v; }
    // Mass-normalised kinetic energy below which the body may sleep.
    float SleepThreshold() const { return sleepThreshold_; }
    void SetSleepThreshold(float v);
    int32_t SolverIterations() const { return solverIterations_; }
    void SetSolverIterations(int32_t n) { solverIterations_ = n; }

    // Velocities of the centre of mass; writes replace them (frozen axes stay zero).
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& w);

    // Local to the object; computed from the colliders unless set.
    Vector3 CenterOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 WorldCenterOfMass() const;
    // Principal moments (kg·m²) and the rotation of the principal axes in local space.
    Vector3 InertiaTensor() const;
    void SetInertiaTensor(const Vector3& tensor);
    Quaternion InertiaTensorRotation() const;
    void SetInertiaTensorRotation(const Quaternion& rotation);
    void ResetInertiaTensor();

    // The pose of the object; writes teleport the body (dynamic keeps its velocities).
    Vector3 Position() const;
    void SetPosition(const Vector3& p);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& q);
    // Reach the pose at the next step: kinematic bodies move (pushing what they hit),
    // dynamic ones are placed there keeping their velocities.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    // Accumulated and applied at the next step, then cleared.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForce(float x, float y, float z, ForceMode mode = ForceMode::Force) { AddForce(Vector3(x, y, z), mode); }
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddTorque(float x, float y, float z, ForceMode mode = ForceMode::Force) { AddTorque(Vector3(x, y, z), mode); }
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    // Along the line from the explosion (lowered by upwardsModifier) to the centre of mass,
    // falling off linearly with the distance to the body's nearest collider point; a radius
    // of 0 applies the full force at any distance.
    void AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    Vector3 GetPointVelocity(const Vector3& worldPoint) const;
    Vector3 GetRelativePointVelocity(const Vector3& localPoint) const;
    Vector3 ClosestPointOnBounds(const Vector3& position) const;

    bool InWorld() const { return runtime_.object != nullptr; }
    detail::PhysicsObject* PhysicsRecord() const { return runtime_.object; }

private:
    friend class detail::PhysicsWorld;
    void Apply(const Vector3& force, const Vector3& torque, ForceMode mode);

    struct Runtime {
        detail::PhysicsObject* object = nullptr;  // the world's record while in play
    };
    NotCopied<Runtime> runtime_;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool detectCollisions_ = true;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    engine::CollisionDetectionMode detection_ = engine::CollisionDetectionMode::Discrete;
    float maxAngularVelocity_ = 7.0f;
    float maxDepenetrationVelocity_ = 1e10f;
    float sleepThreshold_ = 0.005f;
    int32_t solverIterations_ = 6;
    bool explicitCenterOfMass_ = false;
    bool explicitInertia_ = false;
    bool explicitInertiaRotation_ = false;
    Vector3 centerOfMass_;
    Vector3 inertiaTensor_ = Vector3::One();
    Quaternion inertiaRotation_ = Quaternion::Identity();
};

}  // namespace engine
