/*
 * Binds a driving controller to one vehicle and releases it again. Init fills the handles to the
 * vehicle, its body, its model data and the player, and raises IsInitialized last; DeInit lowers
 * the flag first and then empties the handles. The shared fixed step does not look at the flag but
 * copes with empty handles, and its result tells the caller whether the vehicle is sinking.
 */
#include "game/vehicles/VehicleController.h"

#include "engine/audio/AudioSource.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/core/PoolManager.h"
#include "game/core/RadioManager.h"
#include "game/economy/StatsManager.h"
#include "game/hud/DangerIndicator.h"
#include "game/input/Controls.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/WaterSensor.h"
#include "game/vehicles/CarSpecific.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleSound.h"

namespace Game::Vehicle {

namespace {
Character::Player* CurrentPlayer() {
    Character::PlayerInteractionsManager* m = Character::PlayerInteractionsManager::Instance();
    return m ? dynamic_cast<Character::Player*>(m->Player.Get()) : nullptr;
}
}  // namespace

const char* const VehicleController::SinkingWarning = "车辆落水！尽快下车！";

// The field is overwritten even when no player is found, so an earlier driver never lingers in it.
Character::Player* VehicleController::TakePlayer() {
    player = CurrentPlayer();
    return player.Get();
}

void VehicleController::Init(Vehicle::DrivableVehicle* drivableVehicle) {
    if (!drivableVehicle) {
        engine::Log::Error("VehicleController: Init without a vehicle; the controller stays off");
        return;
    }
    // The model data is a pooled copy that this controller holds until DeInit. If the pool is
    // absent or gives nothing, the handle becomes empty and the vehicle is still set up, so code
    // that reads the data must check it.
    if (Vehicle::VehicleSpecific* prefab = drivableVehicle->VehicleSpecificPrefab.Get()) {
        GlobalComponent::PoolManager* pool = GlobalComponent::PoolManager::Existing();
        Vehicle::VehicleSpecific* specific = pool ? pool->GetFromPool(prefab) : nullptr;
        if (specific) {
            engine::Transform* t = specific->GetTransform();
            t->SetParent(GetTransform(), false);
            t->SetLocalPosition(engine::Vector3::Zero());
            t->SetLocalRotation(engine::Quaternion::Identity());
        }
        VehicleSpecific = specific;
    }
    engine::Rigidbody* body = drivableVehicle->MainRigidbody();
    MainRigidbody = body;
    // Read before ApplyCenterOfMass below moves it; in the other order the body's own centre would
    // be lost.
    primordialCenterOfMass = body ? body->CenterOfMass() : engine::Vector3::Zero();
    DrivableVehicle = drivableVehicle;
    // The type comes from the virtual getter, so a derived controller can choose another control
    // panel without changing the field.
    Character::Input::Controls::SetControlsByVehicle(GetVehicleType());
    SetCameraFollowTarget(drivableVehicle);
    TakePlayer();
    drivableVehicle->ApplyCenterOfMass(drivableVehicle->VehiclePoints.CenterOfMass.Get());

    // The engine starts on the model's first clip; a model without engine clips stays silent.
    engine::AudioSource* engineSource = EngineAudioSource.Get();
    const VehicleSound* sounds = drivableVehicle->SoundsPrefab.Get();
    const auto* car = dynamic_cast<const CarSpecific*>(VehicleSpecific.Get());
    // Both the vehicle's sound set and the model's car data must have clips, but the clip played
    // is the car data's first. Data of another kind fails the cast and leaves the source
    // untouched.
    if (engineSource && sounds && !sounds->EngineSounds.empty() && car && !car->EngineSounds.empty() &&
        car->EngineSounds.front()) {
        engineSource->SetClip(car->EngineSounds.front());
        engineSource->Play();
    }
    IsInitialized = true;
}

void VehicleController::SetCameraFollowTarget(Vehicle::DrivableVehicle* drivableVehicle) {
    Character::Camera::CameraManager* cameras = Character::Camera::CameraManager::Instance();
    if (!cameras) return;
    cameras->SetCameraTarget(drivableVehicle ? drivableVehicle->GetTransform() : nullptr);
    Character::Camera::CameraMode* mode = cameras->SetMode(CameraModeType, false);
    // Without a mode of that kind the rig keeps the one it had, whose parameter set stays.
    if (mode && mode->GetType() == CameraModeType) mode->SetCameraConfigMode(ConfigName);
}

// The callback runs after every handle is emptied, so it may set the controller up for another
// vehicle without that being undone here.
void VehicleController::DeInit(std::function<void()> callbackAfterDeInit) {
    IsInitialized = false;
    player = nullptr;
    if (engine::AudioSource* engineSource = EngineAudioSource.Get()) {
        engineSource->Stop();
        engineSource->SetClip(nullptr);
    }
    MainRigidbody = nullptr;
    DrivableVehicle = nullptr;
    if (Vehicle::VehicleSpecific* specific = VehicleSpecific.Get()) {
        GlobalComponent::PoolManager* pool = GlobalComponent::PoolManager::Existing();
        // If the pool is gone or does not take the model data back, the object is switched off so
        // that it does not stay active in the scene.
        if (!pool || !pool->ReturnToPool(specific)) specific->GetGameObject()->SetActive(false);
    }
    VehicleSpecific = nullptr;
    if (callbackAfterDeInit) callbackAfterDeInit();
}

bool VehicleController::BaseFixedStep() {
    // The gauges tick before the water check, so stamina and health go on updating while the
    // vehicle sinks.
    if (Character::Player* driver = player.Get()) {
        if (Shop::StatsManager* stats = driver->stats.Get()) stats->stamina.DoFixedUpdate();
        driver->Health.DoFixedUpdate();
    }
    Vehicle::DrivableVehicle* vehicle = DrivableVehicle.Get();
    const Character::WaterSensor* sensor = vehicle ? vehicle->WaterSensor.Get() : nullptr;
    // Touching water is not enough: the sensor must be in water and the vehicle marked as deep in
    // it. A vehicle without a sensor, or no vehicle at all, counts as dry.
    if (sensor && sensor->InWater() && vehicle->DeepInWater) {
        Drowning();
        if (player.Get()) {
            if (UI::DangerIndicator* danger = UI::DangerIndicator::Instance()) danger->Activate(SinkingWarning);
            if (GlobalComponent::RadioManager* radio = GlobalComponent::RadioManager::Instance()) radio->DisableRadio();
        }
        return true;
    }
    // Called on every dry step, so the engine comes back as soon as the vehicle is out of deep
    // water. A plain DisableEngine from elsewhere lasts only until the next such step.
    EnableEngine();
    if (player.Get())
        if (UI::DangerIndicator* danger = UI::DangerIndicator::Instance()) danger->Deactivate();
    return false;
}

void VehicleController::FixedUpdate() { BaseFixedStep(); }

}  // namespace Game::Vehicle
