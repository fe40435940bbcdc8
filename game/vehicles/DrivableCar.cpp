/*
 * Adds wheels and doors to the common vehicle logic: ground contact, anti-roll torque, door
 * sounds, and a pooled model copy that plays the door animation. OpenVehicleDoor swaps the simple
 * model for the copy and starts a routine that returns it; Drive and DeInit return it early. The
 * handle to that copy and the door lock are shared by all of these, and a callback set on the pool
 * clears them when the copy goes back.
 */
#include "game/vehicles/DrivableCar.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/WheelCollider.h"
#include "engine/platform/Log.h"
#include "game/core/PoolManager.h"
#include "game/vehicles/CarSpecific.h"
#include "game/vehicles/SteeringWheels.h"
#include "game/vehicles/VehicleController.h"
#include "game/vehicles/VehicleSpecific.h"

namespace Game::Vehicle {

using engine::Vector3;
using GlobalComponent::PoolManager;

void DrivableCar::ReleaseBrakes() {
    for (engine::WheelCollider* wheel : GetComponentsInChildren<engine::WheelCollider>(true)) wheel->SetBrakeTorque(0);
}

void DrivableCar::Awake() {
    DrivableVehicle::Awake();
    steeringWheels = GetComponentInChildren<SteeringWheels>(true);
    if (!steeringWheels.Get()) engine::Log::Warning("Drivable car without steeringWheels");
    wheels.clear();
    for (engine::WheelCollider* wheel : GetComponentsInChildren<engine::WheelCollider>(true)) wheels.emplace_back(wheel);
}

void DrivableCar::CheckLocationOnGround() {
    OnGround = false;
    // One grounded wheel is enough, so the search stops at the first.
    for (const auto& handle : wheels) {
        const engine::WheelCollider* wheel = handle.Get();
        // Parked wheels are switched off and touch nothing.
        if (wheel && wheel->GetGameObject()->ActiveInHierarchy() && wheel->IsGrounded()) {
            OnGround = true;
            return;
        }
    }
}

void DrivableCar::ApplyStabilization(float force) {
    // Relies on the flag CheckLocationOnGround left: a car in the air gets no torque.
    if (!OnGround) return;
    engine::Rigidbody* body = MainRigidbody();
    if (!body) return;
    const engine::Transform* centerOfMass = VehiclePoints.CenterOfMass.Get();
    const Vector3 center = centerOfMass ? centerOfMass->Position() : body->Position();
    const Vector3 right = body->GetTransform()->Right();
    float sum = 0;
    for (const auto& handle : wheels) {
        const engine::WheelCollider* wheel = handle.Get();
        // Skipping wheels without suspension travel also keeps the division below from dividing by
        // zero.
        if (!wheel || wheel->SuspensionDistance() <= 0) continue;
        Vector3 pose;
        engine::Quaternion turn;
        wheel->GetWorldPose(pose, turn);
        const Vector3 mount = wheel->GetTransform()->Position();
        // How far the wheel sits from its mount, as a share of the travel: 0.1 away with a travel
        // of 0.2 gives 0.5.
        const float compression = (pose - mount).Magnitude() / wheel->SuspensionDistance();
        // The dot product is the sideways lever arm, positive for wheels left of the centre and
        // negative for those on the right, so equal shares on both sides cancel out. With arms of
        // 0.8, a left share of 0.5 and a right one of 0.25 give 0.4 - 0.2 = 0.2; a force of 1000
        // then makes a roll torque of 200.
        sum += compression * Vector3::Dot(center - mount, right);
    }
    body->AddRelativeTorque(Vector3(0, 0, sum * force));
}

void DrivableCar::OpenVehicleDoor(VehicleDoor door, bool isGettingIn) {
    VehicleSpecific* prefab = VehicleSpecificPrefab.Get();
    PoolManager* pool = PoolManager::Existing();
    // A car with a controller, or one whose door copy is still out, takes no second copy.
    if (controller.Get() || vehicleSpecific.Get() || !prefab || !pool) return;
    VehicleSpecific* held = pool->GetFromPool<VehicleSpecific>(prefab);
    if (!held) return;
    vehicleSpecific = held;
    whileDoorOpenLock = true;
    // The callback may outlive the car, so it holds handles and looks the car up again instead of
    // keeping a raw pointer.
    engine::Handle<DrivableCar> self(this);
    engine::Handle<VehicleSpecific> heldHandle(held);
    pool->AddBeforeReturnEvent(held, [self, heldHandle](engine::GameObject*) {
        DrivableCar* car = self.Get();
        // Acts only while the car still holds this very copy; a late return must not clear the
        // handle of another one.
        if (!car || car->vehicleSpecific != heldHandle) return;
        car->vehicleSpecific.Reset();
        car->whileDoorOpenLock = false;
        // The simple model comes back only when no controller is attached.
        if (!car->controller.Get())
            if (engine::GameObject* simple = car->SimpleModel.Get()) simple->SetActive(true);
    });
    if (engine::GameObject* simple = SimpleModel.Get()) simple->SetActive(false);
    engine::Rigidbody* body = MainRigidbody();
    engine::Transform* t = held->GetTransform();
    t->SetParent(body ? body->GetTransform() : GetTransform(), false);
    t->SetLocalPosition(Vector3::Zero());
    t->SetLocalRotation(engine::Quaternion::Identity());
    auto* carData = dynamic_cast<CarSpecific*>(held);
    if (engine::Animator* animator = carData ? carData->CarAnimator.Get() : nullptr) {
        animator->SetBool(CarSpecific::EnterInCarAnimatorBool, isGettingIn);
        animator->SetTrigger(door == VehicleDoor::LeftDoor ? CarSpecific::LeftDoorOpenTrigger
                                                           : CarSpecific::RightDoorOpenTrigger);
    }
    // The time sets both the lock and the return: a GetOutAnimationTime of 3 frees the car after
    // 1.5 seconds and returns the copy after 3. Model data that is not a CarSpecific gets 1
    // second.
    StartRoutine(ReturnToPoolVehicleSpecific(carData ? carData->GetOutAnimationTime : 1.0f));
}

engine::Routine DrivableCar::ReturnToPoolVehicleSpecific(float t) {
    // Remembered across the waits: if the copy has been returned early or replaced by another, the
    // routine ends without touching the lock or the new copy.
    const engine::Handle<VehicleSpecific> held = vehicleSpecific;
    co_await engine::WaitForSeconds{t / 2};
    if (vehicleSpecific != held) co_return;
    whileDoorOpenLock = false;
    co_await engine::WaitForSeconds{t / 2};
    if (vehicleSpecific != held) co_return;
    ReturnHeldVehicleSpecific();
}

void DrivableCar::ReturnHeldVehicleSpecific() {
    VehicleSpecific* held = vehicleSpecific.Get();
    if (!held) return;
    // The return may run the callback set in OpenVehicleDoor, which compares the handle, so the
    // handle is reset only afterwards.
    if (PoolManager* pool = PoolManager::Existing()) pool->ReturnToPool(held);
    // Cleared by the return already, unless the pool did not know the copy.
    vehicleSpecific.Reset();
    whileDoorOpenLock = false;
}

void DrivableCar::Drive(Character::Player* driver) {
    // The door copy leaves and the lock opens before the base starts the drive.
    ReturnHeldVehicleSpecific();
    DrivableVehicle::Drive(driver);
}

void DrivableCar::DeInit() {
    ReturnHeldVehicleSpecific();
    DrivableVehicle::DeInit();
}

namespace {
// Both door sources stop before one plays.
void PlayDoor(engine::AudioSource* open, engine::AudioSource* close, engine::AudioSource* play, const char* missing) {
    if (open) open->Stop();
    if (close) close->Stop();
    if (play) play->Play();
    else engine::Log::Warning(missing);
}
}  // namespace

void DrivableCar::OpenDoorSound() {
    PlayDoor(OpenSource.Get(), CloseSource.Get(), OpenSource.Get(), "VehicleDoorSound 没有关联 OpenSource");
}

void DrivableCar::CloseDoorSound() {
    PlayDoor(OpenSource.Get(), CloseSource.Get(), CloseSource.Get(), "VehicleDoorSound 没有关联 CloseSource");
}

// The lock is tested first, so the base is not even asked during the first half of the door
// animation.
bool DrivableCar::IsAbleToEnter() { return !whileDoorOpenLock && DrivableVehicle::IsAbleToEnter() && !DeepInWater; }

}  // namespace Game::Vehicle
