#pragma once
// The visible grappling rope: a line from the hand to the target that comes out as a coil
// and straightens. Its points live in the rope object's own space, z toward the target.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"

namespace engine {
class LineRenderer;
class Material;
}  // namespace engine

namespace Game::Character {

// A point in cylinder coordinates around the rope's axis.
struct CPoint {
    float r = 0, phi = 0, z = 0;

    CPoint() = default;
    CPoint(float radius, float angle, float along) : phi(angle), z(along) { SetR(radius); }
    float x() const;
    float y() const;
    engine::Vector3 ToVector3() const;
    // A radius of 0 or less is stored as 0.
    void SetR(float radius) { r = radius > 0 ? radius : 0; }
    // The same point with the radius shrunk by the progress (0 keeps it, 1 puts it on the axis).
    CPoint decreaseR(float progress) const;
};

// The coil: a spiral around the axis whose radius shrinks to nothing at maxL (or at the
// target when that is nearer), then a straight run to the target.
class RopePointsMaker {
public:
    float distance = 0;
    float phiSpeed = 0, maxR = 0, maxL = 0, dz = 0;
    float curR = 0, curPhi = 0, curZ = 0;
    std::vector<engine::Vector3> points;

    RopePointsMaker() = default;
    RopePointsMaker(float phiSpeed, float maxR, float maxL, float dz);

    std::span<const engine::Vector3> CreateCurve(float distance);
    std::span<const engine::Vector3> straighteningPoints(float progress);

private:
    std::vector<CPoint> cpoints;
};

class Rope : public engine::Behaviour {
public:
    enum class State : int32_t { disabled = 0, increasing = 1, straightening = 2, decreasing = 3, dragDecreasing = 4, fail = 5 };

    static constexpr float kPhiSpeed = 0.628319f;
    static constexpr float kMaxR = 0.1f;
    static constexpr float kMaxL = 20;
    static constexpr float kDz = 0.1f;

    engine::Handle<engine::Transform> HookPlaceholder;
    State state = State::disabled;
    float StartDelay = 0;
    float increasingTime = 0.2f, straighteningTime = 0.2f, dragDecreasingTime = 0.6f;
    float startTime = 0;
    bool failShoot = false;
    engine::Vector3 staticTarget;
    engine::Handle<engine::Transform> movingTarget;
    engine::Vector3 offset;
    engine::Handle<engine::LineRenderer> lr;
    RopePointsMaker maker{kPhiSpeed, kMaxR, kMaxL, kDz};
    float t = 0;

    void Awake() override;
    void Update() override;

    void ShootTarget(const engine::Vector3& target, float incTime, float strTime, bool useDelay);
    void ShootMovingTarget(engine::Transform* target, const engine::Vector3& offset, float incTime, float strTime,
                           bool useDelay);
    void ShootFail(const engine::Vector3& direction, float maxDistance, float incTime, float strTime, bool useDelay);
    void Disable();
    void Decrease();
    bool RopeEnabled() const;
    engine::Vector3 target() const;
    void SetRopeExpandProgress(float) {}
    // The line's material (shared by every rope).
    engine::Material* mat() const;
    // One step of the drawing, as each frame runs it.
    void Step();

private:
    void Begin(float incTime, float strTime);
    void FollowHand();
    void SetLine(std::span<const engine::Vector3> points);
    engine::Vector3 twoPoints[2];
};

}  // namespace Game::Character
