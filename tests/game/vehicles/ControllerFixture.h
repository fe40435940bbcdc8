/*
 * Builds in code a road, a vehicle camera mode, a point-sound manager and the cars that tests
 * drive through a controller with its working state opened. SetUp prepares the scene, MakeCar
 * assembles a car and runs frames until it has settled, and DrivenCar goes on to hand that car to
 * its controller. A test then feeds in axes, wheel contact and speed through the static helpers,
 * and reads back the force and torque still pending on the body's physics record. TestCar carries
 * the pointers between these steps, so a test reaches each part without searching the hierarchy.
 */
#pragma once
// A car for the driving controller: a body on four wheel colliders (front pair steerable) with
// wheel models, its model data template (door animator, two tail lights, engine, gear and
// brake clips), its sound set, and a car controller with engine and brake sources under it, on
// the player fixture's street with a vehicle camera mode beside the player's.
#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/core/PointSoundManager.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/CarSpecific.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/SimpleWheelController.h"
#include "game/vehicles/SteeringWheels.h"
#include "game/vehicles/VehicleSound.h"
#include "tests/game/player/PlayerFixture.h"
#include "tests/game/vehicles/DrivingTestSupport.h"

namespace vehicletest {

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;
using engine::Vector3;
using engine::WheelCollider;
using Game::Vehicle::CarController;
using Game::Vehicle::CarSpecific;
using Game::Vehicle::DrivableVehicle;
namespace Cam = Game::Character::Camera;
using VehicleMode = playertest::RecordingMode<Cam::Type::ThirdPersonVehicle>;

// The controller's working state, open to the tests.
struct ProbeController : CarController {
    using CarController::averageSpeed;
    using CarController::carSpecific;
    using CarController::currGear;
    using CarController::gearEffect;
    using CarController::isBraking;
    using CarController::reducePitch;
    using CarController::shiftGearTimeOut;
    using CarController::shiftGearTimer;
    using CarController::speed;
    using CarController::speedToNextGear;
};

// At 1000 samples a second on one channel, the sample count is the length in milliseconds: the
// default 2 gives 2000, and 0.5 gives 500. The cast drops a fraction below one sample.
inline std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds = 2) {
    return AudioClip::Create(name, int32_t(seconds * 1000), 1, 1000);
}

// Plain pointers into the scene; the struct owns nothing, so copies refer to the same car. The
// same index means the same corner in wheels, models and the flags of Ground. When MakeCar is told
// to leave out the model data, data stays null.
struct TestCar {
    GameObject* root = nullptr;
    DrivableVehicle* vehicle = nullptr;
    engine::Rigidbody* body = nullptr;
    WheelCollider* wheels[4] = {};  // front left, front right, rear left, rear right
    Game::Vehicle::SimpleWheelController* models[4] = {};
    CarSpecific* data = nullptr;  // the template
    Game::Vehicle::VehicleSound* sounds = nullptr;
    ProbeController* controller = nullptr;
    AudioSource* engineSource = nullptr;
    AudioSource* brakeSource = nullptr;
};

class ControllerTest : public playertest::PlayerTest {
protected:
    static constexpr float kMass = 1200;
    static constexpr float kWheelRadius = 0.35f;

    // The base set-up has to come first, because ModeUnderRig reads the inherited cameras pointer
    // to find the rig.
    void SetUp() override {
        PlayerTest::SetUp();
        drivingtest::ResetDrivingAxes();
        GameObject* road = GameObject::Create("Road");
        road->SetLayer(Game::GameLayers::Terrain);
        // A box 1 high centred at y = -0.5 has its top at y = 0. Being 1000 long and centred at z
        // = 400, it runs from z = -100 to z = 900, which leaves a car at the default z = 20 a run
        // of 880 ahead of it.
        road->GetTransform()->SetPosition(Vector3(0, -0.5f, 400));
        road->AddComponent<engine::BoxCollider>()->SetSize(Vector3(40, 1, 1000));
        vehicleMode = ModeUnderRig("Vehicle")->AddComponent<VehicleMode>();
        GameObject* soundGo = GameObject::Create("PointSoundManager");
        points = soundGo->AddComponent<Game::GlobalComponent::PointSoundManager>();
        // The template's name matters: PointSoundsPlaying looks up the pool by this same string,
        // so the two must change together.
        GameObject* pointSound = GameObject::Create("PointSound");
        pointSound->AddComponent<AudioSource>();
        pointSound->SetActive(false);
        points->pointSound = pointSound;
        points->AudioClips.push_back({"Hit", {}, Clip("hit"), 1, Game::GlobalComponent::TypeOfSound::None});
    }
    // The input state is reached through static calls and would outlive the test, so it is cleared
    // here before the base fixture is torn down.
    void TearDown() override {
        drivingtest::UnregisterDoorClip();
        engine::VirtualInput::ResetAll();
        PlayerTest::TearDown();
    }

    // Places the object beside the player's camera object, under the same parent. It is already
    // inactive when the caller adds the mode component to it.
    GameObject* ModeUnderRig(const char* name) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetParent(cameras->GetTransform()->Parent(), false);
        go->SetActive(false);
        return go;
    }

    // A car standing on the road at z, settled on its springs; the controller is not yet taken.
    TestCar MakeCar(float z = 20, bool withData = true) {
        TestCar car;
        car.root = GameObject::Create("Car");
        // Wheel centres sit 0.3 below the root, so at 0.7 here. With 0.3 of suspension travel and
        // a radius of 0.35, the lowest reach of a wheel is 0.05 above the road, so the car starts
        // with a short drop instead of overlapping the ground.
        car.root->GetTransform()->SetPosition(Vector3(0, 1, z));
        car.body = car.root->AddComponent<engine::Rigidbody>();
        car.body->SetMass(kMass);
        car.root->AddComponent<engine::BoxCollider>()->SetSize(Vector3(1.8f, 0.6f, 4));
        car.vehicle = car.root->AddComponent<DrivableVehicle>();
        car.vehicle->MaxSpeed = 100;
        car.vehicle->Acceleration = 1;
        // Left before right and front before rear, with +z forward. The steering list below takes
        // indices 0 and 1 as the front pair, so a new order here would steer the wrong wheels.
        const Vector3 at[4] = {{-0.9f, -0.3f, 1.4f}, {0.9f, -0.3f, 1.4f}, {-0.9f, -0.3f, -1.4f}, {0.9f, -0.3f, -1.4f}};
        for (int i = 0; i < 4; ++i) {
            GameObject* w = GameObject::Create("Wheel" + std::to_string(i));
            w->GetTransform()->SetParent(car.root->GetTransform(), false);
            w->GetTransform()->SetLocalPosition(at[i]);
            car.wheels[i] = w->AddComponent<WheelCollider>();
            car.wheels[i]->SetRadius(kWheelRadius);
            car.wheels[i]->SetSuspensionDistance(0.3f);
            GameObject* model = GameObject::Create("WheelModel");
            model->GetTransform()->SetParent(w->GetTransform(), false);
            car.models[i] = w->AddComponent<Game::Vehicle::SimpleWheelController>();
        }
        car.root->AddComponent<Game::Vehicle::SteeringWheels>()->Wheels = {car.wheels[0], car.wheels[1]};

        GameObject* sounds = GameObject::Create("CarSounds");
        car.sounds = sounds->AddComponent<Game::Vehicle::VehicleSound>();
        // These clips differ in name and number from those in the model data, so a test can tell
        // which of the two sets the controller used.
        car.sounds->EngineSounds = {Clip("set0"), Clip("set1")};
        car.sounds->GearShiftSound = Clip("setShift");
        car.vehicle->SoundsPrefab = car.sounds;
        if (withData) {
            // One pool per template name: each car its own.
            GameObject* data = GameObject::Create("CarData" + std::to_string(++cars));
            data->SetActive(false);
            car.data = data->AddComponent<CarSpecific>();
            car.data->CarAnimator = data->AddComponent<engine::Animator>();
            car.data->CarAnimator.Get()->SetController(drivingtest::DoorController());
            for (int i = 0; i < 2; ++i) {
                GameObject* light = GameObject::Create("Taillight");
                light->GetTransform()->SetParent(data->GetTransform(), false);
                light->SetActive(false);
                car.data->Taillights.emplace_back(light);
            }
            car.data->EngineSounds = {Clip("engine0"), Clip("engine1"), Clip("engine2")};
            // Ten seconds instead of the default two, so a sound playing this clip lasts well
            // beyond a short run of frames.
            car.data->GearShiftSound = Clip("shift", 10);
            car.data->BrakeSound = Clip("brake");
            car.data->GetOutAnimationTime = 0.5f;
            car.vehicle->VehicleSpecificPrefab = car.data;
        }

        GameObject* c = GameObject::Create("CarController");
        c->GetTransform()->SetParent(car.root->GetTransform(), false);
        car.controller = c->AddComponent<ProbeController>();
        GameObject* engineGo = GameObject::Create("Engine");
        engineGo->GetTransform()->SetParent(c->GetTransform(), false);
        car.engineSource = engineGo->AddComponent<AudioSource>();
        car.engineSource->SetPlayOnAwake(false);
        car.engineSource->SetLoop(true);
        GameObject* brakeGo = GameObject::Create("Brake");
        brakeGo->GetTransform()->SetParent(c->GetTransform(), false);
        car.brakeSource = brakeGo->AddComponent<AudioSource>();
        car.brakeSource->SetPlayOnAwake(false);
        car.controller->EngineAudioSource = car.engineSource;
        car.controller->BrakeAudioSource = car.brakeSource;
        // Lets the drop onto the springs die out before the car is returned.
        Frames(50);
        return car;
    }
    // The controller taken over by the car, as the vehicle's Drive does.
    TestCar DrivenCar(float z = 20, bool withData = true) {
        TestCar car = MakeCar(z, withData);
        // No frame runs after Init, so the test sees the controller before its first update with
        // the car already settled.
        car.controller->Init(car.vehicle);
        return car;
    }

    // Leaving out steer sets it to zero, so a call for throttle alone also centres the steering.
    static void Axes(float throttle, float steer = 0) { drivingtest::SetDrivingAxes(throttle, steer); }
    // Replaces each wheel's whole run state, not just the contact flag: the other fields return to
    // their defaults. For example, true, true, false, false puts the front pair down and the rear
    // pair in the air.
    static void Ground(TestCar& car, bool fl, bool fr, bool rl, bool rr) {
        const bool down[4] = {fl, fr, rl, rr};
        for (int i = 0; i < 4; ++i) {
            WheelCollider::RunState s;
            s.grounded = down[i];
            car.wheels[i]->SetRunState(s);
        }
    }
    // Dividing by 3.6 turns km/h into m/s, so 36 gives 10 m/s along the car's nose. The whole
    // velocity is replaced, including any sideways or vertical part, and a negative value sends
    // the car backwards.
    static void ForwardKmh(TestCar& car, float kmh) {
        car.body->SetVelocity(car.body->GetTransform()->Forward() * (kmh / 3.6f));
    }
    // The force and torque the controller has added since the last physics step.
    static Vector3 PendingForce(const TestCar& car) {
        const btVector3& f = car.body->PhysicsRecord()->pendingForce;
        return Vector3(f.x(), f.y(), f.z());
    }
    static Vector3 PendingTorque(const TestCar& car) {
        const btVector3& t = car.body->PhysicsRecord()->pendingTorque;
        return Vector3(t.x(), t.y(), t.z());
    }
    // Copies of the point-sound template in use, each one a sound still playing.
    int PointSoundsPlaying() const {
        // A pool that has no config yet counts as zero sounds.
        const auto* config = Game::GlobalComponent::PoolManager::Instance().FindPoolConfig("PointSound");
        return config ? config->ItemsInUse() : 0;
    }

    // Counts the model data templates made, not the cars: a car built without data leaves it
    // alone. It is raised before use, so the first name is CarData1.
    int cars = 0;
    VehicleMode* vehicleMode = nullptr;
    Game::GlobalComponent::PointSoundManager* points = nullptr;
};

}  // namespace vehicletest
