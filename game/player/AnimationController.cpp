#include "game/player/AnimationController.h"

namespace Game::Character {

void AnimationController::Reset() { forwardAmount = turnAmount = strafeAmount = 0; }

}  // namespace Game::Character
