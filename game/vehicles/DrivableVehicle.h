#pragma once
// Base of every vehicle body that stands in the world and can be driven: its rigid body set-up,
// paint, doors and exits, who sits at the wheel, the hand-over to a pooled driving controller
// when the player takes it, collision damage and sounds, water, the walk-to obstacle and the
// despawn of vehicles that left the active world.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/Routine.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/IInitable.h"
#include "game/core/SlowUpdateProc.h"
#include "game/vehicles/VehicleType.h"

namespace engine {
class BoxCollider;
class Collision;
class Material;
class NavMeshObstacle;
class RendererComponent;
class Transform;
struct LayerMask;
}  // namespace engine

namespace Game::Character {
class HitEntity;
class Player;
class WaterSensor;
}  // namespace Game::Character

namespace Game::NPC {
class DriverStatus;
}

namespace Game::Vehicle {

class DummyDriver;
class VehicleController;
class VehicleSound;
class VehicleSource;
class VehicleSpecific;
class VehicleStatus;

class DrivableVehicle : public engine::Behaviour, public GlobalComponent::IInitable {
public:
    struct VehiclePointsContainer {
        engine::Handle<engine::Transform> CenterOfMass;
        engine::Handle<engine::Transform> DriverPosition;
        engine::Handle<engine::Transform> TrafficDriverPosition;
        // 0 and 1 the two doors (GetExitPosition); 2 the forced exit, 3 the carjack point.
        std::vector<engine::Handle<engine::Transform>> EnterFromPositions;
        engine::Handle<engine::Transform> JumpOutPosition;
    };

    static constexpr float MaxSpeedToEnter = 20;
    static constexpr float MagicConstant = 0.083f;
    static constexpr float BrakeTorqueOnStart = 10;
    static constexpr float relativeSpeedForStrongHit = 30;
    static constexpr float relativeSpeedForHitSmallDynamic = 7;
    static constexpr float relativeSpeedForHitBigDynamic = 2;

    bool TaskVehile = false;
    bool DebugLog = false;
    VehicleSize carSize = VehicleSize::Normal;
    engine::Handle<engine::GameObject> VehicleSubstrateColider;
    engine::Handle<engine::GameObject> Wheels;
    engine::Handle<engine::GameObject> VehicleControllerPrefab;
    engine::Handle<VehicleSpecific> VehicleSpecificPrefab;
    engine::Handle<VehicleSound> SoundsPrefab;
    engine::Handle<engine::GameObject> SimpleModel;
    std::vector<engine::Handle<engine::RendererComponent>> BodyRenderers;
    std::vector<std::shared_ptr<engine::Material>> BodyMaterials;
    int32_t currentMaterialIndex = 0;
    bool Tuning = true;
    bool OnGround = false;
    float Acceleration = 1;
    float MaxSpeed = 100;
    float DamagePerSpeed = 10;
    float SpeedForImpact = 7;
    bool DamagingFromCollision = true;
    VehiclePointsContainer VehiclePoints;
    engine::Handle<Character::WaterSensor> WaterSensor;
    float MaxAcceptableWaterHigh = 0.8f;
    engine::Handle<NPC::DriverStatus> CurrentDriver;
    float playerAccelerationStatMultiplyer = 1;
    float playerMaxSpeedStatMultiplyer = 1;
    bool AnimateGetInOut = true;
    bool DeepInWater = false;
    engine::Handle<Vehicle::DummyDriver> DummyDriver;
    int32_t bodyMaterialIndex = -1;
    float ExitRightMinDistance = 0;
    float ExitLeftMinDistance = 0;
    float ExitUpMinDistance = 3;
    // How fast the player's body blends into the seat (the seat blending's factor).
    float ToSitPositionLerpTic = 0.2f;

    // Pool take and return.
    void Init() override;
    void DeInit() override;

    virtual VehicleType GetVehicleType() const { return VehicleType::Car; }
    virtual bool HasExitAnimation() const { return true; }
    virtual bool HasEnterAnimation() const { return true; }
    virtual bool IsControlsPlayerAnimations() const { return false; }
    // Anti-roll torque for the controllers and AI drivers; cars and motorbikes override.
    virtual void ApplyStabilization(float force) { (void)force; }
    virtual void OnDriverStatusDamageEvent(float damage, Character::HitEntity* owner) { (void)damage, (void)owner; }
    virtual void CheckLocationOnGround() { OnGround = true; }
    virtual void SetDummyDriver(Vehicle::DummyDriver* driver);
    virtual bool IsAbleToEnter();
    virtual bool PointOnTheLeft(const engine::Vector3& pointPosition);
    virtual void ConstraintsSetup(bool isin) { (void)isin; }
    // The player takes the wheel: the pooled driving controller takes over.
    virtual void Drive(Character::Player* driver);
    virtual void SteerStabilization(float steer) { (void)steer; }
    // The player leaves; GetOutVehicleEvent follows once the controller has cleaned up.
    virtual void GetOut();
    virtual bool AddObstacle();
    virtual void RemoveObstacle();
    virtual void StopVehicle();
    virtual void SpecificCollision(const engine::Collision& collision) { (void)collision; }
    virtual void OpenVehicleDoor(VehicleDoor door, bool isGettingIn) { (void)door, (void)isGettingIn; }
    virtual engine::Vector3 GetExitPosition(bool toLeft);
    // Where entry point `index` stands; the vehicle's own position (logged) without it.
    engine::Vector3 EnterPointPosition(size_t index);
    // Whether the near-side exit is blocked, with the offset at which to place the driver.
    virtual bool IsDoorBlockedOffset(const engine::LayerMask& blockedLayerMask, engine::GameObject* driver,
                                     engine::Vector3& offset, bool horizontalCheckOnly);

    VehicleStatus* GetVehicleStatus();
    engine::Rigidbody* MainRigidbody() {
        if (!mainRigidbody.Get()) mainRigidbody = GetComponent<engine::Rigidbody>();
        return mainRigidbody.Get();
    }
    bool DriverIsVulnerable();
    VehicleSource* GetVehicleSource();
    // None without paints.
    std::shared_ptr<engine::Material> GetBodyMaterial() const;
    void ChangeBodyColor(const std::vector<engine::Handle<engine::RendererComponent>>& renderers);
    void ChangeSubstrate(bool isSubstrate);
    void SetPlayerStats(bool reset);
    // Signed forward speed, km/h.
    float Speed();
    void ResetDriver();
    void DrowningDummyDriver();
    void VerySlowUpdate();
    void DestroyVehicle();
    void ApplyCenterOfMass(engine::Transform* newCenterOfMass);
    void CalculateInertiaTensor();
    void Effects(const engine::Collision& collision);
    void StopSound();
    VehicleController* Controller() const;
    bool IsTransformer() const { return isTransformer; }
    float WaterDepth() const { return waterDepth; }

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

protected:
    engine::Routine CheckingIsOnWater();

    engine::Handle<engine::NavMeshObstacle> obstacle;
    engine::Handle<engine::BoxCollider> boxSource;
    std::optional<GlobalComponent::SlowUpdateProc> verySlowUpdateProc;
    float waterDepth = -1000;
    float hitTimer = 1;
    bool isTransformer = false;
    engine::Handle<VehicleSource> vehicleSource;
    engine::Handle<VehicleController> controller;
    engine::Handle<VehicleController> oldController;
    engine::Handle<VehicleStatus> vehStatus;

private:
    engine::Handle<engine::Rigidbody> mainRigidbody;
};

}  // namespace Game::Vehicle
