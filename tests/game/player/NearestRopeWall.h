#pragma once
// The nearest building front around a point that the hero's rope could take him onto: a
// horizontal sweep at the point's height against the rope's wall layers.
#include <cmath>
#include <optional>

#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "game/player/AnimationController.h"

namespace ropetest {

inline std::optional<engine::RaycastHit> NearestRopeWall(const Game::Character::AnimationController& c,
                                                         const engine::Vector3& from, float nearest, float farthest) {
    std::optional<engine::RaycastHit> best;
    for (int i = 0; i < 72; ++i) {
        const float a = float(i) * 5 * engine::Mathf::Deg2Rad;
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(from, engine::Vector3(std::sin(a), 0, std::cos(a)), hit, farthest,
                                      c.WallsLayerMask, engine::QueryTriggerInteraction::Ignore))
            continue;
        if (hit.distance < nearest || !c.IsClimbAngle(hit.normal)) continue;
        if (!best || hit.distance < best->distance) best = hit;
    }
    return best;
}

}  // namespace ropetest
