#pragma once
// The damage model of a drivable vehicle, on a child of the vehicle: its health, hits with
// sparks, whether its driver can be hurt through it, and the camera markers that keep the chase
// camera from colliding with the body the player drives. Smoke, fire and the wreck come with the
// vehicle damage.
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/player/HitEntity.h"

namespace engine {
class Collider;
}

namespace Game::Character::Camera {
class IgnoreCollision;
}

namespace Game::Vehicle {

class DrivableVehicle;

class VehicleStatus : public Character::HitEntity {
public:
    // The driver cannot be hurt through the vehicle.
    bool IsArmored = false;
    bool canIgniteCar = true;
    // Further colliders the camera ignores while the player drives.
    std::vector<engine::Handle<engine::Collider>> AdditionalColliders;
    engine::Handle<engine::GameObject> DestroyReplace;
    engine::Vector3 DestroyOffset;
    engine::Handle<engine::GameObject> SmokePoint;
    engine::Handle<engine::GameObject> Explosion;
    float ReplacementDestroyTime = 5;
    // The vehicle this health belongs to (the one among the parents when not set); blasts
    // push its body.
    engine::Handle<DrivableVehicle> rootDrivableVehicle;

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

    // The camera stops colliding with the body and its further colliders, and back.
    void SetCameraIgnoreCollision();
    void RemoveCameraIgnoreCollision();

    void OnEnable() override;
    void Start() override;

private:
    DrivableVehicle* RootVehicle() const;
    // The vehicle went back to the pool while driven.
    void RemoveCameraIgnoreOnReturn(engine::GameObject* root);

    std::vector<engine::Handle<Character::Camera::IgnoreCollision>> ignoreCollisionsInstance;
};

}  // namespace Game::Vehicle
