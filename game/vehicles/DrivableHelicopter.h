#pragma once
// A helicopter: its gun controller comes from the pool while the player flies it, and its rotor
// spins down when nobody does (sound pitch and drag follow the rotor speed).
#include <cstdint>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/vehicles/DrivableVehicle.h"

namespace engine {
class AudioSource;
}

namespace Game::Vehicle {

class DrivableHelicopter : public DrivableVehicle {
public:
    static constexpr const char* WaterLayerName = "Water";

    engine::Handle<engine::GameObject> GunController;
    engine::Handle<engine::Transform> MinigunPoint;
    std::vector<engine::Handle<engine::Transform>> RocketsPoints;
    engine::Handle<engine::GameObject> BigBlade;
    engine::Handle<engine::GameObject> SmallBlade;
    engine::Handle<engine::GameObject> AdditionalObstacles;
    float RigidbodyMaxDrag = 1;
    // Rotor speed at full power; the helicopter controller sets it (none: 0).
    float maxBladeRotateSpeed = 0;

    VehicleType GetVehicleType() const override { return VehicleType::Copter; }
    bool HasEnterAnimation() const override { return false; }
    bool HasExitAnimation() const override { return false; }

    // Degrees per physics step.
    float CurrentBladesRotateSpeed() const { return bladesRotateSpeed; }
    void SetCurrentBladesRotateSpeed(float speed) { bladesRotateSpeed = speed; }
    static int32_t WaterLayerNumber() { return waterLayerNumber; }
    engine::AudioSource* BladesAudioSource() const { return bladesAudioSource.Get(); }
    engine::GameObject* GunControllerLocal() const { return gunControllerLocal.Get(); }

    void Awake() override;
    void Init() override;
    void DeInit() override;
    void Drive(Character::Player* driver) override;
    void GetOut() override;
    bool AddObstacle() override;
    void RemoveObstacle() override;
    void FixedUpdate() override;

private:
    // Rotor speed as a share of the full speed; without a full speed, a turning rotor counts as full.
    float RotorShare() const;

    static inline int32_t waterLayerNumber = -1;
    float bladesRotateSpeed = 0;
    engine::Handle<engine::GameObject> gunControllerLocal;
    engine::Handle<engine::AudioSource> bladesAudioSource;
};

}  // namespace Game::Vehicle
