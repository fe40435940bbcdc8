/*
 * Adapts the base vehicle's ride cycle to a two-wheeler that would fall over without help. Drive
 * locks the roll axis, SteerStabilization then leans the body by setting its rotation directly,
 * and FreeBody and ThrowRider unlock the roll again. An NPC rider comes off through damage with a
 * known attacker or through a hard collision, and both routes end in ThrowRider. The damage route
 * rests on the subscription made in SetDummyDriver, which is undone when the dummy driver goes
 * back to the pool.
 */
#include "game/vehicles/DrivableMotorcycle.h"

#include "game/vehicles/DrivableBike.h"

#include "engine/animation/Animator.h"
#include "engine/math/Mathf.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/WheelCollider.h"
#include "engine/platform/Log.h"
#include "game/core/PoolManager.h"
#include "game/npc/DriverStatus.h"
#include "game/player/WaterSensor.h"
#include "game/vehicles/DummyDriver.h"
#include "game/vehicles/VehicleController.h"
#include "game/vehicles/VehicleSpecific.h"
#include "game/vehicles/VehicleStatus.h"

namespace Game::Vehicle {

using engine::Vector3;
using GlobalComponent::PoolManager;

namespace {
constexpr float kDefaultModelHeight = 2;
constexpr float kStopBrakeTorque = 400;
constexpr float kRollPerSteer = -0.5f;
constexpr float kRollFollow = 15;
}  // namespace

engine::Animator* DrivableMotorcycle::animator() const { return GetComponent<engine::Animator>(); }

// Speed plays no part, unlike in the base check. Entry is refused only when the bike is deep and
// its sensor is in water, so a bike without a sensor can still be entered.
bool DrivableMotorcycle::IsAbleToEnter() {
    if (!DeepInWater) return true;
    const Character::WaterSensor* sensor = WaterSensor.Get();
    return !(sensor && sensor->InWater());
}

void DrivableMotorcycle::Init() {
    DrivableVehicle::Init();
    if (VehicleStatus* status = GetVehicleStatus()) status->Initialization(true);
    ChangeBodyColor(BodyRenderers);
    if (PoolManager* pool = PoolManager::Existing()) {
        engine::Handle<DrivableMotorcycle> self(this);
        // The callback outlives this call, so it holds a handle and does nothing if the bike is
        // gone by then.
        pool->AddBeforeReturnEvent(this, [self](engine::GameObject*) {
            if (DrivableMotorcycle* bike = self.Get()) bike->FreeBody();
        });
    }
    // The centre of mass is set on a free body; the constraints come back after.
    engine::Rigidbody* body = MainRigidbody();
    const engine::RigidbodyConstraints kept = body ? body->Constraints() : engine::RigidbodyConstraints::None;
    if (body) body->SetConstraints(engine::RigidbodyConstraints::None);
    ApplyCenterOfMass(VehiclePoints.CenterOfMass.Get());
    if (body) body->SetConstraints(kept);
}

void DrivableMotorcycle::FreeBody() {
    if (engine::Rigidbody* body = MainRigidbody()) body->ResetInertiaTensor();
    ConstraintsSetup(false);
}

void DrivableMotorcycle::Drive(Character::Player* driver) {
    DrivableVehicle::Drive(driver);
    ApplyCenterOfMass(VehiclePoints.CenterOfMass.Get());
    ConstraintsSetup(true);
    EnableBikeTrigger(BikeTrigger.Get(), true);
}

void DrivableMotorcycle::GetOut() {
    DrivableVehicle::GetOut();
    EnableBikeTrigger(BikeTrigger.Get(), false);
}

void DrivableMotorcycle::ConstraintsSetup(bool isIn) {
    if (engine::Rigidbody* body = MainRigidbody())
        body->SetConstraints(isIn ? engine::RigidbodyConstraints::FreezeRotationZ : engine::RigidbodyConstraints::None);
}

void DrivableMotorcycle::SteerStabilization(float steer) {
    engine::Rigidbody* body = MainRigidbody();
    if (!body) return;
    const Vector3 own = GetTransform()->EulerAngles();
    // The target lean is half the steer with the opposite sign: a steer of 20 aims at a roll of
    // -10. At a step of 0.02 s the blend is 0.02 * 15 = 0.3 of the remaining angle. Pitch and yaw
    // are passed through from the transform.
    const float roll = engine::Mathf::LerpAngle(body->Rotation().EulerAngles().z, kRollPerSteer * steer,
                                                engine::Time::DeltaTime() * kRollFollow);
    body->SetRotation(engine::Quaternion::Euler(own.x, own.y, roll));
}

void DrivableMotorcycle::StopVehicle() {
    GetGameObject()->ForEachComponentInChildren<engine::WheelCollider>(true, [](engine::WheelCollider* wheel) {
        // The motor is cut as well as braked, or a torque left from riding would work against the
        // brakes.
        wheel->SetMotorTorque(0);
        wheel->SetBrakeTorque(kStopBrakeTorque);
    });
    if (engine::Rigidbody* body = MainRigidbody()) body->SetVelocity(Vector3::Zero());
}

// Point 0 serves the left and point 1 the right, the reverse of the base class.
Vector3 DrivableMotorcycle::GetExitPosition(bool toLeft) { return EnterPointPosition(toLeft ? 0 : 1); }

// True only when both sides are blocked, and offset then points straight up. With a single side
// blocked the result is false but offset is still filled: it leads from the driver to enter point
// 0 after a left hit, or to point 1 after a right hit. With both sides clear it stays zero.
bool DrivableMotorcycle::IsDoorBlockedOffset(const engine::LayerMask& blockedLayerMask, engine::GameObject* driver,
                                             Vector3& offset, bool) {
    using engine::Physics;
    using QTI = engine::QueryTriggerInteraction;
    offset = Vector3::Zero();
    const engine::Transform* t = GetTransform();
    const VehicleSpecific* model = VehicleSpecificPrefab.Get();
    const Vector3 origin = t->Position() + t->Up() * ((model ? model->MaxHeight : kDefaultModelHeight) / 2);
    const Vector3 right = t->Right();
    const Vector3 at = driver ? driver->GetTransform()->Position() : t->Position();
    const bool leftHit = Physics::Raycast(origin, -right, ExitLeftMinDistance, blockedLayerMask, QTI::Ignore);
    if (leftHit) offset = EnterPointPosition(0) - at;
    const bool rightHit = Physics::Raycast(origin, right, ExitRightMinDistance, blockedLayerMask, QTI::Ignore);
    if (rightHit) offset = leftHit ? Vector3::Up() * ExitUpMinDistance : EnterPointPosition(1) - at;
    return leftHit && rightHit;
}

void DrivableMotorcycle::SetDummyDriver(Vehicle::DummyDriver* driver) {
    DrivableVehicle::SetDummyDriver(driver);
    NPC::DriverStatus* status = driver && driver->HaveDriver() ? driver->DriverStatus.Get() : nullptr;
    if (!status) return;
    // The earlier subscription goes first, so setting the same rider twice does not deliver each
    // hit twice.
    if (NPC::DriverStatus* old = listenedDriverStatus.Get())
        old->DamageEvent -= engine::Bind(static_cast<DrivableVehicle*>(this), &DrivableVehicle::OnDriverStatusDamageEvent);
    status->DamageEvent += engine::Bind(static_cast<DrivableVehicle*>(this), &DrivableVehicle::OnDriverStatusDamageEvent);
    listenedDriverStatus = status;
    PoolManager* pool = PoolManager::Existing();
    if (!pool) return;
    engine::Handle<DrivableMotorcycle> self(this);
    engine::Handle<NPC::DriverStatus> heard(status);
    pool->AddBeforeReturnEvent(driver, [self, heard](engine::GameObject*) {
        DrivableMotorcycle* bike = self.Get();
        if (!bike) return;
        if (NPC::DriverStatus* s = heard.Get())
            s->DamageEvent -= engine::Bind(static_cast<DrivableVehicle*>(bike), &DrivableVehicle::OnDriverStatusDamageEvent);
        // A newer rider may be listened to by now, and that handle must survive.
        if (bike->listenedDriverStatus == heard) bike->listenedDriverStatus.Reset();
        // An attached controller means the bike is being driven, so its roll lock has to stay.
        if (!bike->Controller()) bike->FreeBody();
    });
}

void DrivableMotorcycle::ThrowRider(Character::HitEntity* disturber, const Vector3& direction) {
    Vehicle::DummyDriver* rider = DummyDriver.Get();
    if (!rider || !rider->HaveDriver()) return;
    rider->DropRagdoll(disturber, direction, !rider->DriverDead, false, 0);
    ConstraintsSetup(false);
    if (engine::Rigidbody* body = MainRigidbody()) body->ResetInertiaTensor();
}

void DrivableMotorcycle::OnDriverStatusDamageEvent(float damage, Character::HitEntity* owner) {
    Vehicle::DummyDriver* rider = DummyDriver.Get();
    // Damage without an owner gives no direction to throw in, so the rider stays on.
    if (!owner || !rider || !rider->HaveDriver()) return;
    const engine::GameObject* model = rider->initedDriverModel.Get();
    const Vector3 riderAt = model ? model->GetTransform()->Position() : rider->GetTransform()->Position();
    // Points from the attacker to the rider. The throw grows with the damage: 100 points give a
    // vector of length 100 * 0.003 = 0.3.
    const Vector3 away = -(owner->GetTransform()->Position() - riderAt).Normalized();
    ThrowRider(owner, away * damage * DamageForDropMultipler);
}

void DrivableMotorcycle::OnCollisionEnter(const engine::Collision& collision) {
    DrivableVehicle::OnCollisionEnter(collision);
    if (collision.ContactCount() == 0) return;
    const engine::ContactPoint& contact = collision.GetContact(0);
    // The sign is kept here, so a negative impact never unseats the NPC rider; at SpeedForDrop =
    // 5, an impact of exactly 5 leaves him seated too.
    const float impact = Vector3::Dot(collision.RelativeVelocity(), contact.normal);
    const NPC::DriverStatus* driver = CurrentDriver.Get();
    if (driver && driver->IsPlayer())
        if (VehicleController* attached = Controller()) attached->DropFromSpeed(impact);
    Vehicle::DummyDriver* rider = DummyDriver.Get();
    if (impact <= SpeedForDrop || !rider || !rider->HaveDriver()) return;
    // Stays null unless the bike hit another vehicle's damage model; then that vehicle's driver,
    // if there is one, is held responsible.
    Character::HitEntity* disturber = nullptr;
    if (const engine::Collider* other = collision.GetCollider())
        if (const VehicleStatus* status = other->GetComponent<VehicleStatus>())
            if (DrivableVehicle* vehicle = status->rootDrivableVehicle.Get()) disturber = vehicle->CurrentDriver.Get();
    ThrowRider(disturber, contact.normal);
}

}  // namespace Game::Vehicle
