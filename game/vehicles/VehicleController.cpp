#include "game/vehicles/VehicleController.h"

#include "engine/physics/Collision.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/DrivableVehicle.h"

// Stand-ins until the driving controllers land.
namespace Game::Vehicle {

void VehicleController::Init(Vehicle::DrivableVehicle* drivableVehicle) {
    DrivableVehicle = drivableVehicle;
    IsInitialized = true;
}
void VehicleController::DeInit(std::function<void()> callbackAfterDeInit) {
    IsInitialized = false;
    if (callbackAfterDeInit) callbackAfterDeInit();
}
void VehicleController::SetCameraFollowTarget(Vehicle::DrivableVehicle*) {}
void VehicleController::FixedUpdate() {}

void CarController::Init(Vehicle::DrivableVehicle* drivableVehicle) { VehicleController::Init(drivableVehicle); }
void CarController::Animate(Vehicle::DrivableVehicle*) {}
void CarController::DeInit(std::function<void()> callbackAfterDeInit) { VehicleController::DeInit(std::move(callbackAfterDeInit)); }
void CarController::StopVehicle(bool) {}
void CarController::Particles(const engine::Collision&) {}
bool CarController::EnabledToExit() { return true; }
void CarController::Drowning() { VehicleController::Drowning(); }
void CarController::StopEffectSound() {}
void CarController::ProceedEnginePitchSound(float) {}
void CarController::ShiftGears(float) {}
void CarController::BrakeEffect() {}
float CarController::CalcMaxSpeed(bool) { return 0; }
float CarController::CalcSpeedKmh() { return 0; }
bool CarController::OnGround() { return false; }
void CarController::ProceedEngineSound(int32_t) {}
void CarController::OnHit(const engine::Vector3&) {}
void CarController::Update() {}
void CarController::FixedUpdate() {}
void CarController::DeferredDeInit() {}

}  // namespace Game::Vehicle
