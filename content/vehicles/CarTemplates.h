#pragma once
// The city car as pooled templates: the drivable car (body, paint, wheels on their colliders,
// points to get in and out by, damage model, water sensor, door sounds), its model data (the
// detailed model with hinged doors run by the door controller, brake lamps, seated driver
// skeletons), its engine sound set, its driving controller, and the seat proxy that stands
// for the player at the wheel. Cars are parked at the city's parking points.
#include <cstdint>
#include <string_view>
#include <vector>

#include "content/city/CityLayout.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "game/core/SlowUpdateProc.h"

namespace engine {
class GameObject;
}

namespace Game::Vehicle {
class DrivableCar;
}

namespace Content {

class CarTemplates {
public:
    // Pools go by the template's last name.
    static constexpr std::string_view kCar = "Prefab/Vehicles/CityCar";
    static constexpr std::string_view kCarSpecific = "Prefab/Vehicles/CityCarSpecific";
    static constexpr std::string_view kCarController = "Prefab/Vehicles/CityCarController";
    static constexpr std::string_view kCarSounds = "Prefab/Vehicles/CityCarSounds";
    static constexpr std::string_view kScratchSparks = "Prefab/Vehicles/CarScratchSparks";
    static constexpr std::string_view kDriverStatus = "Prefab/Vehicles/DriverStatus";

    static constexpr float kMass = 1200;
    static constexpr float kHealth = 700;
    static constexpr float kMaxSpeed = 120;  // km/h
    // Suspension of a small family car: about 1.7 Hz on each corner's share of the weight,
    // damped to 60 % of critical, and room to travel either way from where it rests.
    static constexpr float kSuspensionDistance = 0.25f;
    static constexpr float kSpring = 35000;
    static constexpr float kDamper = 4500;
    static constexpr float kSpringTarget = 0.75f;
    static constexpr float kWheelMass = 20;
    // Extension of a spring under its quarter of the weight.
    static constexpr float RestExtension() {
        return kSpringTarget * kSuspensionDistance - kMass * 9.81f / 4.0f / kSpring;
    }
    // Side clearance the exit probes look for beside the doors.
    static constexpr float kExitSideDistance = 1.9f;
    // Copies made while the scene loads: every car the placer parks at once and a few driven off,
    // so that the pool never grows during play (a grown copy is a frame's allocations).
    static constexpr int32_t kWarmCars = 28;

    // What keeps a car door from opening for the driver: the static world and walls.
    static int32_t DoorBlockingLayers();

    // Every template; idempotent.
    static void RegisterTemplates();
    // The seat proxy alone (the player's models carry it); idempotent.
    static void RegisterSeatProxy();
    static void WarmPools();
    // A car from the pool standing at a parking point, parked.
    static Game::Vehicle::DrivableCar* Park(const ParkingPoint& point);
    // What parks the cars once the scene being built has woken up.
    static void AddToScene();
};

// Parks cars at the city's parking points in the active world: the one beside "PlayerStart" at
// once, the others out of the hero's sight; a spot whose car was driven off or went back to
// the pool is filled again later, out of sight. At most kMaxParked stand at a time.
class ParkedCars : public engine::Behaviour {
public:
    static constexpr float kHiddenDistance = 80;
    // Spots further than this from the hero stay empty.
    static constexpr float kParkingRadius = 160;
    static constexpr size_t kMaxParked = 24;
    // A car this far from its spot has left it.
    static constexpr float kLeftSpotDistance = 3;

    struct Spot {
        ParkingPoint point;
        engine::Handle<Game::Vehicle::DrivableCar> car;
    };

    void Start() override;
    void FixedUpdate() override;
    const std::vector<Spot>& Spots() const { return spots; }

private:
    void SlowUpdate();
    bool Holds(const Spot& spot) const;

    std::vector<Spot> spots;
    Game::GlobalComponent::SlowUpdateProc slowUpdate{this, &ParkedCars::SlowUpdate, 2.0f};
};

}  // namespace Content
