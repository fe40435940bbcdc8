#pragma once
// The player's own vehicle; for now the clear of its saved key.
#include <string_view>

namespace Game::Vehicle {

class GarageManager {
public:
    static constexpr std::string_view MainVehicleKey = "MainVehicle";

    // New game: deletes the saved vehicle; no save.
    static void ClearVehicleKey();
};

}  // namespace Game::Vehicle
