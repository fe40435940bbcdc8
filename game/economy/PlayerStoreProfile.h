#pragma once
// The saved loadout of the player; for now its class-wide clear.
#include <string_view>

namespace Game::Shop {

class PlayerStoreProfile {
public:
    static constexpr std::string_view loadoutSavingKey = "Loadout";

    // New game: erases the saved loadout; no save.
    static void ClearLoadout();
};

}  // namespace Game::Shop
