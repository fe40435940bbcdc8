#pragma once
// A box or upright capsule that cuts a hole in the navigation mesh while it carves.
// A carving obstacle that carves only while stationary lifts its hole when it moves
// and cuts it again once it has kept still for carvingTimeToStationary (it counts
// as stationary when it enters play). Holes are widened by the agent radius.
// Changes reach the mesh through the tile cache's per-frame rebuild budget, so a
// carve takes effect within a few frames. An obstacle that does not carve has no
// effect on the mesh or on agents.
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"

namespace engine {

enum class NavMeshObstacleShape : int32_t { Capsule = 0, Box = 1 };

const char* NavMeshObstacleShapeName(NavMeshObstacleShape shape);

class NavMeshObstacle : public Behaviour {
public:
    NavMeshObstacle() = default;
    NavMeshObstacle(const NavMeshObstacle& o) : Behaviour(o), settings_(o.settings_) {}
    ~NavMeshObstacle() override;

    NavMeshObstacleShape Shape() const { return settings_.shape; }
    void SetShape(NavMeshObstacleShape s) { settings_.shape = s; }
    Vector3 Center() const { return settings_.center; }
    void SetCenter(const Vector3& c) { settings_.center = c; }
    // Box size in local units.
    Vector3 Size() const { return settings_.size; }
    void SetSize(const Vector3& s) { settings_.size = s; }
    // Capsule radius and height in local units.
    float Radius() const { return settings_.radius; }
    void SetRadius(float r) { settings_.radius = r; }
    float Height() const { return settings_.height; }
    void SetHeight(float h) { settings_.height = h; }

    bool Carving() const { return settings_.carving; }
    void SetCarving(bool v) { settings_.carving = v; }
    bool CarveOnlyStationary() const { return settings_.carveOnlyStationary; }
    void SetCarveOnlyStationary(bool v) { settings_.carveOnlyStationary = v; }
    // Movement below this distance keeps the current hole.
    float CarvingMoveThreshold() const { return settings_.moveThreshold; }
    void SetCarvingMoveThreshold(float v) { settings_.moveThreshold = v < 0 ? 0 : v; }
    float CarvingTimeToStationary() const { return settings_.timeToStationary; }
    void SetCarvingTimeToStationary(float v) { settings_.timeToStationary = v < 0 ? 0 : v; }

    // True once a hole has been requested from the tile cache for the current pose.
    bool IsCarved() const { return runtime_.ref != 0; }

    // World shape a hole was cut for.
    struct CarvedShape {
        Vector3 center;
        Vector3 extents;  // half size, or (radius, half height, radius) for a capsule
        float yaw = 0.0f;
        bool aligned = false;  // an axis-aligned box around a tilted obstacle
        NavMeshObstacleShape shape = NavMeshObstacleShape::Box;
    };

private:
    friend class NavigationModule;
    struct Settings {
        NavMeshObstacleShape shape = NavMeshObstacleShape::Box;
        Vector3 center = Vector3::Zero();
        Vector3 size = Vector3::One();
        float radius = 0.5f;
        float height = 2.0f;
        bool carving = false;
        bool carveOnlyStationary = true;
        float moveThreshold = 0.1f;
        float timeToStationary = 0.5f;
    };
    struct Runtime {
        int32_t listIndex = -1;
        uint32_t ref = 0;
        uint32_t staleRef = 0;  // a hole whose removal the tile cache could not take yet
        CarvedShape carved;
        Vector3 anchor;         // where the stationary timer last restarted
        Quaternion anchorRotation;
        float stillFor = 0.0f;
    };

    Settings settings_;
    Runtime runtime_;
};

}  // namespace engine
