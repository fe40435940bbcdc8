#pragma once
// Base of the driving controllers: taken from the pool when the player takes a vehicle, it turns
// the player's input into forces on the vehicle's body, switches the control panel and the
// camera, keeps the driver's gauges ticking and reacts when the vehicle sinks; given back when
// the player gets out.
#include <functional>
#include <string>

#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/physics/Rigidbody.h"
#include "game/camera/CameraModeType.h"
#include "game/vehicles/VehicleType.h"

namespace engine {
class AudioSource;
class Collision;
}  // namespace engine

namespace Game::Character {
class Player;
}

namespace Game::Vehicle {

class DrivableVehicle;
class VehicleSpecific;

class VehicleController : public engine::Behaviour {
public:
    static const char* const SinkingWarning;

    Character::Camera::Type CameraModeType = Character::Camera::Type::ThirdPersonVehicle;
    std::string ConfigName = "Default";
    Vehicle::VehicleType VehicleType = Vehicle::VehicleType::Car;
    engine::Handle<engine::AudioSource> EngineAudioSource;
    engine::Handle<engine::AudioSource> BrakeAudioSource;
    engine::Handle<Character::Player> player;
    bool IsInitialized = false;
    engine::Handle<engine::Rigidbody> MainRigidbody;
    engine::Handle<Vehicle::DrivableVehicle> DrivableVehicle;
    engine::Vector3 primordialCenterOfMass;
    engine::Handle<Vehicle::VehicleSpecific> VehicleSpecific;
    bool engineEnabled = true;

    virtual Vehicle::VehicleType GetVehicleType() const { return VehicleType; }
    virtual void Init(Vehicle::DrivableVehicle* drivableVehicle);
    virtual void Animate(Vehicle::DrivableVehicle* drivableVehicle) { (void)drivableVehicle; }
    void DeInit() { DeInit(nullptr); }
    // The callback runs last, at once or after the door animation.
    virtual void DeInit(std::function<void()> callbackAfterDeInit);
    virtual void StopVehicle(bool inMoment) { (void)inMoment; }
    virtual void Particles(const engine::Collision& collision) { (void)collision; }
    virtual void EnableEngine() { engineEnabled = true; }
    virtual void DisableEngine() { engineEnabled = false; }
    // False makes the player's get-out a crash exit.
    virtual bool EnabledToExit() { return true; }
    virtual void DropFrom() {}
    // A two-wheeler's crash: the impact along the contact (the rider may fall).
    virtual void DropFromSpeed(float impact) { (void)impact; }
    virtual void Drowning() { DisableEngine(); }
    virtual void SetCameraFollowTarget(Vehicle::DrivableVehicle* drivableVehicle);
    virtual void StopEffectSound() {}
    void SetInitialization(bool value) { IsInitialized = value; }

    void FixedUpdate() override;

protected:
    // The player of the vehicle handling, kept as the driver.
    Character::Player* TakePlayer();
    // The gauges and the sinking check; true when the vehicle sinks and nothing else may run.
    bool BaseFixedStep();
};

}  // namespace Game::Vehicle
