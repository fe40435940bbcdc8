#pragma once
// The damage model of a drivable vehicle, on a child of the vehicle: its health, hits with
// sparks, whether its driver can be hurt through it, smoke by damage level, fire that burns it
// down, the blast into a pooled wreck that kills whoever sits inside, crimes against its driver,
// and the camera markers that keep the chase camera from colliding with the body the player drives.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/Routine.h"
#include "game/player/HitEntity.h"

namespace engine {
class Collider;
class ParticleSystem;
}

namespace Game::Character::Camera {
class IgnoreCollision;
}

namespace Game::Vehicle {

class DrivableVehicle;

class VehicleStatus : public Character::HitEntity {
public:
    enum class SmokeState : int32_t { None = 0, Low = 1, Medium = 2, Critical = 3 };
    struct Smoke {
        VehicleStatus::SmokeState SmokeState = SmokeState::None;
        engine::Handle<engine::GameObject> SmokeParticle;
    };
    // Health fraction to smoke level, walked in this order.
    static constexpr std::array<std::pair<float, SmokeState>, 4> SmokeRates{{{0.7f, SmokeState::None},
                                                                             {0.5f, SmokeState::Low},
                                                                             {0.2f, SmokeState::Medium},
                                                                             {0.0f, SmokeState::Critical}}};
    // Upward push and torque range of the wreck.
    static constexpr float DeadVelocity = 250000;
    // Push on the ragdoll of a player killed inside.
    static constexpr float CorpseVelocityPower = 10;
    static constexpr float BurnDamage = 10;
    static constexpr float BurnPeriod = 1;

    // The driver cannot be hurt through the vehicle.
    bool IsArmored = false;
    bool canIgniteCar = true;
    // Further colliders the camera ignores while the player drives.
    std::vector<engine::Handle<engine::Collider>> AdditionalColliders;
    engine::Handle<engine::GameObject> DestroyReplace;
    engine::Vector3 DestroyOffset;
    engine::Handle<engine::GameObject> SmokePoint;
    std::vector<Smoke> CarSmokes;
    engine::Handle<engine::GameObject> Explosion;
    float ReplacementDestroyTime = 5;
    // The vehicle this health belongs to (the one among the parents when not set); blasts
    // push its body.
    engine::Handle<DrivableVehicle> rootDrivableVehicle;
    SmokeState currentSmokeState = SmokeState::None;
    engine::Handle<engine::GameObject> rootObject;
    engine::Handle<engine::GameObject> destroyedObject;
    engine::Handle<engine::GameObject> currentSmoke;
    std::vector<engine::Handle<engine::ParticleSystem>> currentSmokeParticleSystems;
    bool burned = false;

    // Health fraction rounded to one decimal.
    float HealthProcent() const;
    // Whoever sits at the root vehicle's wheel, or none.
    Character::HitEntity* GetVehicleDriver() const;
    const std::vector<engine::Handle<Character::Camera::IgnoreCollision>>& CameraIgnoreMarkers() const {
        return ignoreCollisionsInstance;
    }

    void Initialization(bool setUpHealth = true) override;
    void OnHit(Character::DamageType damageType, Character::HitEntity* owner, float damage,
               const engine::Vector3& hitPos, const engine::Vector3& hitVector, float defenceReduction = 0) override;
    // Every hit on a vehicle shows sparks.
    void SpecifficEffect(const engine::Vector3& hitPos) override;
    void OnDie() override;

    SmokeState CalculateSmokeState(float currentHpProcent) const;
    // The effect template of a level, or none.
    engine::GameObject* GetCurrentSmoke(SmokeState state) const;
    void UpdateSmokeState();
    void IgniteCar();
    void WorsenRelations();
    // The driver dies with the vehicle's killer; then the common death, and the wreck with the
    // blast when both templates are set.
    void OnDieAction(bool notDie);
    void DeInitOnExplosion();
    void Repair(float amount);
    // The player left the vehicle: it can be hurt again.
    void OnPlayerLeft() { Immortal = false; }

    // The camera stops colliding with the body and its further colliders, and back.
    void SetCameraIgnoreCollision();
    void RemoveCameraIgnoreCollision();

    void OnEnable() override;
    void Start() override;

private:
    engine::Routine CarBurned();
    DrivableVehicle* RootVehicle() const;
    // The player is in a vehicle and it is this one.
    bool IsPlayerVehicle() const;
    // The vehicle came back to the pool: alive, not burning, full health, registered.
    void ReviveOnReturn(engine::GameObject* root);
    void ReleaseSmoke();
    // The vehicle went back to the pool while driven.
    void RemoveCameraIgnoreOnReturn(engine::GameObject* root);

    std::vector<engine::Handle<Character::Camera::IgnoreCollision>> ignoreCollisionsInstance;
};

}  // namespace Game::Vehicle
