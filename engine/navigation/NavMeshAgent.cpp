/*
 * Lets an agent act through the shared NavigationModule: path, velocity and position calls pass
 * the agent along, and queries fall back to a neutral value when there is no module. Setters write
 * to settings_, and those that call MarkDirty also flag the change in runtime_. The indices in
 * runtime_ tell whether the agent is listed and placed on the mesh, and some calls do nothing
 * until it is. Pure mesh queries such as Raycast go straight to NavMesh, starting from
 * NextPosition().
 */
#include "engine/navigation/NavMeshAgent.h"

#include "engine/navigation/NavigationModule.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"

namespace engine {

const char* ObstacleAvoidanceTypeName(ObstacleAvoidanceType type) {
    switch (type) {
        case ObstacleAvoidanceType::NoObstacleAvoidance: return "NoObstacleAvoidance";
        case ObstacleAvoidanceType::LowQualityObstacleAvoidance: return "LowQualityObstacleAvoidance";
        case ObstacleAvoidanceType::MedQualityObstacleAvoidance: return "MedQualityObstacleAvoidance";
        case ObstacleAvoidanceType::GoodQualityObstacleAvoidance: return "GoodQualityObstacleAvoidance";
        case ObstacleAvoidanceType::HighQualityObstacleAvoidance: return "HighQualityObstacleAvoidance";
    }
    // Reached when the value matches no enumerator, for example one cast from the integer 7; the
    // caller gets an empty string, not null.
    return "";
}

namespace {
// The argument is ignored because all agents share one instance. The result can be null, so each
// caller tests it.
NavigationModule* ModuleFor(const NavMeshAgent&) { return NavigationModule::Instance(); }
}  // namespace

// A listed agent must leave the module before its memory goes away. A copy that never entered play
// still has listIndex -1 and skips this, as does an agent that outlives the module.
NavMeshAgent::~NavMeshAgent() {
    if (runtime_.listIndex >= 0)
        if (NavigationModule* m = ModuleFor(*this)) m->Unregister(*this);
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    NavigationModule* m = ModuleFor(*this);
    if (!m || runtime_.listIndex < 0) {
        Log::Errorf("NavMeshAgent: SetDestination on {} needs an active agent placed on a NavMesh", ToString());
        return false;
    }
    return m->SetDestination(*this, target);
}

Vector3 NavMeshAgent::Destination() const { return runtime_.hasDestination ? runtime_.destination : NextPosition(); }

void NavMeshAgent::ResetPath() {
    if (NavigationModule* m = ModuleFor(*this)) m->ResetPath(*this);
    // Cleared even without a module, so Destination() falls back to the agent's own position.
    runtime_.hasDestination = false;
}

bool NavMeshAgent::Warp(const Vector3& position) {
    NavigationModule* m = ModuleFor(*this);
    if (!m) {
        Log::Warningf("NavMeshAgent: Warp of {} without a navigation module", ToString());
        return false;
    }
    return m->Warp(*this, position);
}

void NavMeshAgent::Move(const Vector3& offset) {
    NavigationModule* m = ModuleFor(*this);
    // Needs a place in the crowd, not just a listing: with crowdIndex -1 the offset is dropped
    // silently.
    if (!m || runtime_.crowdIndex < 0) return;
    m->SetNextPosition(*this, NextPosition() + offset);
    if (settings_.updatePosition) {
        Transform* t = GetTransform();
        // NextPosition() is read again because the module may have put the agent somewhere other
        // than the requested point. With baseOffset 1 and a surface height of 2, the Transform
        // goes to height 3.
        t->SetPosition(NextPosition() + Vector3::Up() * settings_.baseOffset);
        // Records the Transform's own reading after the write, so this move is not later taken for
        // one made by something else.
        runtime_.observed = t->Position();
    }
}

void NavMeshAgent::SetIsStopped(bool stopped) {
    // Setting the same state again leaves the dirty flag alone.
    if (settings_.isStopped == stopped) return;
    settings_.isStopped = stopped;
    MarkDirty();
}

void NavMeshAgent::SetSpeed(float v) {
    settings_.speed = v < 0 ? 0 : v;
    MarkDirty();
}

void NavMeshAgent::SetAcceleration(float v) {
    settings_.acceleration = v < 0 ? 0 : v;
    MarkDirty();
}

void NavMeshAgent::SetRadius(float v) {
    // The floor of 0.01 keeps the agent from having a zero or negative size; SetRadius(-1) stores
    // 0.01.
    settings_.radius = v < 0.01f ? 0.01f : v;
    MarkDirty();
}

void NavMeshAgent::SetHeight(float v) {
    settings_.height = v < 0.01f ? 0.01f : v;
    MarkDirty();
}

void NavMeshAgent::SetObstacleAvoidance(ObstacleAvoidanceType t) {
    settings_.avoidance = t;
    MarkDirty();
}

void NavMeshAgent::SetAreaMask(int32_t mask) {
    settings_.areaMask = mask;
    MarkDirty();
}

void NavMeshAgent::SetUpdatePosition(bool v) { settings_.updatePosition = v; }

Vector3 NavMeshAgent::Velocity() const {
    const NavigationModule* m = ModuleFor(*this);
    return m ? m->Velocity(*this) : Vector3::Zero();
}

void NavMeshAgent::SetVelocity(const Vector3& v) {
    if (NavigationModule* m = ModuleFor(*this)) m->SetVelocity(*this, v);
}

Vector3 NavMeshAgent::DesiredVelocity() const {
    const NavigationModule* m = ModuleFor(*this);
    return m ? m->DesiredVelocity(*this) : Vector3::Zero();
}

Vector3 NavMeshAgent::SteeringTarget() const {
    const NavigationModule* m = ModuleFor(*this);
    return m ? m->SteeringTarget(*this) : NextPosition();
}

Vector3 NavMeshAgent::NextPosition() const {
    if (const NavigationModule* m = ModuleFor(*this)) return m->NextPosition(*this);
    const Transform* t = GetTransform();
    // Undoes the offset that Move adds: a Transform at height 3 with baseOffset 1 gives 2. Without
    // a Transform the result is the zero vector.
    return t ? t->Position() - Vector3::Up() * settings_.baseOffset : Vector3::Zero();
}

void NavMeshAgent::SetNextPosition(const Vector3& p) {
    if (NavigationModule* m = ModuleFor(*this)) m->SetNextPosition(*this, p);
}

bool NavMeshAgent::IsOnNavMesh() const {
    const NavigationModule* m = ModuleFor(*this);
    return m && m->IsOnNavMesh(*this);
}

bool NavMeshAgent::HasPath() const {
    const NavigationModule* m = ModuleFor(*this);
    return m && m->HasPath(*this);
}

bool NavMeshAgent::PathPending() const {
    const NavigationModule* m = ModuleFor(*this);
    return m && m->PathPending(*this);
}

NavMeshPathStatus NavMeshAgent::PathStatus() const {
    const NavigationModule* m = ModuleFor(*this);
    return m ? m->PathStatus(*this) : NavMeshPathStatus::PathInvalid;
}

float NavMeshAgent::RemainingDistance() const {
    const NavigationModule* m = ModuleFor(*this);
    return m ? m->RemainingDistance(*this) : 0.0f;
}

int32_t NavMeshAgent::GetPathCorners(std::span<Vector3> out) const {
    const NavigationModule* m = ModuleFor(*this);
    return m ? m->GetPathCorners(*this, out) : 0;
}

bool NavMeshAgent::GetPath(NavMeshPath& path) const {
    const NavigationModule* m = ModuleFor(*this);
    if (!m) {
        // Clears the corners so that a reused path object does not keep an earlier result after a
        // failure.
        path.ClearCorners();
        return false;
    }
    return m->GetPath(*this, path);
}

bool NavMeshAgent::CalculatePath(const Vector3& target, NavMeshPath& path) const {
    // Plans from the agent's position with its own area mask and leaves its current path and
    // destination as they are.
    return NavMesh::CalculatePath(NextPosition(), target, settings_.areaMask, path);
}

bool NavMeshAgent::SamplePathPosition(int32_t areaMask, float maxDistance, NavMeshHit& hit) const {
    const NavigationModule* m = ModuleFor(*this);
    if (!m) {
        hit = NavMeshHit{};
        return false;
    }
    return m->SamplePathPosition(*this, areaMask, maxDistance, hit);
}

bool NavMeshAgent::Raycast(const Vector3& target, NavMeshHit& hit) const {
    return NavMesh::Raycast(NextPosition(), target, hit, settings_.areaMask);
}

bool NavMeshAgent::FindClosestEdge(NavMeshHit& hit) const {
    return NavMesh::FindClosestEdge(NextPosition(), hit, settings_.areaMask);
}

}  // namespace engine
