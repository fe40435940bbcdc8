#include "game/economy/ProtectManager.h"

namespace Game::GlobalComponent {

void ProtectManager::ClearData() {
    useHpRecoveryCount = 0;
    useStamainaRecoveryCount = 0;
}

}  // namespace Game::GlobalComponent
