#include "game/vehicles/SimpleWheelController.h"

#include "engine/physics/WheelCollider.h"

// Stand-ins until the wheel models land.
namespace Game::Vehicle {

void SimpleWheelController::ResetWheelCollider() {}
void SimpleWheelController::Awake() {}
void SimpleWheelController::Update() {}
void SimpleWheelController::FixedUpdate() {}
void SimpleWheelController::SlowUpdate() {}

}  // namespace Game::Vehicle
