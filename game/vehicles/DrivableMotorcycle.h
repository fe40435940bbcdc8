#pragma once
// A motorbike that can be driven; for now the kind the player's moves tell apart (its rider is
// the base's DummyDriver).
#include "game/vehicles/DrivableVehicle.h"

namespace Game::Vehicle {

class DrivableMotorcycle : public DrivableVehicle {};

}  // namespace Game::Vehicle
