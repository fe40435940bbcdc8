/*
 * Draws a rope from the hand to a target through a small state machine. A shot builds a coil once;
 * Step then holds it for increasingTime, shrinks its radius to a straight line over
 * straighteningTime, and after that redraws only two end points. A hit stays in decreasing until
 * Disable or Decrease is called, while a miss goes on to dragDecreasing and disables itself at the
 * end. The line is drawn in local space, so FollowHand has to place and turn the object before the
 * end points are worked out.
 */
#include "game/player/Rope.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/render/LineRenderer.h"

namespace Game::Character {

using engine::Vector3;

// --- coil points

float CPoint::x() const { return r * std::cos(phi); }
float CPoint::y() const { return r * std::sin(phi); }
Vector3 CPoint::ToVector3() const { return {x(), y(), z}; }
CPoint CPoint::decreaseR(float progress) const { return CPoint(r * (1 - progress), phi, z); }

RopePointsMaker::RopePointsMaker(float phiSpeed_, float maxR_, float maxL_, float dz_)
    : phiSpeed(phiSpeed_), maxR(maxR_), maxL(maxL_), dz(dz_) {
    // Room for the longest coil, so that shots never grow the lists.
    const size_t most = dz > 0 ? size_t(maxL / dz) + 3 : 2;
    // A maxL of 20 with a dz of 0.1 gives 200 steps; with the start and end points that is 202,
    // within the 203 reserved.
    points.reserve(most);
    cpoints.reserve(most);
}

std::span<const Vector3> RopePointsMaker::CreateCurve(float distance_) {
    distance = distance_;
    // The slope of the coil's cone: 0.1 / 20 gives about 0.005, so a rope of 20 or more starts
    // with a radius near 0.1 and one of 5 with about 0.025.
    const float k = std::tan(maxR / maxL);
    const float L = std::min(distance, maxL);
    const int32_t n = dz > 0 ? int32_t(std::floor(L / dz)) : 0;
    cpoints.clear();
    curR = curPhi = curZ = 0;
    cpoints.emplace_back(0.f, 0.f, 0.f);
    for (int32_t i = 0; i < n; ++i) {
        curZ += dz;
        // Rounding may carry curZ slightly past L on the last step; CPoint then stores the
        // negative radius as 0.
        curR = k * (L - curZ);
        // At 0.628319 radians a step, ten steps make one full turn.
        curPhi += phiSpeed;
        cpoints.emplace_back(curR, curPhi, curZ);
    }
    // The end uses the real distance, not L: for a target 30 away the coil closes at 20 and one
    // straight segment covers the last 10.
    cpoints.emplace_back(0.f, 0.f, distance);
    return straighteningPoints(0);
}

// Works from the kept cpoints, not from its last result, so progress is absolute and may be given
// in any order. The span views points and holds only until the next call.
std::span<const Vector3> RopePointsMaker::straighteningPoints(float progress) {
    points.clear();
    for (const CPoint& p : cpoints) points.push_back(p.decreaseR(progress).ToVector3());
    return points;
}

// --- the rope

void Rope::Awake() {
    if (!lr.Get()) lr = engine::Handle<engine::LineRenderer>(GetComponent<engine::LineRenderer>());
    if (engine::LineRenderer* line = lr.Get()) {
        line->SetUseWorldSpace(false);
        if (state == State::disabled) line->SetEnabled(false);
    }
}

engine::Material* Rope::mat() const {
    engine::LineRenderer* line = lr.Get();
    return line ? line->SharedMaterial().get() : nullptr;
}

bool Rope::RopeEnabled() const {
    const engine::LineRenderer* line = lr.Get();
    return line && line->Enabled();
}

Vector3 Rope::target() const {
    if (const engine::Transform* moving = movingTarget.Get()) return moving->Position() + offset;
    return staticTarget;
}

void Rope::FollowHand() {
    engine::Transform* self = GetTransform();
    if (const engine::Transform* hook = HookPlaceholder.Get()) self->SetPosition(hook->Position());
    const Vector3 to = target() - self->Position();
    // A target at the hand gives no direction to look along, so the last rotation stays.
    if (to.SqrMagnitude() > 1e-8f) self->SetRotation(engine::Quaternion::LookRotation(to));
}

void Rope::SetLine(std::span<const Vector3> points) {
    if (engine::LineRenderer* line = lr.Get()) line->SetPositions(points);
}

void Rope::Begin(float incTime, float strTime) {
    increasingTime = incTime;
    straighteningTime = strTime;
    startTime = engine::Time::GetTime();
    t = 0;
    FollowHand();
    // The coil's length is fixed here. If the target moves during the first two phases the rope
    // only turns toward it; the two-point line later follows its distance as well.
    SetLine(maker.CreateCurve(Vector3::Distance(GetTransform()->Position(), target())));
    state = State::increasing;
    if (engine::LineRenderer* line = lr.Get()) line->SetEnabled(true);
}

void Rope::ShootTarget(const Vector3& at, float incTime, float strTime, bool) {
    movingTarget.Reset();
    staticTarget = at;
    offset = Vector3::Zero();
    failShoot = false;
    FollowHand();
    // Measured after FollowHand, so from the hand. A target within 1 starts no rope and leaves the
    // state and the line as they were.
    if (Vector3::Distance(GetTransform()->Position(), at) <= 1) return;
    Begin(incTime, strTime);
}

void Rope::ShootMovingTarget(engine::Transform* at, const Vector3& off, float incTime, float strTime, bool) {
    movingTarget = engine::Handle<engine::Transform>(at);
    offset = off;
    failShoot = false;
    Begin(incTime, strTime);
}

void Rope::ShootFail(const Vector3& direction, float maxDistance, float incTime, float strTime, bool) {
    // The miss's end goes along with the rope object: straight out of the hand.
    movingTarget = engine::Handle<engine::Transform>(GetTransform());
    if (const engine::Transform* hook = HookPlaceholder.Get()) GetTransform()->SetPosition(hook->Position());
    offset = direction.Normalized() * maxDistance;
    failShoot = true;
    Begin(incTime, strTime);
}

void Rope::Disable() {
    state = State::disabled;
    if (engine::LineRenderer* line = lr.Get()) line->SetEnabled(false);
}

void Rope::Decrease() {
    // Starts the pull back from whatever phase the rope is in, timed from this call.
    state = State::dragDecreasing;
    startTime = engine::Time::GetTime();
}

void Rope::Update() { Step(); }

void Rope::Step() {
    const float now = engine::Time::GetTime();
    switch (state) {
        case State::increasing:
            FollowHand();
            t = increasingTime > 0 ? engine::Mathf::Clamp01((now - startTime) / increasingTime) : 1;
            if (t >= 1) state = State::straightening;
            break;
        case State::straightening: {
            FollowHand();
            // startTime is still the moment of the shot, so the first phase's length is taken off.
            // A time of 0 or less finishes the phase at once instead of dividing by it.
            t = straighteningTime > 0 ? engine::Mathf::Clamp01((now - startTime - increasingTime) / straighteningTime)
                                      : 1;
            SetLine(maker.straighteningPoints(t));
            if (t >= 1) {
                state = failShoot ? State::dragDecreasing : State::decreasing;
                twoPoints[0] = Vector3::Zero();
                twoPoints[1] = GetTransform()->InverseTransformPoint(target());
                SetLine(twoPoints);
            }
            break;
        }
        case State::decreasing:
            FollowHand();
            twoPoints[0] = Vector3::Zero();
            twoPoints[1] = GetTransform()->InverseTransformPoint(target());
            SetLine(twoPoints);
            break;
        case State::dragDecreasing: {
            FollowHand();
            t = dragDecreasingTime > 0 ? engine::Mathf::Clamp01((now - startTime) / dragDecreasingTime) : 1;
            // The rope comes back into the hand as it goes.
            twoPoints[0] = Vector3::Zero();
            // At t 0.25 the far end stands at three quarters of the way to the target.
            twoPoints[1] = GetTransform()->InverseTransformPoint(target()) * (1 - t);
            SetLine(twoPoints);
            if (t >= 1) Disable();
            break;
        }
        default:
            break;
    }
}

}  // namespace Game::Character
