#pragma once
// A motorbike that can be driven; for now the kind the player's moves tell apart and its
// rider seat.
#include "engine/object/Handle.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/DummyDriver.h"

namespace Game::Vehicle {

class DrivableMotorcycle : public DrivableVehicle {
public:
    engine::Handle<DummyDriver> dummyDriver;
};

}  // namespace Game::Vehicle
