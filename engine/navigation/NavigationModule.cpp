/*
 * Moves agents over the loaded navigation mesh with a Detour crowd and cuts holes in it for
 * carving obstacles. Activated components join the agent or obstacle list; in the LateAnimators
 * phase Tick brings filters, holes and mesh tiles up to date, then feeds transform changes into
 * the crowd, steps it and writes the results back to the transforms. An agent is tied to the crowd
 * by crowdIndex, where -1 means it is off the mesh. The crowd points into the mesh, so it is
 * destroyed before the mesh is let go, and a rebuilt crowd makes the old indices void.
 */
#include "engine/navigation/NavigationModule.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourObstacleAvoidance.h>

#include "engine/math/Quaternion.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/object/ComponentType.h"
#include "engine/object/FrameTiming.h"
#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"

namespace engine {

// Set by the constructor and cleared by the destructor, so code that may run after the module is
// gone, such as an obstacle's destructor, has to test it for null.
NavigationModule* NavigationModule::instance_ = nullptr;

namespace {
// The crowd's largest agent radius sets its proximity grid cell and its own placement
// search box; it follows the biggest agent in play, checked once per step.
constexpr float kMinCrowdRadius = 0.1f;
// How hard agents with avoidance push apart when they come within their query range.
constexpr float kSeparationWeight = 2.0f;
// Detour gives each crowd a fixed set of filters. Distinct area masks use them up, not agents, and
// a slot stays taken until the crowd is rebuilt.
constexpr int kMaxFilters = DT_CROWD_MAX_QUERY_FILTER_TYPE;

Vector3 V(const float* f) { return {f[0], f[1], f[2]}; }
void F(const Vector3& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// Nearest polygon to p within the half-extents box; 0 when there is none.
dtPolyRef NearestPoly(const dtNavMeshQuery* q, const Vector3& p, const Vector3& extents, const dtQueryFilter* filter,
                      float* nearest) {
    float c[3], ext[3];
    F(p, c);
    F(extents, ext);
    dtPolyRef ref = 0;
    // Detour leaves nearest untouched when it finds no polygon, so callers must test the returned
    // ref before they read the point.
    q->findNearestPoly(c, ext, filter, &ref, nearest);
    return ref;
}

// Covers the states between asking for a target and having a path to it. A failed target is not
// pending.
bool Pending(const dtCrowdAgent* ag) {
    return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// How far from the mesh a destination may be and still be reached.
Vector3 DestinationExtents() { return NavMesh::QueryExtents() * 3.0f; }


// Heading in degrees about the vertical axis: a forward vector along +z gives 0 and one along +x
// gives atan2(1, 0), which is 90.
float YawOf(const Quaternion& q) {
    const Vector3 f = q * Vector3::Forward();
    return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}

// Smallest angle between two headings, whichever way round. For 359 and 2 the raw difference is
// 357, which is over 180, so the result is 3.
float YawDelta(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}
}  // namespace

NavigationModule::NavigationModule(int32_t maxAgents) : maxAgents_(std::max(1, maxAgents)) {
    instance_ = this;
    agents_.reserve(size_t(maxAgents_));
    obstacles_.reserve(256);
    pendingRemovals_.reserve(64);
    // Picks up mesh data that was loaded before the module existed.
    if (NavMesh::GetNavMeshData()) OnNavMeshDataChanged();
}

NavigationModule::~NavigationModule() {
    // Resetting the runtime sets listIndex to -1, so components that outlive the module no longer
    // count as listed and their later removal does nothing.
    for (NavMeshAgent* a : agents_) a->runtime_ = NavMeshAgent::Runtime{};
    for (NavMeshObstacle* o : obstacles_) o->runtime_ = NavMeshObstacle::Runtime{};
    agents_.clear();
    obstacles_.clear();
    // The crowd holds a pointer to the mesh, so it goes first.
    DestroyCrowd();
    mesh_.reset();
    instance_ = nullptr;
    // Navigation state lives as long as the engine that runs it.
    NavMesh::RemoveAllNavMeshData();
    NavMesh::ResetAreas();
}

void NavigationModule::OnPhase(FramePhase phase) {
    if (phase != FramePhase::LateAnimators) return;
    FrameTiming::StageScope timing(FrameStage::Navigation);
    Tick(Time::DeltaTime());
}

void NavigationModule::OnComponentActivated(Component& c) {
    // The type index is what makes the static_cast valid; other component types are ignored.
    if (c.TypeIndex() == ComponentType<NavMeshAgent>().index) Register(static_cast<NavMeshAgent&>(c));
    else if (c.TypeIndex() == ComponentType<NavMeshObstacle>().index) Register(static_cast<NavMeshObstacle&>(c));
}

void NavigationModule::OnComponentDeactivated(Component& c) {
    if (c.TypeIndex() == ComponentType<NavMeshAgent>().index) Unregister(static_cast<NavMeshAgent&>(c));
    else if (c.TypeIndex() == ComponentType<NavMeshObstacle>().index) Unregister(static_cast<NavMeshObstacle&>(c));
}

// A component that was already deactivated has listIndex -1, so this second removal returns at
// once.
void NavigationModule::OnComponentDestroyed(Component& c) { OnComponentDeactivated(c); }

int32_t NavigationModule::AgentsOnMesh() const {
    int32_t n = 0;
    for (const NavMeshAgent* a : agents_)
        if (a->runtime_.crowdIndex >= 0) ++n;
    return n;
}

void NavigationModule::SetMaxAgents(int32_t maxAgents) {
    maxAgents = std::max(1, maxAgents);
    if (maxAgents == maxAgents_) return;
    maxAgents_ = maxAgents;
    agents_.reserve(size_t(maxAgents_));
    if (!mesh_) return;
    // Indices into the old crowd mean nothing in the new one. Unlike ResizeCrowd, this path places
    // the agents afresh, so they lose their destinations.
    for (NavMeshAgent* a : agents_) a->runtime_.crowdIndex = -1;
    DestroyCrowd();
    CreateCrowd(LargestAgentRadius());
    for (NavMeshAgent* a : agents_) Place(*a, true);
}

// ---------------------------------------------------------------- mesh and crowd

void NavigationModule::OnNavMeshDataChanged() {
    std::shared_ptr<NavMeshData> next = NavMesh::GetNavMeshData();
    // The same data again keeps the crowd, the destinations and the holes as they are.
    if (next == mesh_) return;
    for (NavMeshAgent* a : agents_) {
        a->runtime_.crowdIndex = -1;
        a->runtime_.hasDestination = false;
    }
    for (NavMeshObstacle* o : obstacles_) {
        // The data is shared and may outlive this module's hold on it, so the holes are asked out
        // of the old mesh. With ref at 0, the next Tick cuts them in the new mesh for obstacles
        // that still qualify.
        if (mesh_ && o->runtime_.ref) mesh_->RemoveObstacle(o->runtime_.ref);
        o->runtime_.ref = 0;
    }
    // These refs belong to the old mesh and could name other holes in the new one.
    pendingRemovals_.clear();
    DestroyCrowd();
    mesh_ = std::move(next);
    if (!mesh_) return;
    CreateCrowd(LargestAgentRadius());
    for (NavMeshAgent* a : agents_) Place(*a, true);
}

float NavigationModule::LargestAgentRadius() const {
    float r = kMinCrowdRadius;
    for (const NavMeshAgent* a : agents_) r = std::max(r, a->settings_.radius);
    return r;
}

// Rebuilds the crowd for a new largest radius, because Detour takes that radius only at init.
// Position, velocity and target are copied out before the old crowd is freed, then given to the
// new agents. An agent that was off the mesh is left alone.
void NavigationModule::ResizeCrowd(float radius) {
    if (!crowd_) return;
    // Agents on the mesh move over to the new crowd where they stand, keeping their targets.
    struct Kept {
        NavMeshAgent* agent;
        float pos[3], vel[3], targetPos[3];
        dtPolyRef targetRef;
        unsigned char targetState;
    };
    std::vector<Kept> kept;
    for (NavMeshAgent* a : agents_) {
        if (a->runtime_.crowdIndex < 0) continue;
        const dtCrowdAgent* ag = crowd_->getAgent(a->runtime_.crowdIndex);
        Kept k{a, {}, {}, {}, ag->targetRef, ag->targetState};
        dtVcopy(k.pos, ag->npos);
        dtVcopy(k.vel, ag->vel);
        dtVcopy(k.targetPos, ag->targetPos);
        kept.push_back(k);
        // Cleared up front, so an agent that cannot be added again is left off the mesh rather
        // than with an index from the freed crowd.
        a->runtime_.crowdIndex = -1;
    }
    DestroyCrowd();
    CreateCrowd(radius);
    if (!crowd_) return;
    for (const Kept& k : kept) {
        const dtCrowdAgentParams params = MakeParams(*k.agent);
        const int idx = crowd_->addAgent(k.pos, &params);
        if (idx < 0) continue;
        k.agent->runtime_.crowdIndex = idx;
        k.agent->runtime_.paramsDirty = false;
        // addAgent starts an agent at rest; putting the velocity back avoids a visible stop when
        // another agent's radius changes.
        dtVcopy(crowd_->getEditableAgent(idx)->vel, k.vel);
        // For a velocity request Detour keeps the requested velocity in targetPos, so the one
        // saved field serves both kinds of target.
        if (k.targetState == DT_CROWDAGENT_TARGET_VELOCITY)
            crowd_->requestMoveVelocity(idx, k.targetPos);
        else if (k.targetState != DT_CROWDAGENT_TARGET_NONE && k.targetState != DT_CROWDAGENT_TARGET_FAILED && k.targetRef)
            crowd_->requestMoveTarget(idx, k.targetRef, k.targetPos);
    }
}

// Needs mesh_ to be set and any earlier crowd to be destroyed. On failure crowd_ ends up null,
// which the other methods test for.
void NavigationModule::CreateCrowd(float radius) {
    crowdRadius_ = std::max(kMinCrowdRadius, radius);
    crowd_ = dtAllocCrowd();
    if (!crowd_ || !crowd_->init(maxAgents_, crowdRadius_, mesh_->DetourNavMesh())) {
        Log::Error("Navigation: could not create the crowd");
        DestroyCrowd();
        return;
    }
    dtObstacleAvoidanceParams p;
    // Starts from Detour's own defaults, so only the bias and the sampling pattern differ from
    // them.
    std::memcpy(&p, crowd_->getObstacleAvoidanceParams(0), sizeof(p));
    p.velBias = 0.5f;
    const unsigned char quality[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};  // divs, rings, depth
    for (int i = 0; i < 4; ++i) {
        p.adaptiveDivs = quality[i][0];
        p.adaptiveRings = quality[i][1];
        p.adaptiveDepth = quality[i][2];
        crowd_->setObstacleAvoidanceParams(i, &p);
    }
    // The new crowd's filters are blank, so masks recorded for the old one must be forgotten
    // before FilterFor hands out slots.
    filterCount_ = 0;
    filterWarned_ = false;
    // Claims slot 0 for all areas. FilterFor returns 0 when it runs out of slots, so this has to
    // be the first mask registered.
    FilterFor(NavMesh::AllAreas);
    costsVersion_ = NavMesh::CostsVersion();
}

void NavigationModule::DestroyCrowd() {
    if (crowd_) dtFreeCrowd(crowd_);
    crowd_ = nullptr;
}

void NavigationModule::RefreshFilters() {
    costsVersion_ = NavMesh::CostsVersion();
    if (!crowd_) return;
    // Refilled in place, so the slot numbers held in the agents' parameters stay valid and new
    // area costs reach them without ApplyParams.
    for (int32_t i = 0; i < filterCount_; ++i) NavMesh::FillFilter(*crowd_->getEditableFilter(i), filterMasks_[i]);
}

// Finds or claims the filter slot for an area mask. Agents with equal masks share a slot: if
// AllAreas holds 0 and a second mask takes 1, another agent with that second mask gets 1 again.
uint8_t NavigationModule::FilterFor(int32_t areaMask) {
    for (int32_t i = 0; i < filterCount_; ++i)
        if (filterMasks_[i] == areaMask) return uint8_t(i);
    if (!crowd_) return 0;
    if (filterCount_ >= kMaxFilters) {
        if (!filterWarned_)
            Log::Warningf("Navigation: more than {} different agent area masks; mask {:#x} uses all areas", kMaxFilters,
                          uint32_t(areaMask));
        filterWarned_ = true;
        return 0;
    }
    filterMasks_[filterCount_] = areaMask;
    NavMesh::FillFilter(*crowd_->getEditableFilter(filterCount_), areaMask);
    return uint8_t(filterCount_++);
}

// ---------------------------------------------------------------- agents in play

void NavigationModule::Register(NavMeshAgent& a) {
    // Already listed; a second entry would be updated twice per step and break removal by index.
    if (a.runtime_.listIndex >= 0) return;
    a.runtime_ = NavMeshAgent::Runtime{};
    a.runtime_.listIndex = int32_t(agents_.size());
    agents_.push_back(&a);
    a.runtime_.observed = a.GetTransform()->Position();
    Place(a, true);
}

void NavigationModule::Unregister(NavMeshAgent& a) {
    const int32_t i = a.runtime_.listIndex;
    if (i < 0) return;
    // Must run before the runtime is reset, which would lose the crowd index and leave the slot
    // occupied.
    LeaveCrowd(a);
    // Fills the gap with the last entry, so removal takes constant time but does not keep order.
    // Removing A from A, B, C gives C, B, and C's listIndex becomes 0.
    NavMeshAgent* last = agents_.back();
    agents_[size_t(i)] = last;
    last->runtime_.listIndex = i;
    agents_.pop_back();
    // Comes last: when the removed agent is itself the last entry, the swap has just written i
    // back into its listIndex.
    a.runtime_ = NavMeshAgent::Runtime{};
}

// Puts an agent on the nearest polygon its area mask allows and gives it a crowd slot. On success
// any former destination is dropped. With warn set, a missing mesh is logged only until the warned
// flag is set, so an agent that keeps failing does not flood the log.
bool NavigationModule::Place(NavMeshAgent& a, bool warn) {
    if (!crowd_) return false;
    Transform* t = a.GetTransform();
    // The transform sits baseOffset above the mesh point. With a transform at y 1.5 and an offset
    // of 0.5, the search is around y 1.0.
    const Vector3 p = t->Position() - Vector3::Up() * a.settings_.baseOffset;
    const uint8_t filter = FilterFor(a.settings_.areaMask);
    float nearest[3];
    const dtPolyRef ref = NearestPoly(mesh_->Query(), p, NavMesh::QueryExtents(), crowd_->getFilter(filter), nearest);
    if (!ref) {
        if (warn && !a.runtime_.warned)
            Log::Warningf("NavMeshAgent: {} is not close enough to the NavMesh to be placed", a.ToString());
        a.runtime_.warned = true;
        return false;
    }
    // Cleared before MakeParams, which would turn a leftover brake into a maximum speed of 0.
    a.runtime_.braking = false;
    a.runtime_.crowdIndex = -1;
    const dtCrowdAgentParams params = MakeParams(a);
    const int idx = crowd_->addAgent(nearest, &params);
    if (idx < 0) {
        Log::Warningf("NavMeshAgent: the crowd is full ({} agents); {} stays off the mesh", maxAgents_, a.ToString());
        return false;
    }
    a.runtime_.crowdIndex = idx;
    a.runtime_.hasDestination = false;
    a.runtime_.warned = false;
    a.runtime_.observed = t->Position();
    a.runtime_.paramsDirty = false;
    return true;
}

void NavigationModule::LeaveCrowd(NavMeshAgent& a) {
    if (crowd_ && a.runtime_.crowdIndex >= 0) crowd_->removeAgent(a.runtime_.crowdIndex);
    a.runtime_.crowdIndex = -1;
    a.runtime_.hasDestination = false;
}

// Translates agent settings into Detour's parameters, clamping values that must not be negative or
// zero. It may claim a filter slot for the area mask, so it is not a pure conversion.
dtCrowdAgentParams NavigationModule::MakeParams(NavMeshAgent& a) {
    const NavMeshAgent::Settings& s = a.settings_;
    dtCrowdAgentParams p{};
    p.radius = std::max(0.01f, s.radius);
    p.height = std::max(0.01f, s.height);
    p.maxAcceleration = std::max(0.0f, s.acceleration);
    // Stopping and braking both work through a speed limit of 0, so the agent keeps its target and
    // path and can go on once the limit returns.
    p.maxSpeed = (s.isStopped || a.runtime_.braking) ? 0.0f : std::max(0.0f, s.speed);
    // Ranges grow with the agent: a radius of 0.5 looks for neighbours within 6 units and for path
    // shortcuts within 15.
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    const int32_t quality = int32_t(s.avoidance);
    if (quality > 0) {
        // An agent that avoids others also keeps its distance; one without avoidance ignores them.
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.separationWeight = kSeparationWeight;
        // Quality 1 to 4 maps to the parameter sets 0 to 3 filled in by CreateCrowd; quality 4
        // gives type 3, the set with 7 divisions and 3 rings. Higher values are held at 3.
        p.obstacleAvoidanceType = uint8_t(std::min(quality, 4) - 1);
    }
    p.queryFilterType = FilterFor(s.areaMask);
    p.userData = &a;
    return p;
}

// The agent must have a crowd slot and the crowd must exist; neither is tested here.
void NavigationModule::ApplyParams(NavMeshAgent& a) {
    const dtCrowdAgentParams p = MakeParams(a);
    crowd_->updateAgentParameters(a.runtime_.crowdIndex, &p);
    a.runtime_.paramsDirty = false;
}

// Moves a crowd agent to a point given from outside. It first slides the corridor along the
// surface, which keeps the current path, and accepts the result if it lands near enough. Otherwise
// it searches for the nearest polygon and starts a new corridor there. The agent must have a crowd
// slot.
void NavigationModule::FollowTo(NavMeshAgent& a, const Vector3& target) {
    dtCrowdAgent* ag = crowd_->getEditableAgent(a.runtime_.crowdIndex);
    const dtQueryFilter* filter = crowd_->getFilter(ag->params.queryFilterType);
    dtNavMeshQuery* q = mesh_->Query();
    float want[3];
    F(target, want);
    const bool moved = ag->corridor.getPathCount() > 0 && ag->corridor.movePosition(want, q, filter);
    const float* got = ag->corridor.getPos();
    const float dx = got[0] - want[0], dy = got[1] - want[1], dz = got[2] - want[2];
    // With a radius of 0.5 the slide may end up to 1 unit off horizontally. Height has its own,
    // looser limit, since the surface can lie above or below the requested point.
    const float tolerance = 0.5f + a.settings_.radius;
    if (moved && dx * dx + dz * dz <= tolerance * tolerance && std::fabs(dy) <= std::max(1.0f, a.settings_.height)) {
        dtVcopy(ag->npos, got);
    } else {
        // Too far to slide along the surface (a teleport, a wall in between): re-seat
        // at the new place and plan again to the same destination.
        float nearest[3];
        const dtPolyRef ref = NearestPoly(q, target, NavMesh::QueryExtents(), filter, nearest);
        if (ref) {
            // The reset corridor holds just the new polygon, so the old path is gone and the
            // target has to be requested again below.
            ag->corridor.reset(ref, nearest);
            dtVcopy(ag->npos, nearest);
            ag->state = DT_CROWDAGENT_STATE_WALKING;
            if (a.runtime_.hasDestination && ag->targetState != DT_CROWDAGENT_TARGET_NONE &&
                ag->targetState != DT_CROWDAGENT_TARGET_VELOCITY) {
                const dtPolyRef targetRef = ag->targetRef;
                float targetPos[3];
                dtVcopy(targetPos, ag->targetPos);
                crowd_->requestMoveTarget(a.runtime_.crowdIndex, targetRef, targetPos);
            }
        } else if (moved) {
            // No polygon near the requested point: settle for where the slide along the surface
            // ended.
            dtVcopy(ag->npos, got);
        }
    }
    // The cached walls belong to the old position; resetting them makes the crowd collect them
    // again before it steers.
    ag->boundary.reset();
}

// Brings outside changes into the crowd before it steps: a moved transform, braking near the
// destination, and changed settings.
void NavigationModule::PreUpdate(NavMeshAgent& a) {
    NavMeshAgent::Runtime& rt = a.runtime_;
    const Vector3 tp = a.GetTransform()->Position();
    if (rt.crowdIndex < 0) {
        // An agent off the mesh is tried again only when its transform moves, which avoids a
        // polygon search every frame. The attempt is silent.
        if (!(tp == rt.observed)) {
            rt.observed = tp;
            Place(a, false);
        }
        return;
    }
    if (!(tp == rt.observed)) {
        // A NaN or infinite position never reaches Detour. The warned flag keeps a value that
        // stays bad from being logged each frame.
        if (IsFinite(tp)) {
            FollowTo(a, tp - Vector3::Up() * a.settings_.baseOffset);
        } else if (!rt.warned) {
            Log::Errorf("NavMeshAgent: {} was moved to {}; the agent stays where it was", a.ToString(), tp.ToString());
            rt.warned = true;
        }
        rt.observed = tp;
    }
    bool braking = false;
    if (a.settings_.stoppingDistance > 0) {
        const dtCrowdAgent* ag = crowd_->getAgent(rt.crowdIndex);
        // The crowd looks only a few corners ahead, so the distance left is known only when the
        // last of them is the end of the path.
        if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners > 0 &&
            (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
            // Measured along the corners, not in a straight line. With 1 unit to the first corner
            // and 2 more to the end, d is 3, so a stopping distance of 4 brakes and one of 2.5
            // does not.
            float d = dtVdist(ag->npos, ag->cornerVerts);
            for (int i = 1; i < ag->ncorners; ++i) d += dtVdist(&ag->cornerVerts[(i - 1) * 3], &ag->cornerVerts[i * 3]);
            braking = d <= a.settings_.stoppingDistance;
        }
    }
    if (braking != rt.braking) {
        rt.braking = braking;
        rt.paramsDirty = true;
    }
    if (rt.paramsDirty) ApplyParams(a);
}

// Writes the crowd's result to the transform. Position and rotation are switched separately, so
// either can be left to other code.
void NavigationModule::PostUpdate(NavMeshAgent& a, float dt) {
    NavMeshAgent::Runtime& rt = a.runtime_;
    if (rt.crowdIndex < 0) return;
    const dtCrowdAgent* ag = crowd_->getAgent(rt.crowdIndex);
    Transform* t = a.GetTransform();
    if (a.settings_.updatePosition) {
        const Vector3 p = V(ag->npos) + Vector3::Up() * a.settings_.baseOffset;
        if (!(p == t->Position())) t->SetPosition(p);
    }
    if (a.settings_.updateRotation) {
        const Vector3 v(ag->vel[0], 0.0f, ag->vel[2]);
        // Below a speed of 0.01 the direction is mostly noise, so the agent keeps its facing.
        // Height is left out, so slopes do not tilt it.
        if (v.SqrMagnitude() > 1e-4f) {
            const Quaternion target = Quaternion::LookRotation(v);
            const Quaternion now = t->Rotation();
            // The turn is limited per step: an angularSpeed of 120 with dt 0.02 allows 2.4.
            const Quaternion next = Quaternion::RotateTowards(now, target, a.settings_.angularSpeed * dt);
            if (Quaternion::Angle(now, next) > 1e-3f) t->SetRotation(next);
        }
    }
    // Read back after the module's own write, so the next PreUpdate treats only changes made
    // elsewhere as moves.
    rt.observed = t->Position();
}

// The order matters. Refused removals are retried and obstacles handled before the mesh updates,
// so their requests can be worked on in the same step. The crowd is resized before agents are fed
// in, since resizing replaces their indices, and transforms are written only after the crowd has
// stepped.
void NavigationModule::Tick(float dt) {
    if (!mesh_ || !crowd_) return;
    if (costsVersion_ != NavMesh::CostsVersion()) RefreshFilters();
    for (size_t i = 0; i < pendingRemovals_.size();) {
        if (mesh_->RemoveObstacle(pendingRemovals_[i])) {
            // The last entry takes this place and i stays put, so the moved entry is tried in this
            // pass too.
            pendingRemovals_[i] = pendingRemovals_.back();
            pendingRemovals_.pop_back();
        } else {
            ++i;
        }
    }
    for (NavMeshObstacle* o : obstacles_) UpdateObstacle(*o, dt);
    if (!mesh_->UpToDate()) mesh_->Update(tileRebuilds_);
    // The radius has the same lower limit as crowdRadius_, so the two compare equal once resized
    // and the crowd is not rebuilt every step.
    if (const float r = LargestAgentRadius(); r != crowdRadius_) ResizeCrowd(r);
    // ResizeCrowd leaves no crowd when creating the new one fails.
    if (!crowd_) return;
    for (NavMeshAgent* a : agents_) PreUpdate(*a);
    crowd_->update(std::max(0.0f, dt), nullptr);
    for (NavMeshAgent* a : agents_) PostUpdate(*a, dt);
}

// ---------------------------------------------------------------- agent entry points

bool NavigationModule::SetDestination(NavMeshAgent& a, const Vector3& target) {
    if (a.runtime_.crowdIndex < 0 || !crowd_) {
        Log::Errorf("NavMeshAgent: SetDestination on {} needs an active agent placed on a NavMesh", a.ToString());
        return false;
    }
    if (!IsFinite(target)) {
        Log::Errorf("NavMeshAgent: SetDestination on {} to {}", a.ToString(), target.ToString());
        return false;
    }
    if (a.runtime_.paramsDirty) ApplyParams(a);  // the area mask may have just changed
    const dtCrowdAgent* ag = crowd_->getAgent(a.runtime_.crowdIndex);
    float nearest[3];
    // The target is snapped to the mesh with the agent's own filter, so an area it may not enter
    // is not chosen. If nothing is found, the earlier destination stands.
    const dtPolyRef ref = NearestPoly(mesh_->Query(), target, DestinationExtents(),
                                      crowd_->getFilter(ag->params.queryFilterType), nearest);
    if (!ref || !crowd_->requestMoveTarget(a.runtime_.crowdIndex, ref, nearest)) return false;
    a.runtime_.destination = V(nearest);
    a.runtime_.hasDestination = true;
    // Lifts the speed limit of 0 left from stopping at the last destination, without waiting for
    // the next PreUpdate.
    if (a.runtime_.braking) {
        a.runtime_.braking = false;
        ApplyParams(a);
    }
    return true;
}

void NavigationModule::ResetPath(NavMeshAgent& a) {
    if (a.runtime_.crowdIndex >= 0 && crowd_) crowd_->resetMoveTarget(a.runtime_.crowdIndex);
    a.runtime_.hasDestination = false;
}

// Moves an agent to a new place without a path between, dropping its destination. It also works
// for a listed agent that was off the mesh.
bool NavigationModule::Warp(NavMeshAgent& a, const Vector3& position) {
    if (a.runtime_.listIndex < 0) {
        Log::Warningf("NavMeshAgent: Warp on {}, which is not in play", a.ToString());
        return false;
    }
    if (!crowd_) return false;
    dtQueryFilter filter;
    // A local filter, so the search claims no crowd filter slot and still respects a mask that was
    // only just changed.
    NavMesh::FillFilter(filter, a.settings_.areaMask);
    float nearest[3];
    const dtPolyRef ref = NearestPoly(mesh_->Query(), position, NavMesh::QueryExtents(), &filter, nearest);
    if (!ref) {
        Log::Warningf("NavMeshAgent: Warp of {} to {} failed: not close enough to the NavMesh", a.ToString(),
                      position.ToString());
        return false;
    }
    // Runs only after a polygon is found, so a missing mesh leaves the agent where it was. Leaving
    // first also frees its own slot for the add below when the crowd is full.
    LeaveCrowd(a);
    a.runtime_.braking = false;
    const dtCrowdAgentParams params = MakeParams(a);
    const int idx = crowd_->addAgent(nearest, &params);
    if (idx < 0) {
        Log::Warningf("NavMeshAgent: the crowd is full ({} agents)", maxAgents_);
        return false;
    }
    a.runtime_.crowdIndex = idx;
    a.runtime_.paramsDirty = false;
    Transform* t = a.GetTransform();
    if (a.settings_.updatePosition) t->SetPosition(V(nearest) + Vector3::Up() * a.settings_.baseOffset);
    // Keeps the next PreUpdate from taking the warp for an outside move, also when updatePosition
    // is off and the transform stayed behind.
    a.runtime_.observed = t->Position();
    return true;
}

// p is a point at mesh level, without baseOffset, in the same terms as NextPosition returns.
void NavigationModule::SetNextPosition(NavMeshAgent& a, const Vector3& p) {
    if (a.runtime_.crowdIndex < 0 || !crowd_) return;
    FollowTo(a, p);
}

void NavigationModule::SetVelocity(NavMeshAgent& a, const Vector3& v) {
    if (a.runtime_.crowdIndex < 0 || !crowd_) return;
    dtCrowdAgent* ag = crowd_->getEditableAgent(a.runtime_.crowdIndex);
    // Replaces the current velocity only; the next crowd step steers from it towards the wanted
    // velocity, limited by maxAcceleration.
    F(v, ag->vel);
}

Vector3 NavigationModule::NextPosition(const NavMeshAgent& a) const {
    if (a.runtime_.crowdIndex < 0 || !crowd_)
        return a.GetTransform()->Position() - Vector3::Up() * a.settings_.baseOffset;
    return V(crowd_->getAgent(a.runtime_.crowdIndex)->npos);
}

Vector3 NavigationModule::Velocity(const NavMeshAgent& a) const {
    if (a.runtime_.crowdIndex < 0 || !crowd_) return Vector3::Zero();
    return V(crowd_->getAgent(a.runtime_.crowdIndex)->vel);
}

Vector3 NavigationModule::DesiredVelocity(const NavMeshAgent& a) const {
    if (a.runtime_.crowdIndex < 0 || !crowd_) return Vector3::Zero();
    // nvel is the velocity the crowd aims for after avoidance, while vel is what the acceleration
    // limit has let it reach.
    return V(crowd_->getAgent(a.runtime_.crowdIndex)->nvel);
}

Vector3 NavigationModule::SteeringTarget(const NavMeshAgent& a) const {
    if (a.runtime_.crowdIndex < 0 || !crowd_) return NextPosition(a);
    const dtCrowdAgent* ag = crowd_->getAgent(a.runtime_.crowdIndex);
    return ag->ncorners > 0 && a.runtime_.hasDestination ? V(ag->cornerVerts) : V(ag->npos);
}

bool NavigationModule::IsOnNavMesh(const NavMeshAgent& a) const {
    if (a.runtime_.crowdIndex < 0 || !crowd_) return false;
    // Holding a slot is not enough: Detour marks an agent invalid when it has no polygon under it.
    return crowd_->getAgent(a.runtime_.crowdIndex)->state != DT_CROWDAGENT_STATE_INVALID;
}

bool NavigationModule::HasPath(const NavMeshAgent& a) const {
    if (a.runtime_.crowdIndex < 0 || !crowd_ || !a.runtime_.hasDestination) return false;
    return crowd_->getAgent(a.runtime_.crowdIndex)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavigationModule::PathPending(const NavMeshAgent& a) const {
    if (a.runtime_.crowdIndex < 0 || !crowd_ || !a.runtime_.hasDestination) return false;
    return Pending(crowd_->getAgent(a.runtime_.crowdIndex));
}

NavMeshPathStatus NavigationModule::PathStatus(const NavMeshAgent& a) const {
    if (a.runtime_.crowdIndex < 0 || !crowd_) return NavMeshPathStatus::PathInvalid;
    const dtCrowdAgent* ag = crowd_->getAgent(a.runtime_.crowdIndex);
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) return NavMeshPathStatus::PathInvalid;
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->partial) return NavMeshPathStatus::PathPartial;
    // Also the answer when no target is set or the path is still pending, so HasPath or
    // PathPending is needed to tell these apart.
    return NavMeshPathStatus::PathComplete;
}

// Pulls the agent's corridor into straight segments and returns the number of points. They land in
// buffers owned by the mesh, which the next call overwrites, so callers read them at once. The
// agent must have a crowd slot; callers test HasPath first. A path with more than kMaxStraightPath
// points is cut there.
int32_t NavigationModule::AgentStraightPath(const NavMeshAgent& a, int options) const {
    const dtCrowdAgent* ag = crowd_->getAgent(a.runtime_.crowdIndex);
    const dtPathCorridor& c = ag->corridor;
    if (c.getPathCount() == 0) return 0;
    int n = 0;
    const dtStatus st = mesh_->Query()->findStraightPath(c.getPos(), c.getTarget(), c.getPath(), c.getPathCount(),
                                                         mesh_->StraightPoints(), mesh_->StraightFlags(),
                                                         mesh_->StraightRefs(), &n, NavMeshData::kMaxStraightPath,
                                                         options);
    return dtStatusFailed(st) ? 0 : n;
}

float NavigationModule::RemainingDistance(const NavMeshAgent& a) const {
    // Infinity while the path is pending keeps a test such as "remaining <= stoppingDistance" from
    // passing before the path is known.
    if (!HasPath(a)) return PathPending(a) ? Mathf::Infinity : 0.0f;
    const int32_t n = AgentStraightPath(a, 0);
    const float* p = mesh_->StraightPoints();
    float d = 0;
    for (int32_t i = 1; i < n; ++i) d += dtVdist(&p[(i - 1) * 3], &p[i * 3]);
    return d;
}

int32_t NavigationModule::GetPathCorners(const NavMeshAgent& a, std::span<Vector3> out) const {
    if (!HasPath(a)) return 0;
    const int32_t n = std::min<int32_t>(AgentStraightPath(a, 0), int32_t(out.size()));
    for (int32_t i = 0; i < n; ++i) out[size_t(i)] = V(&mesh_->StraightPoints()[i * 3]);
    return n;
}

bool NavigationModule::GetPath(const NavMeshAgent& a, NavMeshPath& path) const {
    path.ClearCorners();
    if (!HasPath(a)) return false;
    const int32_t n = std::min(AgentStraightPath(a, 0), path.Capacity());
    for (int32_t i = 0; i < n; ++i) path.MutableCorners()[i] = V(&mesh_->StraightPoints()[i * 3]);
    path.Set(PathStatus(a), n);
    return n > 0;
}

// Walks the agent's path for up to maxDistance and returns true at the first polygon whose area is
// not in areaMask. False means the distance or the path ran out first, or there is no path;
// hit.position then holds where the walk ended.
bool NavigationModule::SamplePathPosition(const NavMeshAgent& a, int32_t areaMask, float maxDistance,
                                          NavMeshHit& hit) const {
    hit = NavMeshHit{};
    hit.position = NextPosition(a);
    if (!HasPath(a)) return false;
    // Asks for a point at each polygon edge the path crosses, so a change of area is seen between
    // corners too.
    const int32_t n = AgentStraightPath(a, DT_STRAIGHTPATH_ALL_CROSSINGS);
    const float* p = mesh_->StraightPoints();
    const dtPolyRef* refs = mesh_->StraightRefs();
    const dtNavMesh* nav = mesh_->DetourNavMesh();
    auto maskOf = [&](dtPolyRef ref) {
        unsigned char area = 0;
        return ref && dtStatusSucceed(nav->getPolyArea(ref, &area)) && area < 16 ? int32_t(1u << area) : 0;
    };
    float walked = 0;
    int32_t lastMask = 0;
    for (int32_t i = 0; i < n; ++i) {
        const Vector3 here = V(&p[i * 3]);
        const int32_t m = maskOf(refs[i]);
        // The end point has no polygon ref and gives mask 0, so the last known area is carried
        // over to it.
        if (m) lastMask = m;
        if (m && !(m & areaMask)) {
            hit.position = here;
            hit.distance = walked;
            hit.mask = m;
            hit.hit = true;
            return true;
        }
        if (i + 1 < n) {
            const Vector3 there = V(&p[(i + 1) * 3]);
            const float seg = Vector3::Distance(here, there);
            if (walked + seg >= maxDistance) {
                // With points at 0, 4 and 9 along the path and maxDistance 6, the second segment
                // gives t = (6 - 4) / 5 = 0.4. A segment of length 0 would divide by zero, hence
                // the test.
                const float t = seg > 0 ? (maxDistance - walked) / seg : 0.0f;
                hit.position = Vector3::Lerp(here, there, t);
                hit.distance = maxDistance;
                hit.mask = lastMask;
                return false;
            }
            walked += seg;
        } else {
            hit.position = here;
        }
    }
    hit.distance = walked;
    hit.mask = lastMask;
    return false;
}

// ---------------------------------------------------------------- obstacles

void NavigationModule::Register(NavMeshObstacle& o) {
    if (o.runtime_.listIndex >= 0) return;
    o.runtime_ = NavMeshObstacle::Runtime{};
    o.runtime_.listIndex = int32_t(obstacles_.size());
    obstacles_.push_back(&o);
    Transform* t = o.GetTransform();
    o.runtime_.anchor = t->Position();
    o.runtime_.anchorRotation = t->Rotation();
    // A freshly placed obstacle counts as stationary.
    o.runtime_.stillFor = o.settings_.timeToStationary;
}

void NavigationModule::Unregister(NavMeshObstacle& o) {
    const int32_t i = o.runtime_.listIndex;
    if (i < 0) return;
    // Needs the ref that the reset below wipes.
    Uncarve(o);
    NavMeshObstacle* last = obstacles_.back();
    obstacles_[size_t(i)] = last;
    last->runtime_.listIndex = i;
    obstacles_.pop_back();
    o.runtime_ = NavMeshObstacle::Runtime{};
}

namespace {
// World shape for the hole. A capsule stays upright whatever its rotation, a level box keeps its
// yaw, and a tilted box is replaced by a larger axis-aligned one. Negative scales and sizes count
// by magnitude.
NavMeshObstacle::CarvedShape ShapeOf(const NavMeshObstacle& o) {
    const NavMeshObstacleShape shape = o.Shape();
    const Vector3 size = o.Size();
    Transform* t = o.GetTransform();
    const Vector3 ls = t->LossyScale();
    const Vector3 scale(std::fabs(ls.x), std::fabs(ls.y), std::fabs(ls.z));
    const Quaternion rot = t->Rotation();
    NavMeshObstacle::CarvedShape c;
    c.shape = shape;
    c.center = t->TransformPoint(o.Center());
    if (shape == NavMeshObstacleShape::Capsule) {
        const float r = std::fabs(o.Radius()) * std::max(scale.x, scale.z);
        // Half the height, but at least the radius: a radius of 0.5 and a height of 2 under scale
        // (3, 1, 1) give r = 1.5, so h is raised from 1 to 1.5.
        const float h = std::max(std::fabs(o.Height()) * scale.y * 0.5f, r);
        c.extents = Vector3(r, h, r);
        return c;
    }
    const Vector3 half = Vector3::Scale(Vector3(std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)), scale) * 0.5f;
    const Vector3 up = rot * Vector3::Up();
    // Accepts a tilt of about 2.5 degrees, and a box turned upside down, as level.
    if (std::fabs(up.y) > 0.999f) {
        c.extents = half;
        c.yaw = YawOf(rot);
        return c;
    }
    // Tilted: the axis-aligned box around it.
    const Vector3 ax = rot * Vector3(half.x, 0, 0), ay = rot * Vector3(0, half.y, 0), az = rot * Vector3(0, 0, half.z);
    // Sums how far each rotated half axis reaches. A half size of (2, 0.5, 0.5) rolled 90 degrees
    // about z becomes (0.5, 2, 0.5).
    c.extents = Vector3(std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
                        std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                        std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z));
    c.aligned = true;
    return c;
}
}  // namespace

// Decides each step whether the obstacle keeps, lifts or recuts its hole. Movement restarts the
// stationary timer; a hole in place is compared with the shape it was cut for, so changed sizes
// count as well as moves.
void NavigationModule::UpdateObstacle(NavMeshObstacle& o, float dt) {
    NavMeshObstacle::Runtime& rt = o.runtime_;
    const NavMeshObstacle::Settings& s = o.settings_;
    Transform* t = o.GetTransform();
    const Vector3 pos = t->Position();
    const Quaternion rot = t->Rotation();
    // Measured from the anchor, not the last frame, so slow drift adds up: at 0.03 per step with a
    // threshold of 0.1, the fourth step (0.12) counts as moving.
    const bool moving =
        Vector3::Distance(pos, rt.anchor) > s.moveThreshold || Quaternion::Angle(rot, rt.anchorRotation) > 1.0f;
    if (moving) {
        rt.anchor = pos;
        rt.anchorRotation = rot;
        rt.stillFor = 0;
    } else {
        rt.stillFor += dt;
    }
    if (!s.carving) {
        Uncarve(o);
        return;
    }
    if (rt.ref) {
        if (s.carveOnlyStationary && moving) {
            Uncarve(o);
            return;
        }
        const NavMeshObstacle::CarvedShape want = ShapeOf(o);
        const NavMeshObstacle::CarvedShape& had = rt.carved;
        const bool changed = want.shape != had.shape || want.aligned != had.aligned ||
                             Vector3::Distance(want.center, had.center) > s.moveThreshold ||
                             Vector3::Distance(want.extents, had.extents) > s.moveThreshold ||
                             YawDelta(want.yaw, had.yaw) > 1.0f;
        if (!changed) return;
        // Falls through on purpose: an obstacle that has been still long enough, or need not be,
        // asks for its new hole in the same step.
        Uncarve(o);
    }
    if (s.carveOnlyStationary && rt.stillFor < s.timeToStationary) return;
    Carve(o);
}

// Requests a hole for the current shape. The ref and shape are stored only on success, so after a
// refusal ref stays 0 and UpdateObstacle tries again.
void NavigationModule::Carve(NavMeshObstacle& o) {
    const NavMeshObstacle::CarvedShape shape = ShapeOf(o);
    const NavMeshBuildSettings& b = mesh_->Settings();
    // Widen by the agent so that agent centres keep clear; reach down to the floor below.
    const Vector3 pad(b.agentRadius, b.agentClimb, b.agentRadius);
    uint32_t ref = 0;
    if (shape.shape == NavMeshObstacleShape::Capsule) {
        // A capsule centred at y 1 with half height 1 and agentClimb 0.4 starts at y -0.4 and is
        // 2.8 tall, so the padding applies above and below.
        const Vector3 bottom = shape.center - Vector3::Up() * (shape.extents.y + pad.y);
        ref = mesh_->AddCylinderObstacle(bottom, shape.extents.x + pad.x, 2.0f * (shape.extents.y + pad.y));
    } else if (shape.aligned) {
        ref = mesh_->AddBoxObstacle(shape.center - shape.extents - pad, shape.center + shape.extents + pad);
    } else {
        ref = mesh_->AddBoxObstacle(shape.center, shape.extents + pad, shape.yaw);
    }
    if (!ref) return;  // the tile cache is busy or full; try again next frame
    o.runtime_.ref = ref;
    o.runtime_.carved = shape;
}

void NavigationModule::Uncarve(NavMeshObstacle& o) {
    uint32_t& ref = o.runtime_.ref;
    if (!ref) return;
    // A refused removal is queued for Tick to retry. The obstacle forgets the ref either way, so
    // it can request a new hole while the old one still waits to be removed.
    if (mesh_ && !mesh_->RemoveObstacle(ref)) pendingRemovals_.push_back(ref);
    ref = 0;
}

}  // namespace engine
