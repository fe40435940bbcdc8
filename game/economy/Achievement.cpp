#include "game/economy/Achievement.h"

namespace Game::GlobalComponent {

void Achievement::Init() {
    achiveParams.isDone = false;
    achiveParams.rewardDone = false;
    achiveParams.achiveCounter = 0;
}

}  // namespace Game::GlobalComponent
