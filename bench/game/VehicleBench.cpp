// Cars: one car driven by its controller down a long street, with the camera rig following it
// (a whole engine frame of one physics step: controller, wheels and their models, camera), and
// the controller's own step; then 30 cars parked in rows, per physics step. Each is printed
// beside the work it did (cars, wheels, wheels on the ground) against the 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/game/BenchStreet.h"
#include "bench/support/BenchMain.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraRig.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/SimpleWheelController.h"
#include "game/vehicles/SteeringWheels.h"

using namespace engine;
using Game::Vehicle::CarController;

namespace {

constexpr double kFrameMs = 16.7;
constexpr double kStep = 1.0 / 50.0;
constexpr int kParked = 30;
// The driven car goes back this far once it passes the same distance ahead.
constexpr float kLap = 1200;

struct BenchCar {
    Game::Vehicle::DrivableVehicle* vehicle = nullptr;
    Rigidbody* body = nullptr;
    std::vector<WheelCollider*> wheels;
    std::vector<Game::Vehicle::SimpleWheelController*> models;
};

// A 1.2 t body on four sprung wheels, each with a model kept on it, the front pair steerable.
BenchCar PlaceCar(const Vector3& at) {
    BenchCar car;
    GameObject* root = GameObject::Create("BenchCar");
    root->GetTransform()->SetPosition(at);
    car.body = root->AddComponent<Rigidbody>();
    car.body->SetMass(1200);
    // Air and rolling losses: held at part throttle the car levels off about its top speed.
    car.body->SetDrag(0.1f);
    root->AddComponent<BoxCollider>()->SetSize(Vector3(1.8f, 0.6f, 4));
    car.vehicle = root->AddComponent<Game::Vehicle::DrivableVehicle>();
    for (float side : {-0.9f, 0.9f}) {
        for (float along : {1.4f, -1.4f}) {
            GameObject* w = GameObject::Create("Wheel");
            w->GetTransform()->SetParent(root->GetTransform(), false);
            w->GetTransform()->SetLocalPosition(Vector3(side, -0.3f, along));
            WheelCollider* wheel = w->AddComponent<WheelCollider>();
            wheel->SetRadius(0.35f);
            wheel->SetBrakeTorque(10);
            GameObject::Create("WheelModel")->GetTransform()->SetParent(w->GetTransform(), false);
            car.models.push_back(w->AddComponent<Game::Vehicle::SimpleWheelController>());
            car.wheels.push_back(wheel);
        }
    }
    root->AddComponent<Game::Vehicle::SteeringWheels>()->Wheels = {car.wheels[0], car.wheels[2]};
    return car;
}

int Grounded(const std::vector<BenchCar>& cars) {
    int n = 0;
    for (const BenchCar& c : cars)
        for (const WheelCollider* w : c.wheels) n += w->IsGrounded();
    return n;
}

struct CarScene {
    benchstreet::BenchStreet street;
    Game::Character::Camera::CameraRig rig;
    std::vector<BenchCar> cars;
    CarController* controller = nullptr;

    // Either one car driven at part throttle with a little steering, or parked rows of cars.
    explicit CarScene(int parked) : street("vehicle-bench", 3000) {
        VirtualInput::ResetAll();
        for (const char* axis : {CarController::SteerAxeName, CarController::ThrottleAxeName})
            VirtualInput::RegisterVirtualAxis(axis);
        Game::Character::Camera::CameraRigOptions o;
        o.viewpoint = {0, 3, -8};
        o.lookAt = {0, 1, 0};
        rig = Game::Character::Camera::AddCameraRig(o);
        street.engine->Step(kStep);
        if (parked == 0) {
            cars.push_back(PlaceCar(Vector3(0, 1, 0)));
            GameObject* go = GameObject::Create("CarController");
            go->GetTransform()->SetParent(cars[0].vehicle->GetTransform(), false);
            controller = go->AddComponent<CarController>();
            controller->Init(cars[0].vehicle);
            VirtualInput::SetAxis(CarController::ThrottleAxeName, 0.6f);
            VirtualInput::SetAxis(CarController::SteerAxeName, 0.01f);
        } else {
            for (int i = 0; i < parked; ++i)
                cars.push_back(PlaceCar(Vector3(float(i % 10) * 4 - 18, 1, float(i / 10) * 8)));
        }
        for (int i = 0; i < 300; ++i) Step();
    }
    ~CarScene() { VirtualInput::ResetAll(); }

    void Step() {
        street.engine->Step(kStep);
        if (!controller) return;
        Rigidbody* body = cars[0].body;
        const Vector3 at = body->Position();
        if (at.z > kLap) body->SetPosition(Vector3(at.x, at.y, at.z - 2 * kLap));
    }
};

struct Figures {
    int cars = 0, wheels = 0, grounded = 0;
    double kmh = 0;
};
Figures drivenFigures, parkedFigures;

void OneDrivenCarStep(benchmark::State& state) {
    CarScene scene(0);
    for (auto _ : state) scene.Step();
    drivenFigures = {1, 4, Grounded(scene.cars), scene.controller->CalcSpeedKmh()};
}
BENCHMARK(OneDrivenCarStep)->Unit(benchmark::kMicrosecond);

// The controller's own share: its physics step and frame steering, and the wheel models.
void OneCarControllerAlone(benchmark::State& state) {
    CarScene scene(0);
    for (auto _ : state) {
        scene.controller->FixedUpdate();
        scene.controller->Update();
        for (Game::Vehicle::SimpleWheelController* m : scene.cars[0].models) {
            m->FixedUpdate();
            m->Update();
        }
    }
}
BENCHMARK(OneCarControllerAlone)->Unit(benchmark::kMicrosecond);

void ThirtyParkedCarsStep(benchmark::State& state) {
    CarScene scene(kParked);
    for (auto _ : state) scene.Step();
    parkedFigures = {kParked, kParked * 4, Grounded(scene.cars), 0};
}
BENCHMARK(ThirtyParkedCarsStep)->Unit(benchmark::kMicrosecond);

void Summary(const benchmain::RunTimes& times) {
    const double driven = benchmain::TimeOf(times, "OneDrivenCarStep");
    const double alone = benchmain::TimeOf(times, "OneCarControllerAlone");
    const double parked = benchmain::TimeOf(times, "ThirtyParkedCarsStep");
    if (driven >= 0)
        std::printf("one driven car (%d car, %d wheels, %d on the ground, %.0f km/h), camera following: %8.1f us per "
                    "physics-step frame = %5.2f%% of a %.1f ms frame; controller and wheel models alone %6.2f us\n",
                    drivenFigures.cars, drivenFigures.wheels, drivenFigures.grounded, drivenFigures.kmh, driven,
                    driven / (kFrameMs * 10), kFrameMs, alone);
    if (parked >= 0)
        std::printf("%d parked cars (%d wheels, %d on the ground): %8.1f us per physics step = %5.2f%% of a %.1f ms "
                    "frame\n",
                    parkedFigures.cars, parkedFigures.wheels, parkedFigures.grounded, parked, parked / (kFrameMs * 10),
                    kFrameMs);
}
const bool kRegistered = benchmain::AtEnd(&Summary);

}  // namespace
