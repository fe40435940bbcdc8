/*
 * Decides from two rays whether there is a wall to hold and whether its top has been reached.
 * CheckWall keeps its last answer, a miss counter and the time of the check, so its result depends
 * on earlier calls as well as on the current rays.
 */
#include "game/player/ClimbingSensors.h"

#include "engine/object/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Debug.h"

namespace Game::Character {

namespace {
// A check longer ago than this belongs to an earlier climb.
constexpr float kClimbGap = 0.5f;
}  // namespace

void ClimbingSensors::RegisterMessages(engine::MessageTable& table) {
    table.Add("EnableSensors", &ClimbingSensors::EnableSensors);
}

void ClimbingSensors::CheckWall(bool& hasWall, bool& shouldClimbToTop) {
    const float now = engine::Time::GetTime();
    // After a long pause the old wall is forgotten, or the first miss of a new climb would be
    // taken for a gap.
    if (now - lastCheckTime > kClimbGap) prevHasWall = false;
    hasWall = false;
    shouldClimbToTop = false;
    // Forgetting the wall here keeps the grace period from holding it once the sensors are back
    // on.
    if (disabled) {
        prevHasWall = false;
        return;
    }
    const engine::Transform* top = TopPoint.Get();
    const engine::Transform* bottom = BottomPoint.Get();
    const engine::Transform* player = playerTransform.Get();
    bool topHit = false;
    bool bottomHit = false;
    if (top && bottom && player) {
        const engine::Vector3 forward = player->Forward();
        topHit = engine::Physics::Raycast(top->Position(), forward, RaycastLength, HookLayerMask);
        bottomHit = engine::Physics::Raycast(bottom->Position(), forward, RaycastLength, HookLayerMask);
        if (DrawDebug) {
            engine::Debug::DrawRay(top->Position(), forward * RaycastLength,
                                   topHit ? engine::Color::Green() : engine::Color::Red());
            engine::Debug::DrawRay(bottom->Position(), forward * RaycastLength,
                                   bottomHit ? engine::Color::Green() : engine::Color::Red());
        }
    }
    hasWall = topHit && bottomHit;
    // Taken from the raw rays, so it can be true together with hasWall while the grace period
    // below holds the wall.
    shouldClimbToTop = bottomHit && !topHit;
    if (hasWall) {
        timer = 0;
    } else if (prevHasWall) {
        // With maxNoWallTick at 10, ten misses in a row still report a wall and the eleventh
        // reports none. A hit on both rays starts the count over.
        if (timer < maxNoWallTick) {
            ++timer;
            hasWall = true;
        } else {
            timer = 0;
        }
    }
    prevHasWall = hasWall;
    lastCheckTime = now;
}

void ClimbingSensors::DisableSensorsForJumpOffTheWall() {
    disabled = true;
    // The string has to match the name added in RegisterMessages.
    Invoke("EnableSensors", disableTime);
}

void ClimbingSensors::EnableSensors() { disabled = false; }

}  // namespace Game::Character
