#pragma once
// The damage model of a humanoid body. (Being built: walking, swimming, knock-downs and the
// ragdoll hand-over come next.)
#include "game/player/HitEntity.h"

namespace Game::Character {

class Human : public HitEntity {
public:
    // Driven from elsewhere: the player's physics step then does no input work.
    bool Remote = false;
};

}  // namespace Game::Character
