#include "game/vehicles/DrivableCar.h"

#include "engine/object/GameObject.h"
#include "engine/physics/WheelCollider.h"

namespace Game::Vehicle {

void DrivableCar::ReleaseBrakes() {
    for (engine::WheelCollider* wheel : GetComponentsInChildren<engine::WheelCollider>(true)) wheel->SetBrakeTorque(0);
}

}  // namespace Game::Vehicle
