#pragma once
// The shop's rules. For now its class-wide tables of what the player owns and has on trial,
// the ownership question, and the clear of the stored ownership tables.
#include <cstdint>
#include <map>

#include "engine/object/Delegate.h"

namespace Game::Items {
class GameItem;
}

namespace Game::Shop {

class ShopManager {
public:
    // The time window of one trial, in seconds of the platform clock.
    struct ItemTimeLimit {
        uint64_t startTime = 0;
        uint64_t ContinuedTime = 0;
    };

    // Raised when the shop screen opens and closes (power-ups pause meanwhile).
    static engine::Delegate<void()> ShopOpeningEvent;
    static engine::Delegate<void()> ShopCloseningEvent;

    // Item ID to amount held: items priced in money, items priced in gems, items on trial.
    static std::map<int32_t, int32_t> BoughtItemsCoins;
    static std::map<int32_t, int32_t> BoughtItemsGems;
    static std::map<int32_t, int32_t> BoughtItemsTry;
    static std::map<int32_t, ItemTimeLimit> BoughtItemsTryTime;

    // Owned: a key of the table the item's own price kind selects. No item is never owned.
    static bool BoughtAlredy(const Items::GameItem* item);
    // New game: erases the stored array "BoughtItemsKeys" and, unless coinsOnly, "GemsBoughtItemsKeys".
    static void ClearBI(bool coinsOnly);
    // Amount held in the gem or the money table, 0 when absent; loads the stored tables first.
    static int32_t GetBIValue(int32_t id, bool inGems);
    // Sets the amount in the money table and stores both tables.
    static void SetBIValue(int32_t id, int32_t amount);
    // Reads "BoughtItemsKeys"/"BoughtItemsValues" (and the gem pair) once per process.
    static void LoadBI();
    static void SaveBI();
    // The stored tables have been read in this process.
    static bool biLoaded;
};

}  // namespace Game::Shop
