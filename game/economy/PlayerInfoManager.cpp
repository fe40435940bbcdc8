#include "game/economy/PlayerInfoManager.h"

#include <algorithm>

#include "game/core/BaseProfile.h"

namespace Game::GlobalComponent {

std::string PlayerInfoManager::SavedKey(PlayerInfoType type) {
    return std::string(ToString(type)) + std::string(SavedInfoSubstring);
}

void PlayerInfoManager::ClearPlayerInfo() {
    for (const auto& [type, name] : PlayerInfoTypeNames) {
        if (std::find(NotClearedInfo.begin(), NotClearedInfo.end(), type) != NotClearedInfo.end()) continue;
        BaseProfile::ClearValue(SavedKey(type));
    }
    // A new game starts with every gem ever received.
    const int32_t allGems = BaseProfile::ResolveValue<int32_t>(SavedKey(PlayerInfoType::AllReceivedGems), 0);
    BaseProfile::StoreValue<int32_t>(allGems, SavedKey(PlayerInfoType::Gems));
}

}  // namespace Game::GlobalComponent
