#pragma once
// A car that can be driven; for now the kind the player's moves tell apart (a yanked car
// rolls free: its wheels lose their brakes).
#include "game/vehicles/DrivableVehicle.h"

namespace Game::Vehicle {

class DrivableCar : public DrivableVehicle {
public:
    // Every wheel of the car rolls free.
    void ReleaseBrakes();
};

}  // namespace Game::Vehicle
