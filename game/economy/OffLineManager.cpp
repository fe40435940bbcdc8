#include "game/economy/OffLineManager.h"

namespace Game::GlobalComponent {

void OffLineManager::ClearData() {
    curTick = 0;
    curUseTime = 0;
    saveData = false;
}

}  // namespace Game::GlobalComponent
