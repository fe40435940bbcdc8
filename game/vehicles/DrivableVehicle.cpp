#include "game/vehicles/DrivableVehicle.h"

#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "game/vehicles/VehicleController.h"
#include "game/vehicles/VehicleSource.h"
#include "game/vehicles/VehicleStatus.h"

// Stand-ins until the vehicle base lands.
namespace Game::Vehicle {

VehicleController* DrivableVehicle::Controller() const { return controller.Get(); }
void DrivableVehicle::Init() {}
void DrivableVehicle::DeInit() {}
void DrivableVehicle::SetDummyDriver(Vehicle::DummyDriver*) {}
bool DrivableVehicle::IsAbleToEnter() { return false; }
bool DrivableVehicle::PointOnTheLeft(const engine::Vector3&) { return false; }
void DrivableVehicle::Drive(Character::Player*) {}
void DrivableVehicle::GetOut() {}
bool DrivableVehicle::AddObstacle() { return false; }
void DrivableVehicle::RemoveObstacle() {}
void DrivableVehicle::StopVehicle() {}
engine::Vector3 DrivableVehicle::GetExitPosition(bool) { return {}; }
bool DrivableVehicle::IsDoorBlockedOffset(const engine::LayerMask&, engine::GameObject*, engine::Vector3& offset, bool) {
    offset = {};
    return false;
}
VehicleStatus* DrivableVehicle::GetVehicleStatus() { return vehStatus.Get(); }
bool DrivableVehicle::DriverIsVulnerable() { return true; }
VehicleSource* DrivableVehicle::GetVehicleSource() { return vehicleSource.Get(); }
std::shared_ptr<engine::Material> DrivableVehicle::GetBodyMaterial() const { return nullptr; }
void DrivableVehicle::ChangeBodyColor(const std::vector<engine::Handle<engine::RendererComponent>>&) {}
void DrivableVehicle::ChangeSubstrate(bool) {}
void DrivableVehicle::SetPlayerStats(bool) {}
float DrivableVehicle::Speed() { return 0; }
void DrivableVehicle::ResetDriver() {}
void DrivableVehicle::DrowningDummyDriver() {}
void DrivableVehicle::VerySlowUpdate() {}
void DrivableVehicle::DestroyVehicle() {}
void DrivableVehicle::ApplyCenterOfMass(engine::Transform*) {}
void DrivableVehicle::CalculateInertiaTensor() {}
void DrivableVehicle::Effects(const engine::Collision&) {}
void DrivableVehicle::StopSound() {}
void DrivableVehicle::Awake() {}
void DrivableVehicle::OnEnable() {}
void DrivableVehicle::FixedUpdate() {}
void DrivableVehicle::OnCollisionEnter(const engine::Collision&) {}
engine::Routine DrivableVehicle::CheckingIsOnWater() { co_return; }

}  // namespace Game::Vehicle
