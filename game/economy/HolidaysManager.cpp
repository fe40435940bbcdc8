#include "game/economy/HolidaysManager.h"

#include "game/core/BaseProfile.h"

namespace Game::GlobalComponent {

void HolidaysManager::ClearData() {
    // Without a holiday there is no array; an empty key would only write a stray length entry.
    if (FullKey.empty()) return;
    BaseProfile::ClearArray<RewardState>(FullKey);
}

}  // namespace Game::GlobalComponent
