#pragma once
// The shop's rules; for now its class-wide clear of the stored ownership tables.
namespace Game::Shop {

class ShopManager {
public:
    // New game: erases the stored array "BoughtItemsKeys" and, unless coinsOnly, "GemsBoughtItemsKeys".
    static void ClearBI(bool coinsOnly);
};

}  // namespace Game::Shop
