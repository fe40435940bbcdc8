/*
 * Runs a helicopter's rotor: blade turning, its sound and the body's drag all follow one value,
 * bladesRotateSpeed. Init zeroes it, and FixedUpdate lets it run down once no controller is
 * attached. Drive and GetOut also take and return the gun controller and switch the water check
 * off and on.
 */
#include "game/vehicles/DrivableHelicopter.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/LayerMask.h"
#include "game/vehicles/VehicleGunController.h"

namespace Game::Vehicle {

using engine::Vector3;

void DrivableHelicopter::Awake() {
    DrivableVehicle::Awake();
    // A negative number means the layer has not been looked up yet.
    if (waterLayerNumber < 0) waterLayerNumber = engine::LayerMask::NameToLayer(WaterLayerName);
    bladesAudioSource = GetComponentInChildren<engine::AudioSource>(true);
    if (engine::AudioSource* source = bladesAudioSource.Get()) source->Stop();
}

void DrivableHelicopter::Init() {
    DrivableVehicle::Init();
    bladesRotateSpeed = 0;
}

void DrivableHelicopter::DeInit() {
    DrivableVehicle::DeInit();
    ReturnGunController(gunControllerLocal);
}

void DrivableHelicopter::Drive(Character::Player* driver) {
    DrivableVehicle::Drive(driver);
    // Flown, it is never "deep in water".
    StopAllRoutines();
    // A gun controller already held is kept, so a repeated Drive does not take a second one.
    if (!gunControllerLocal.Get()) gunControllerLocal = TakeGunController(*this, GunController.Get(), driver);
}

void DrivableHelicopter::GetOut() {
    DrivableVehicle::GetOut();
    ReturnGunController(gunControllerLocal);
    // Left standing, it may sink again.
    StartRoutine(CheckingIsOnWater());
}

bool DrivableHelicopter::AddObstacle() {
    const bool added = DrivableVehicle::AddObstacle();
    // The extra obstacles go on only when the base really added its own.
    if (added)
        if (engine::GameObject* extra = AdditionalObstacles.Get()) extra->SetActive(true);
    return added;
}

void DrivableHelicopter::RemoveObstacle() {
    DrivableVehicle::RemoveObstacle();
    if (engine::GameObject* extra = AdditionalObstacles.Get(); extra && extra->ActiveSelf()) extra->SetActive(false);
}

float DrivableHelicopter::RotorShare() const {
    // A speed of 5 with a maximum of 20 gives 0.25. There is no upper cap, and without a maximum
    // any turning counts as full, which avoids a division by zero.
    if (maxBladeRotateSpeed > 0) return std::max(0.0f, bladesRotateSpeed / maxBladeRotateSpeed);
    return bladesRotateSpeed > 0 ? 1.0f : 0.0f;
}

void DrivableHelicopter::FixedUpdate() {
    DrivableVehicle::FixedUpdate();
    if (bladesRotateSpeed > 0) {
        // Loses 1 unit per second and stops at zero, so a speed of 8 takes 8 seconds to run down.
        if (!Controller()) bladesRotateSpeed = std::max(0.0f, bladesRotateSpeed - engine::Time::FixedDeltaTime());
        // The speed is the turn per physics step, not per second, so no step time is applied.
        if (engine::GameObject* big = BigBlade.Get()) big->GetTransform()->Rotate(Vector3(0, bladesRotateSpeed, 0));
        if (engine::GameObject* small = SmallBlade.Get())
            small->GetTransform()->Rotate(Vector3(bladesRotateSpeed, 0, 0));
    }
    if (engine::AudioSource* sound = bladesAudioSource.Get()) {
        // Tested after the slowing above, so the sound stops in the same step in which the blades
        // do.
        if (bladesRotateSpeed > 0) {
            if (!sound->IsPlaying()) sound->Play();
            sound->SetPitch(RotorShare());
        } else if (sound->IsPlaying()) {
            sound->Stop();
        }
    }
    // A still rotor gives zero drag; at full speed the body gets RigidbodyMaxDrag.
    if (engine::Rigidbody* body = MainRigidbody()) body->SetDrag(RotorShare() * RigidbodyMaxDrag);
}

}  // namespace Game::Vehicle
