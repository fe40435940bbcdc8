#pragma once
// The holiday calendar; for now the key of its stored reward states and their clear.
#include <string>

namespace Game::GlobalComponent {

class HolidaysManager {
public:
    struct RewardState {
        bool isReward = false;
    };

    // "{year}/{month}/{day}QOR_HOLIDAYS_KEY" of the running holiday's start date; empty
    // until a holiday manager has been activated.
    static std::string FullKey;

    // New game: erases the stored reward states under FullKey.
    static void ClearData();
};

}  // namespace Game::GlobalComponent
