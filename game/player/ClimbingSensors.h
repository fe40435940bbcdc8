#pragma once
// The hands' feel for a climbable wall: two short rays along the player's forward axis, at
// hand height and lower down. A wall lost for a few checks is still held, so a gap in the
// wall does not drop a climber; a jump off the wall switches the rays off for a moment.
#include <cstdint>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/object/Message.h"
#include "engine/object/Transform.h"
#include "engine/physics/LayerMask.h"

namespace Game::Character {

class ClimbingSensors : public engine::Behaviour {
public:
    float RaycastLength = 1;
    bool DrawDebug = false;
    // Hand height and lower.
    engine::Handle<engine::Transform> TopPoint;
    engine::Handle<engine::Transform> BottomPoint;
    engine::Handle<engine::Transform> playerTransform;
    engine::LayerMask HookLayerMask;
    int32_t maxNoWallTick = 10;
    float disableTime = 1;

    static void RegisterMessages(engine::MessageTable& table);

    // Called each step while climbing. hasWall: both rays hit (or the wall was lost only a
    // few checks ago); shouldClimbToTop: only the lower ray hits, the wall ends at the hands.
    void CheckWall(bool& hasWall, bool& shouldClimbToTop);
    void DisableSensorsForJumpOffTheWall();
    void EnableSensors();
    bool Disabled() const { return disabled; }

private:
    bool prevHasWall = false;
    int32_t timer = 0;
    bool disabled = false;
    float lastCheckTime = 0;
};

}  // namespace Game::Character
