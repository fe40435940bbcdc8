#pragma once
// The tank kind of vehicle: heavy, so blasts push it with the heavy-vehicle factor.
#include "game/vehicles/DrivableVehicle.h"

namespace Game::Vehicle {

class DrivableTank : public DrivableVehicle {};

}  // namespace Game::Vehicle
