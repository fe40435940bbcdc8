#pragma once
// The health of a vehicle. For now what others read of it: who drives; damage, wrecks and
// repairs come with the vehicles.
#include "engine/object/Handle.h"
#include "game/player/HitEntity.h"
#include "game/vehicles/DrivableVehicle.h"

namespace Game::Vehicle {

class VehicleStatus : public Character::HitEntity {
public:
    // Whoever sits at the wheel (a driver's seat proxy), or none.
    engine::Handle<Character::HitEntity> Driver;
    // The vehicle this health belongs to; blasts push its body.
    engine::Handle<DrivableVehicle> rootDrivableVehicle;

    Character::HitEntity* GetVehicleDriver() const { return Driver.Get(); }
};

}  // namespace Game::Vehicle
