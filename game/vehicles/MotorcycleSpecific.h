#pragma once
// A motorbike's model data: the rider's model, the handlebar and its turn, the front wheel and
// how far the bike leans.
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/vehicles/CarSpecific.h"

namespace Game::Vehicle {

class MotorcycleSpecific : public CarSpecific {
public:
    static constexpr float IKDriverUpdateTime = 3;

    engine::Handle<engine::GameObject> DriverModel;
    engine::Handle<engine::GameObject> Helm;
    float HelmAngle = 40;
    engine::Handle<engine::GameObject> FrontWheelPoint;
    float MaxLeanAngle = 35;
};

}  // namespace Game::Vehicle
