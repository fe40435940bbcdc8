#pragma once
// A motorbike: entered at any speed, ridden with its roll held, left to the reversed sides, and
// its NPC rider thrown off by any hit with an attacker or by a hard crash.
#include "engine/object/Handle.h"
#include "game/vehicles/DrivableVehicle.h"

namespace engine {
class Animator;
class Behaviour;
}  // namespace engine

namespace Game::Vehicle {

class DrivableMotorcycle : public DrivableVehicle {
public:
    static constexpr float SpeedForDrop = 5;
    static constexpr float DamageForDropMultipler = 0.003f;

    engine::Handle<engine::Transform> DriverStatPoint;
    // The rider's crash sensor; on only while the player rides.
    engine::Handle<engine::Behaviour> BikeTrigger;

    VehicleType GetVehicleType() const override { return VehicleType::Motorbike; }
    bool HasEnterAnimation() const override { return true; }
    bool HasExitAnimation() const override { return true; }
    bool IsAbleToEnter() override;
    void ApplyStabilization(float) override {}

    void Init() override;
    void Drive(Character::Player* driver) override;
    void GetOut() override;
    void ConstraintsSetup(bool isIn) override;
    void SteerStabilization(float steer) override;
    void StopVehicle() override;
    engine::Vector3 GetExitPosition(bool toLeft) override;
    bool IsDoorBlockedOffset(const engine::LayerMask& blockedLayerMask, engine::GameObject* driver,
                             engine::Vector3& offset, bool horizontalCheckOnly) override;
    void SetDummyDriver(Vehicle::DummyDriver* driver) override;
    void OnDriverStatusDamageEvent(float damage, Character::HitEntity* owner) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    engine::Animator* animator() const;

private:
    // The rider leaves as a ragdoll; the bike may fall over again.
    void ThrowRider(Character::HitEntity* disturber, const engine::Vector3& direction);
    void FreeBody();

    engine::Handle<NPC::DriverStatus> listenedDriverStatus;
};

}  // namespace Game::Vehicle
