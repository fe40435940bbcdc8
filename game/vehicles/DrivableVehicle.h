#pragma once
// Base of every vehicle body that can be driven; for now only the type that game events
// name. Entry, damage and driving come with the vehicle base.
#include "engine/object/Behaviour.h"

namespace Game::Vehicle {

class DrivableVehicle : public engine::Behaviour {};

}  // namespace Game::Vehicle
