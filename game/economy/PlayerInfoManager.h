#pragma once
// The player's counters; for now the saved form and the profile reset of a new game.
#include <array>
#include <string>
#include <string_view>

#include "game/economy/PlayerInfoType.h"

namespace Game::GlobalComponent {

class PlayerInfoManager {
public:
    static constexpr std::string_view SavedInfoSubstring = "PlayerInfo";
    // The lifetime totals, which survive a new game.
    static constexpr std::array<PlayerInfoType, 4> NotClearedInfo{
        PlayerInfoType::AllReceivedGems, PlayerInfoType::TotalReceivedMoney, PlayerInfoType::TotalSpentMoney,
        PlayerInfoType::TotalTimeInGame};

    // The profile key of a counter: its value name + "PlayerInfo".
    static std::string SavedKey(PlayerInfoType type);

    // New game: erases every counter but the lifetime totals, then stores the lifetime
    // received gems as the current gems.
    static void ClearPlayerInfo();
};

}  // namespace Game::GlobalComponent
