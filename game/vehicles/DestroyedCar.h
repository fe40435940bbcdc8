#pragma once
// The wreck of a blown-up vehicle: its loose wheels fly off to both sides and are put back in
// place before the wreck returns to the pool.
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/Routine.h"
#include "engine/physics/Rigidbody.h"

namespace Game::Vehicle {

class DestroyedCar : public engine::Behaviour {
public:
    struct StartedTranform {
        engine::Handle<engine::GameObject> Object;
        engine::Vector3 LocalPosition;
        engine::Quaternion LocalRotation;
    };

    std::vector<engine::Handle<engine::Rigidbody>> LeftWheels;
    std::vector<engine::Handle<engine::Rigidbody>> RightWheels;
    float WheelPushStrength = 10;
    std::vector<StartedTranform> startedTranforms;

    // The wheels leave the wreck, pushed out sideways (their places recorded the first time).
    void Init();
    // After the delay the wheels are put back and the wreck returns to the pool.
    engine::Routine DeInit(float delay);
    void DeInitWithDelay(float delay);

private:
    void PushOff(const std::vector<engine::Handle<engine::Rigidbody>>& wheels, const engine::Vector3& direction);
};

}  // namespace Game::Vehicle
