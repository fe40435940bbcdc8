#pragma once
// Runs navigation once per frame at the start of FramePhase::LateAnimators, i.e.
// after every Update (so destinations set there are acted on in the same frame) and
// before animators and LateUpdate (so they see this frame's agent poses): carving
// changes, tile rebuilds within budget, the crowd step, then agent poses written to
// Transforms. Agents join the crowd when they enter play and leave it when they
// leave play.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/navigation/NavMeshHit.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/object/EngineModule.h"

class dtCrowd;
struct dtCrowdAgentParams;

namespace engine {

class NavMeshAgent;
class NavMeshData;
class NavMeshObstacle;

class NavigationModule : public EngineModule {
public:
    static constexpr int32_t kDefaultMaxAgents = 256;
    static constexpr int32_t kDefaultTileRebuildsPerFrame = 4;

    explicit NavigationModule(int32_t maxAgents = kDefaultMaxAgents);
    ~NavigationModule() override;
    NavigationModule(const NavigationModule&) = delete;
    NavigationModule& operator=(const NavigationModule&) = delete;

    // The live module, or nullptr without an engine.
    static NavigationModule* Instance() { return instance_; }

    const char* ModuleName() const override { return "Navigation"; }
    void OnPhase(FramePhase phase) override;
    void OnComponentActivated(Component& c) override;
    void OnComponentDeactivated(Component& c) override;
    void OnComponentDestroyed(Component& c) override;

    // One navigation step with the given time (the phase hook passes Time::DeltaTime()).
    void Tick(float dt);

    // Crowd capacity; changing it re-places every agent without its path.
    int32_t MaxAgents() const { return maxAgents_; }
    void SetMaxAgents(int32_t maxAgents);
    // Tile rebuilds allowed per frame for carving changes.
    int32_t TileRebuildsPerFrame() const { return tileRebuilds_; }
    void SetTileRebuildsPerFrame(int32_t n) { tileRebuilds_ = n < 1 ? 1 : n; }
    int32_t AgentsInPlay() const { return int32_t(agents_.size()); }
    int32_t AgentsOnMesh() const;
    // The crowd's largest agent radius: that of the biggest agent in play at the last step.
    float CrowdAgentRadius() const { return crowdRadius_; }

    // NavMesh calls this after the current mesh changed.
    void OnNavMeshDataChanged();

private:
    friend class NavMeshAgent;
    friend class NavMeshObstacle;

    void CreateCrowd(float maxAgentRadius);
    void DestroyCrowd();
    float LargestAgentRadius() const;
    // Re-creates the crowd with this largest agent radius; agents on the mesh stay where they
    // are and keep their targets (paths are planned again).
    void ResizeCrowd(float radius);
    void RefreshFilters();
    uint8_t FilterFor(int32_t areaMask);

    void Register(NavMeshAgent& a);
    void Unregister(NavMeshAgent& a);
    void Register(NavMeshObstacle& o);
    void Unregister(NavMeshObstacle& o);

    bool Place(NavMeshAgent& a, bool warn);
    void LeaveCrowd(NavMeshAgent& a);
    void FollowTo(NavMeshAgent& a, const Vector3& surfaceTarget);
    void PreUpdate(NavMeshAgent& a);
    void PostUpdate(NavMeshAgent& a, float dt);
    dtCrowdAgentParams MakeParams(NavMeshAgent& a);
    void ApplyParams(NavMeshAgent& a);
    // Straight path of the agent's corridor into the mesh's scratch; corner count.
    int32_t AgentStraightPath(const NavMeshAgent& a, int options) const;

    void UpdateObstacle(NavMeshObstacle& o, float dt);
    void Carve(NavMeshObstacle& o);
    void Uncarve(NavMeshObstacle& o);

    // Agent entry points.
    bool SetDestination(NavMeshAgent& a, const Vector3& target);
    void ResetPath(NavMeshAgent& a);
    bool Warp(NavMeshAgent& a, const Vector3& position);
    void SetNextPosition(NavMeshAgent& a, const Vector3& p);
    void SetVelocity(NavMeshAgent& a, const Vector3& v);
    Vector3 NextPosition(const NavMeshAgent& a) const;
    Vector3 Velocity(const NavMeshAgent& a) const;
    Vector3 DesiredVelocity(const NavMeshAgent& a) const;
    Vector3 SteeringTarget(const NavMeshAgent& a) const;
    bool IsOnNavMesh(const NavMeshAgent& a) const;
    bool HasPath(const NavMeshAgent& a) const;
    bool PathPending(const NavMeshAgent& a) const;
    NavMeshPathStatus PathStatus(const NavMeshAgent& a) const;
    float RemainingDistance(const NavMeshAgent& a) const;
    int32_t GetPathCorners(const NavMeshAgent& a, std::span<Vector3> out) const;
    bool GetPath(const NavMeshAgent& a, NavMeshPath& path) const;
    bool SamplePathPosition(const NavMeshAgent& a, int32_t areaMask, float maxDistance, NavMeshHit& hit) const;

    static NavigationModule* instance_;
    int32_t maxAgents_;
    int32_t tileRebuilds_ = kDefaultTileRebuildsPerFrame;
    std::shared_ptr<NavMeshData> mesh_;
    dtCrowd* crowd_ = nullptr;
    float crowdRadius_ = 0.0f;  // the crowd's largest agent radius
    int32_t filterMasks_[16] = {};
    int32_t filterCount_ = 0;
    bool filterWarned_ = false;
    uint32_t costsVersion_ = 0;
    std::vector<NavMeshAgent*> agents_;
    std::vector<NavMeshObstacle*> obstacles_;
    std::vector<uint32_t> pendingRemovals_;
};

}  // namespace engine
