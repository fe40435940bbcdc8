#pragma once
// Drives a car from the "Horizontal" and "Vertical" axes: pull and wheel torques, six gears,
// the engine pitch and clips, brake lights and squeal, scrape sparks.
#include <functional>
#include <memory>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/economy/StatsList.h"
#include "game/vehicles/VehicleController.h"

namespace engine {
class AudioClip;
class PhysicMaterial;
class WheelCollider;
}  // namespace engine

namespace Game::Vehicle {

class CarSpecific;
class VehicleSound;
class VehicleStatus;

class CarController : public VehicleController {
public:
    static constexpr const char* SteerAxeName = "Horizontal";
    static constexpr const char* ThrottleAxeName = "Vertical";
    static constexpr float SteerMaxAngle = 30;
    static constexpr float EngineTorque = 30000;
    static constexpr float PullForce = 800000;
    static constexpr float RotateForce = 1000;
    static constexpr float StabilizationForce = 3000000;
    static constexpr int32_t GearsCount = 6;
    static constexpr float BrakeTorque = 100;
    static constexpr float normalizedImpactAngle = 0.7f;
    static constexpr float minScratchVelocity = 3;
    static constexpr float lastGearOverallPercentage = 0.3f;
    static constexpr float StartPitch = 0.7f;

    engine::Handle<engine::GameObject> ScratchParticles;
    float SpeedAchievement = 200;
    std::shared_ptr<engine::PhysicMaterial> minFrictionMaterial;
    std::shared_ptr<engine::PhysicMaterial> standartFrictionMaterial;

    Vehicle::VehicleType GetVehicleType() const override { return Vehicle::VehicleType::Car; }
    void Init(Vehicle::DrivableVehicle* drivableVehicle) override;
    void Animate(Vehicle::DrivableVehicle* drivableVehicle) override;
    void DeInit(std::function<void()> callbackAfterDeInit) override;
    void StopVehicle(bool inMoment) override;
    void Particles(const engine::Collision& collision) override;
    bool EnabledToExit() override;
    void Drowning() override;
    void StopEffectSound() override;

    virtual void ProceedEnginePitchSound(float throttle);
    virtual void ShiftGears(float throttle);
    virtual void BrakeEffect();

    // Top speed, km/h (half in reverse), scaled by the driver's stat.
    float CalcMaxSpeed(bool isReverse);
    // Signed forward speed, km/h.
    float CalcSpeedKmh();
    // Every wheel touches the ground.
    bool OnGround();
    void ProceedEngineSound(int32_t id);
    void OnHit(const engine::Vector3& point);

    int32_t CurrentGear() const { return currGear; }
    float GearEffect() const { return gearEffect; }
    float SpeedToNextGear() const { return speedToNextGear; }
    bool IsBraking() const { return isBraking; }

    void Update() override;
    void FixedUpdate() override;

protected:
    void DeferredDeInit();
    // The engine clips and gear-shift sound in use: the model's own over the sound set's.
    const std::vector<std::shared_ptr<engine::AudioClip>>& EngineClips() const;
    void SetBrakeTorques(float torque);
    float PlayerStat(Shop::StatsList stat) const;

    float speed = 0;
    engine::Handle<CarSpecific> carSpecific;
    engine::Handle<VehicleStatus> vehicleStatus;
    std::vector<engine::Handle<engine::WheelCollider>> wheels;
    std::vector<engine::Handle<engine::WheelCollider>> steerWheels;
    std::function<void()> deInitAction;
    engine::Handle<VehicleSound> vehicleSound;
    int32_t currGear = 0;
    float speedToNextGear = 0;
    float gearEffect = 0;
    float shiftGearTimer = 0;
    float shiftGearTimeOut = 0.9f;
    float averageSpeed = 0;
    bool reducePitch = false;
    bool isBraking = false;
    bool inited = false;
    // Taken over from the model data at Init, so the shared sound set is never rewritten.
    const std::vector<std::shared_ptr<engine::AudioClip>>* modelEngineClips = nullptr;
    std::shared_ptr<engine::AudioClip> gearShiftClip;
};

}  // namespace Game::Vehicle
