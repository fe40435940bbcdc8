#pragma once
// Steers its object along the navigation mesh as a member of the crowd. The agent's
// simulated position follows its Transform: when something else moved the Transform
// (a parent, game code, or the game itself with updatePosition off), the agent is
// moved there along its corridor at its next update, keeping path and destination.
// Only Warp drops the path. Leaving play leaves the crowd and drops the path.
#include <cstdint>
#include <span>

#include "engine/math/Vector3.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshHit.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/object/Behaviour.h"

namespace engine {

enum class ObstacleAvoidanceType : int32_t {
    NoObstacleAvoidance = 0,
    LowQualityObstacleAvoidance = 1,
    MedQualityObstacleAvoidance = 2,
    GoodQualityObstacleAvoidance = 3,
    HighQualityObstacleAvoidance = 4,
};

const char* ObstacleAvoidanceTypeName(ObstacleAvoidanceType type);

class NavMeshAgent : public Behaviour {
public:
    NavMeshAgent() = default;
    // Copies the settings; the copy starts outside the crowd, without a path.
    NavMeshAgent(const NavMeshAgent& o) : Behaviour(o), settings_(o.settings_) {}
    ~NavMeshAgent() override;

    // Asks for a path to the nearest mesh point; false when the agent is not on the
    // mesh or the point is not near the mesh. The path arrives at a later update.
    bool SetDestination(const Vector3& target);
    // The requested point on the mesh, or the agent's position without one.
    Vector3 Destination() const;
    void ResetPath();
    // Moves to a mesh point at once, dropping path and destination; false when the
    // point is off the mesh.
    bool Warp(const Vector3& position);
    // Moves relative to the current position, kept on the mesh.
    void Move(const Vector3& offset);

    bool IsStopped() const { return settings_.isStopped; }
    void SetIsStopped(bool stopped);
    void Stop() { SetIsStopped(true); }
    void Resume() { SetIsStopped(false); }

    float Speed() const { return settings_.speed; }
    void SetSpeed(float v);
    float Acceleration() const { return settings_.acceleration; }
    void SetAcceleration(float v);
    float AngularSpeed() const { return settings_.angularSpeed; }  // degrees per second
    void SetAngularSpeed(float v) { settings_.angularSpeed = v; }
    float StoppingDistance() const { return settings_.stoppingDistance; }
    void SetStoppingDistance(float v) { settings_.stoppingDistance = v < 0 ? 0 : v; }
    bool AutoBraking() const { return settings_.autoBraking; }
    void SetAutoBraking(bool v) { settings_.autoBraking = v; }
    float Radius() const { return settings_.radius; }
    void SetRadius(float v);
    float Height() const { return settings_.height; }
    void SetHeight(float v);
    // Height of the Transform above the simulated (surface) position.
    float BaseOffset() const { return settings_.baseOffset; }
    void SetBaseOffset(float v) { settings_.baseOffset = v; }
    ObstacleAvoidanceType ObstacleAvoidance() const { return settings_.avoidance; }
    void SetObstacleAvoidance(ObstacleAvoidanceType t);
    int32_t AvoidancePriority() const { return settings_.avoidancePriority; }
    void SetAvoidancePriority(int32_t v) { settings_.avoidancePriority = v; }
    int32_t AreaMask() const { return settings_.areaMask; }
    void SetAreaMask(int32_t mask);
    bool UpdatePosition() const { return settings_.updatePosition; }
    void SetUpdatePosition(bool v);
    bool UpdateRotation() const { return settings_.updateRotation; }
    void SetUpdateRotation(bool v) { settings_.updateRotation = v; }

    Vector3 Velocity() const;
    void SetVelocity(const Vector3& v);
    // Velocity the steering asks for this frame, avoidance included.
    Vector3 DesiredVelocity() const;
    // The next corner the agent heads for (its position without a path).
    Vector3 SteeringTarget() const;
    // Simulated position on the surface; setting it moves the agent along the mesh.
    Vector3 NextPosition() const;
    void SetNextPosition(const Vector3& p);

    bool IsOnNavMesh() const;
    bool HasPath() const;
    bool PathPending() const;
    NavMeshPathStatus PathStatus() const;
    // Along the path; infinity while a path is pending, 0 without one.
    float RemainingDistance() const;
    // Corners from the current position to the end of the current path.
    int32_t GetPathCorners(std::span<Vector3> out) const;
    bool GetPath(NavMeshPath& path) const;
    bool CalculatePath(const Vector3& target, NavMeshPath& path) const;
    // Walks the current path up to maxDistance; true when it meets an area outside
    // areaMask first (hit there), false otherwise (hit at the distance or the end).
    bool SamplePathPosition(int32_t areaMask, float maxDistance, NavMeshHit& hit) const;
    bool Raycast(const Vector3& target, NavMeshHit& hit) const;
    bool FindClosestEdge(NavMeshHit& hit) const;

private:
    friend class NavigationModule;
    struct Settings {
        float speed = 3.5f;
        float acceleration = 8.0f;
        float angularSpeed = 120.0f;
        float stoppingDistance = 0.0f;
        float radius = 0.5f;
        float height = 2.0f;
        float baseOffset = 0.0f;
        ObstacleAvoidanceType avoidance = ObstacleAvoidanceType::HighQualityObstacleAvoidance;
        int32_t avoidancePriority = 50;
        int32_t areaMask = NavMesh::AllAreas;
        bool autoBraking = true;
        bool isStopped = false;
        bool updatePosition = true;
        bool updateRotation = true;
    };
    // Crowd membership; never copied.
    struct Runtime {
        int32_t listIndex = -1;   // in the module's agent list, -1 out of play
        int32_t crowdIndex = -1;  // -1: not placed on the mesh
        Vector3 observed;         // Transform position when last seen
        Vector3 destination;
        bool hasDestination = false;
        bool paramsDirty = false;
        bool braking = false;     // within the stopping distance
        bool warned = false;
    };
    void MarkDirty() { runtime_.paramsDirty = true; }

    Settings settings_;
    Runtime runtime_;
};

}  // namespace engine
