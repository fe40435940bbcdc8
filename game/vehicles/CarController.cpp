/*
 * Drives a wheeled vehicle from player input: steering in Update, and throttle, brakes, gears,
 * engine sound and tail lights in FixedUpdate. Init collects the wheels, sounds and gear spacing,
 * and both updates do nothing until it has succeeded; DeInit ends the driving at once but may
 * finish after the exit animation. Each physics step first stores speed and isBraking, which the
 * brake, gear and pitch methods read. ShiftGears then leaves currGear for the pitch and gearEffect
 * for the pulling force, so the order of these calls matters.
 */
#include "game/vehicles/CarController.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/WheelCollider.h"
#include "game/core/PoolManager.h"
#include "game/core/PointSoundManager.h"
#include "game/economy/StatsManager.h"
#include "game/input/Controls.h"
#include "game/player/HitEffects.h"
#include "game/quests/GameEventManager.h"
#include "game/vehicles/CarSpecific.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/SteeringWheels.h"
#include "game/vehicles/VehicleSound.h"
#include "game/vehicles/VehicleStatus.h"

namespace Game::Vehicle {

using engine::Mathf;
using Character::Input::Controls;

namespace {
// EngineClips returns a reference, so the empty case needs a list that outlives the call.
const std::vector<std::shared_ptr<engine::AudioClip>> kNoClips;
}  // namespace

float CarController::PlayerStat(Shop::StatsList stat) const {
    // A scene without the player's stats drives the car as tuned.
    const Shop::StatsManager* stats = Shop::StatsManager::Instance();
    if (!stats) return 1;
    const float value = stats->GetPlayerStat(stat);
    // NaN or infinity becomes 0. The stat is a factor in the top speed and the pulling force, so a
    // bad value cancels them instead of reaching the physics body.
    return std::isfinite(value) ? value : 0;
}

// Top speed in km/h, always as a non-negative number, with reverse limited to half. A MaxSpeed of
// 120 and a stat of 1 give 120 forward and 60 in reverse.
float CarController::CalcMaxSpeed(bool isReverse) {
    const Vehicle::DrivableVehicle* vehicle = DrivableVehicle.Get();
    if (!vehicle) return 0;
    const float top = vehicle->MaxSpeed * (isReverse ? 0.5f : 1.0f) * PlayerStat(Shop::StatsList::DrivingMaxSpeed);
    return std::isfinite(top) && top > 0 ? top : 0;
}

// Projects the velocity on the car's forward axis and converts m/s to km/h, so 10 m/s ahead gives
// 36. Reversing gives a negative value, and sliding purely sideways gives 0.
float CarController::CalcSpeedKmh() {
    const engine::Rigidbody* body = MainRigidbody.Get();
    if (!body) return 0;
    return engine::Vector3::Dot(body->Velocity(), body->GetTransform()->Forward()) * 3.6f;
}

// True only when no existing wheel is in the air; dead handles are skipped, and a car without
// wheels counts as grounded.
bool CarController::OnGround() {
    for (const auto& wheel : wheels)
        if (const engine::WheelCollider* w = wheel.Get(); w && !w->IsGrounded()) return false;
    return true;
}

// One grounded wheel is enough here, and a car without wheels gives false, the opposite of
// OnGround.
bool CarController::EnabledToExit() {
    for (const auto& wheel : wheels)
        if (const engine::WheelCollider* w = wheel.Get(); w && w->IsGrounded()) return true;
    return false;
}

void CarController::SetBrakeTorques(float torque) {
    for (const auto& wheel : wheels)
        if (engine::WheelCollider* w = wheel.Get()) w->SetBrakeTorque(torque);
}

const std::vector<std::shared_ptr<engine::AudioClip>>& CarController::EngineClips() const {
    if (modelEngineClips) return *modelEngineClips;
    if (const VehicleSound* sounds = vehicleSound.Get()) return sounds->EngineSounds;
    return kNoClips;
}

void CarController::Init(Vehicle::DrivableVehicle* drivableVehicle) {
    VehicleController::Init(drivableVehicle);
    if (!IsInitialized) return;
    engine::Rigidbody* body = MainRigidbody.Get();
    // Cleared first so that a repeated Init does not append the same wheels twice.
    wheels.clear();
    steerWheels.clear();
    if (body) {
        for (engine::WheelCollider* w : body->GetComponentsInChildren<engine::WheelCollider>()) wheels.emplace_back(w);
        if (const SteeringWheels* steering = body->GetComponentInChildren<SteeringWheels>()) steerWheels = steering->Wheels;
    }
    SetBrakeTorques(0);
    // A VehicleSpecific of another type yields null here, and the sound setup below is then
    // skipped.
    carSpecific = dynamic_cast<CarSpecific*>(VehicleSpecific.Get());
    vehicleStatus = drivableVehicle->GetVehicleStatus();
    vehicleSound = nullptr;
    modelEngineClips = nullptr;
    gearShiftClip = nullptr;
    if (const CarSpecific* car = carSpecific.Get()) {
        vehicleSound = drivableVehicle->SoundsPrefab.Get();
        if (const VehicleSound* sounds = vehicleSound.Get()) gearShiftClip = sounds->GearShiftSound;
        // Points at the list inside the CarSpecific instead of copying it. ProceedEnginePitchSound
        // returns early when that component is gone, before the list is read.
        if (!car->EngineSounds.empty()) modelEngineClips = &car->EngineSounds;
        if (car->GearShiftSound) gearShiftClip = car->GearShiftSound;
        if (engine::AudioSource* brake = BrakeAudioSource.Get(); brake && car->BrakeSound) {
            brake->SetClip(car->BrakeSound);
            brake->SetLoop(true);
        }
        if (engine::AudioSource* engineSource = EngineAudioSource.Get()) engineSource->SetPitch(StartPitch);
    }
    // A top speed of 0 has no gear bands: the car then stays in its gear.
    const float top = CalcMaxSpeed(false);
    // Width of one gear's speed band in km/h. With a top speed of 120, 5 gears and
    // lastGearOverallPercentage 0.2 this is (120 - 24) / 4 = 24, and the pause between shifts
    // below becomes 120 / (24 * 5) = 1 second.
    speedToNextGear = (top - lastGearOverallPercentage * top) / float(GearsCount - 1);
    shiftGearTimeOut = speedToNextGear > 0 ? top / (speedToNextGear * float(GearsCount)) : 0.9f;
    TakePlayer();
    inited = true;
}

void CarController::Animate(Vehicle::DrivableVehicle* drivableVehicle) {
    const CarSpecific* car = carSpecific.Get();
    engine::Animator* animator = car ? car->CarAnimator.Get() : nullptr;
    if (!animator || !drivableVehicle || !drivableVehicle->AnimateGetInOut) return;
    animator->SetBool(CarSpecific::EnterInCarAnimatorBool, true);
    animator->SetTrigger(CarSpecific::LeftDoorOpenTrigger);
}

void CarController::DeInit(std::function<void()> callbackAfterDeInit) {
    // The gauges belong to the driver who just left, whatever the door still does.
    player = nullptr;
    // Must come before the wheel list is cleared and vehicleStatus is dropped, since it brakes
    // through the one and resets the friction material through the other.
    StopVehicle(false);
    if (engine::AudioSource* engineSource = EngineAudioSource.Get()) engineSource->Stop();
    IsInitialized = false;
    wheels.clear();
    steerWheels.clear();
    // Restored so that the throttle is not held at 0 after the next Init.
    engineEnabled = true;
    inited = false;
    const engine::Rigidbody* body = MainRigidbody.Get();
    const Vehicle::DrivableVehicle* vehicle =
        body ? body->GetComponent<Vehicle::DrivableVehicle>() : DrivableVehicle.Get();
    const CarSpecific* car = carSpecific.Get();
    engine::Animator* animator = car ? car->CarAnimator.Get() : nullptr;
    if (animator && vehicle && vehicle->AnimateGetInOut) {
        animator->SetBool(CarSpecific::EnterInCarAnimatorBool, false);
        animator->SetTrigger(CarSpecific::LeftDoorOpenTrigger);
        // With an exit animation the base DeInit and the callback wait for its end. carSpecific
        // and vehicleStatus stay set until DeferredDeInit clears them.
        deInitAction = std::move(callbackAfterDeInit);
        Invoke(&CarController::DeferredDeInit, car->GetOutAnimationTime);
        return;
    }
    carSpecific = nullptr;
    vehicleStatus = nullptr;
    VehicleController::DeInit(std::move(callbackAfterDeInit));
}

void CarController::DeferredDeInit() {
    // The callback moves to a local and the field is emptied before the base call, so a callback
    // stored during that call is not wiped here.
    std::function<void()> callback = std::move(deInitAction);
    deInitAction = nullptr;
    carSpecific = nullptr;
    vehicleStatus = nullptr;
    VehicleController::DeInit(std::move(callback));
}

// With inMoment the body loses its velocity at once; otherwise only the brake torque slows it.
void CarController::StopVehicle(bool inMoment) {
    engine::Rigidbody* body = MainRigidbody.Get();
    if (inMoment && body) body->SetVelocity(engine::Vector3::Zero());
    SetBrakeTorques(BrakeTorque);
    const VehicleStatus* status = vehicleStatus.Get();
    if (engine::Collider* main = status ? status->MainCollider.Get() : nullptr; main && standartFrictionMaterial)
        main->SetSharedMaterial(standartFrictionMaterial);
}

void CarController::Drowning() {
    if (!inited) return;
    DisableEngine();
    if (engine::AudioSource* engineSource = EngineAudioSource.Get()) engineSource->Stop();
    SetBrakeTorques(BrakeTorque);
}

void CarController::StopEffectSound() {
    if (engine::AudioSource* brake = BrakeAudioSource.Get()) brake->Stop();
    if (engine::AudioSource* engineSource = EngineAudioSource.Get()) engineSource->Stop();
}

void CarController::Update() {
    if (!IsInitialized) return;
    const float angle = Controls::GetAxis(SteerAxeName) * SteerMaxAngle;
    for (const auto& wheel : steerWheels)
        if (engine::WheelCollider* w = wheel.Get()) w->SetSteerAngle(angle);
}

void CarController::FixedUpdate() {
    // BaseFixedStep stands first in the test so that it runs even while the car is not
    // initialized; a true result ends the step.
    if (BaseFixedStep() || !IsInitialized) return;
    const float dt = engine::Time::FixedDeltaTime();
    speed = CalcSpeedKmh();
    float throttle = Controls::GetAxis(ThrottleAxeName);
    const float steer = Controls::GetAxis(SteerAxeName);
    // Below 1 km/h either way the car never counts as braking.
    isBraking = throttle * std::trunc(speed) < 0;
    BrakeEffect();
    // Comes after isBraking is set from the raw input, so with the engine off the driver can still
    // brake and light the tail lights.
    if (!engineEnabled) throttle = 0;
    ShiftGears(throttle);
    ProceedEnginePitchSound(throttle);

    engine::Rigidbody* body = MainRigidbody.Get();
    Vehicle::DrivableVehicle* vehicle = DrivableVehicle.Get();
    if (!body || !vehicle) return;
    const bool againstMotion = (throttle < 0 && speed > 0) || (throttle > 0 && speed < 0);
    // At top speed no further drive is applied, but input against the motion still gets through so
    // that the car can be slowed.
    if (std::abs(speed) < CalcMaxSpeed(speed < 0) || againstMotion) {
        if (OnGround()) {
            const float pull = throttle * PullForce * dt * gearEffect * vehicle->Acceleration *
                               PlayerStat(Shop::StatsList::CarAcceleration);
            body->AddRelativeForce(engine::Vector3(0, 0, pull));
        }
        // The engine torque is split evenly between the wheels; the empty check avoids a division
        // by zero.
        const float motor = wheels.empty() ? 0 : dt * throttle * EngineTorque / float(wheels.size());
        for (const auto& wheel : wheels) {
            engine::WheelCollider* w = wheel.Get();
            if (!w) continue;
            w->SetMotorTorque(isBraking ? 0 : motor);
            w->SetBrakeTorque(isBraking ? PullForce : 0);
        }
    }
    // The sign of the speed reverses the turning torque when the car rolls backwards.
    body->AddRelativeTorque(engine::Vector3(0, Mathf::Sign(speed) * steer * RotateForce * dt, 0));
    vehicle->ApplyStabilization(dt * StabilizationForce);
    if (speed > SpeedAchievement)
        if (GlobalComponent::Qwest::GameEventManager* events = GlobalComponent::Qwest::GameEventManager::Existing()) events->Event.CheckVehicleSpeed(speed);
}

// Changes at most one gear per pause, with separate thresholds for up and down. With a band of 24
// km/h, gear 2 goes up above 48, while gear 3 goes down only below 36 (36 + 12 = 48). The gap
// keeps the gear from flickering around one speed.
void CarController::ShiftGears(float throttle) {
    const float dt = engine::Time::FixedDeltaTime();
    shiftGearTimer -= dt;
    // Returning here also freezes gearEffect, so after an upshift the pull stays near half until
    // the pause is over.
    if (shiftGearTimer > 0) return;
    const float v = speed;
    if (std::abs(v) < 0.1f || std::abs(throttle) < 0.2f) return;
    const float s = speedToNextGear;
    const bool banded = s > 0;
    int32_t g = currGear;
    // Recovery speed of gearEffect, lower the further the car is into its gears. In gear 2 of 5 at
    // 36 km/h with a band of 24 it is 1 - 0.5 * (0.4 + 0.5) = 0.55.
    float rate = banded ? 1 - 0.5f * (float(g) / float(GearsCount) + (v - float(g - 1) * s) / s) : 1;
    // Standing or rolling backwards drops straight to gear 0. The local g is reset too, so the
    // band checks below change nothing in this step.
    if (g != 0 && v <= 0) {
        g = currGear = 0;
        shiftGearTimer = shiftGearTimeOut;
        rate = 1;
    }
    const auto downShift = [&] {
        if (v + 0.5f * s < float(g - 1) * s) {
            currGear = g - 1;
            shiftGearTimer = shiftGearTimeOut;
        }
    };
    if (banded) {
        if (v > s) {
            // The top gear has nothing above it, so only a downshift is considered.
            if (g > GearsCount - 1) {
                downShift();
            } else if (v > s * float(g)) {
                currGear = g + 1;
                gearEffect = 0.5f;
                shiftGearTimer = shiftGearTimeOut;
            } else if (g >= 2) {
                downShift();
            }
        } else if (g >= 2) {
            downShift();
        }
    }
    gearEffect = Mathf::Lerp(gearEffect, 1, std::abs(rate) * dt);
}

void CarController::ProceedEnginePitchSound(float throttle) {
    engine::AudioSource* engineSource = EngineAudioSource.Get();
    const CarSpecific* car = carSpecific.Get();
    if (!MainRigidbody.Get() || !engineSource || !car) return;
    const float dt = engine::Time::FixedDeltaTime();
    const float p = car->PitchOffset;
    const float s = speedToNextGear;
    averageSpeed = Mathf::Lerp(averageSpeed, speed, dt);
    float low, high, target;
    if (currGear <= 1) {
        low = p + 0.4f;
        high = p + 1.5f;
        // In the lowest gears the pitch rises with the share of the band covered. With PitchOffset
        // 0, a band of 24 and an average of 12 km/h it is 0.4 + 0.5 * 0.4 = 0.6.
        target = s > 0 ? low + (std::abs(averageSpeed) / s + p) * low : low;
    } else {
        low = p + 0.45f;
        high = p + 2;
        // Higher gears measure speed against the gear's upper limit: gear 3 at 54 km/h with a band
        // of 24 gives 54 / 72 = 0.75 plus the offset.
        target = s > 0 ? averageSpeed / (float(currGear) * s) + p : low;
    }
    bool catchUp = false;
    if (std::abs(throttle) < 0.1f) {
        reducePitch = true;
    } else {
        // When the throttle returns after coasting or braking, the pitch glides up to the target
        // instead of jumping; reducePitch stays set until they are within 0.01.
        catchUp = reducePitch;
        ProceedEngineSound(currGear);
    }
    float pitch = engineSource->Pitch();
    if (isBraking) {
        reducePitch = true;
        pitch = Mathf::Lerp(pitch, low, 5 * dt);
    } else if (catchUp) {
        pitch = Mathf::Clamp(Mathf::Lerp(pitch, target, 5 * dt), low, high);
        if (std::abs(pitch - target) <= 0.01f) reducePitch = false;
    } else if (reducePitch) {
        pitch = Mathf::Lerp(pitch, low, 5 * dt);
    } else if (OnGround()) {
        pitch = Mathf::Clamp(target, low, high);
    } else {
        // With a wheel off the ground the pitch drifts towards half the upper limit, whatever the
        // speed.
        pitch = Mathf::Lerp(pitch, high * 0.5f, high * dt);
    }
    engineSource->SetPitch(pitch);
}

void CarController::ProceedEngineSound(int32_t id) {
    engine::AudioSource* engineSource = EngineAudioSource.Get();
    const auto& clips = EngineClips();
    if (!engineSource || clips.empty()) return;
    // The gear number picks the clip, and gears past the end of the list share the last one: gear
    // 5 with 4 clips uses index 3. The empty check above keeps the upper bound from becoming -1.
    const std::shared_ptr<engine::AudioClip>& clip = clips[size_t(Mathf::Clamp(id, 0, int32_t(clips.size()) - 1))];
    // Comparing clips makes the shift sound and the swap happen once per change, not on each
    // physics step.
    if (engineSource->Clip() != clip) {
        if (gearShiftClip)
            if (GlobalComponent::PointSoundManager* sounds = GlobalComponent::PointSoundManager::Instance())
                sounds->PlaySoundAtPoint(GetTransform()->Position(), gearShiftClip, 1);
        engineSource->SetClip(clip);
    }
    if (engineSource->Clip() && !engineSource->IsPlaying()) engineSource->Play();
}

void CarController::BrakeEffect() {
    const CarSpecific* car = carSpecific.Get();
    // A car without tail lights gets no brake sound either, because both are handled below this
    // check.
    if (!car || car->Taillights.empty()) return;
    engine::AudioSource* brake = BrakeAudioSource.Get();
    if (brake && isBraking != brake->IsPlaying()) {
        // Braking has to begin above one gear band to be heard. Once playing, the sound goes on
        // below that speed until braking ends or a wheel leaves the ground.
        if (std::abs(speed) > speedToNextGear && isBraking)
            brake->Play();
        else
            brake->Stop();
    }
    if (brake && !OnGround()) brake->Stop();
    const engine::GameObject* first = car->Taillights.front().Get();
    // The first light stands for the whole set, so the lights are switched only when the braking
    // state changes.
    if (first && isBraking != first->ActiveSelf())
        for (const auto& light : car->Taillights)
            if (engine::GameObject* l = light.Get()) l->SetActive(isBraking);
}

void CarController::Particles(const engine::Collision& collision) {
    engine::GameObject* sparks = ScratchParticles.Get();
    if (!sparks || collision.ContactCount() == 0) return;
    const engine::ContactPoint& contact = collision.GetContact(0);
    const engine::Vector3 v = collision.RelativeVelocity();
    // The double cross product leaves the direction of the velocity along the surface. For a
    // velocity of (3, -4, 0) and a normal of (0, 1, 0) it is (1, 0, 0), which gives a scratch
    // speed of 3 and an alignment of 0.6 in the two tests below.
    const engine::Vector3 slide =
        engine::Vector3::Cross(engine::Vector3::Cross(contact.normal, v), contact.normal).Normalized();
    if (std::abs(engine::Vector3::Dot(slide, v)) <= minScratchVelocity) return;
    // Near 0 for a head-on hit and near 1 for a graze, so only glancing contacts throw sparks.
    if (engine::Vector3::Dot(slide, v.Normalized()) <= normalizedImpactAngle) return;
    GlobalComponent::PoolManager* pool = GlobalComponent::PoolManager::Existing();
    if (!pool) return;
    engine::GameObject* copy = pool->GetFromPool(sparks, contact.point, engine::Quaternion::LookRotation(slide + v));
    if (copy) pool->ReturnToPoolWithDelay(copy, 1);
}

void CarController::OnHit(const engine::Vector3& point) {
    if (GlobalComponent::PointSoundManager* sounds = GlobalComponent::PointSoundManager::Instance())
        sounds->PlaySoundAtPoint(point, "Hit");
    if (Character::Extras::SparksHitEffect* sparks = Character::Extras::SparksHitEffect::Instance()) sparks->Emit(point);
}

}  // namespace Game::Vehicle
