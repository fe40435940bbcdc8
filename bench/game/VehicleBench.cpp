// The city car: one driven by its controller down a long street, with the camera rig following
// it in the vehicle mode (a whole engine frame of one physics step: controller, car body, wheels
// and their models, camera), and the controller's own step; then 30 parked in rows, per physics
// step. Each is printed
// beside the work it did (cars, wheels, wheels on the ground) against the 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/game/BenchStreet.h"
#include "bench/support/BenchMain.h"
#include "content/vehicles/CarTemplates.h"
#include "engine/input/VirtualInput.h"
#include "engine/object/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/camera/CameraRig.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/DrivableCar.h"
#include "game/vehicles/SimpleWheelController.h"

using namespace engine;
using Game::Vehicle::CarController;

namespace {

constexpr double kFrameMs = 16.7;
constexpr double kStep = 1.0 / 50.0;
constexpr int kParked = 30;
// The driven car goes back this far once it passes the same distance ahead.
constexpr float kLap = 1200;

// The city car's wheels and their models.
struct BenchCar {
    Game::Vehicle::DrivableCar* car = nullptr;
    std::vector<WheelCollider*> wheels;
    std::vector<Game::Vehicle::SimpleWheelController*> models;
};

BenchCar PlaceCar(const Vector3& at) {
    BenchCar c;
    c.car = Content::CarTemplates::Park({at, 0, Content::ParkingKind::Kerbside});
    c.wheels = c.car->GetComponentsInChildren<WheelCollider>(true);
    c.models = c.car->GetComponentsInChildren<Game::Vehicle::SimpleWheelController>(true);
    return c;
}

int Grounded(const std::vector<BenchCar>& cars) {
    int n = 0;
    for (const BenchCar& c : cars)
        for (const WheelCollider* w : c.wheels) n += w->GetGameObject()->ActiveInHierarchy() && w->IsGrounded();
    return n;
}

// Body contacts of the last physics step, heard only after the timed runs.
struct ContactCounter : Behaviour {
    int contacts = 0;
    int step = -1;
    void OnCollisionStay(const Collision& c) override { Count(c); }
    void OnCollisionEnter(const Collision& c) override { Count(c); }
    void Count(const Collision& c) {
        if (step != Time::FrameCount()) contacts = 0, step = Time::FrameCount();
        contacts += c.ContactCount();
    }
};

int Rolling(const std::vector<BenchCar>& cars) {
    int n = 0;
    for (const BenchCar& c : cars)
        for (const WheelCollider* w : c.wheels) n += w->GetGameObject()->ActiveInHierarchy();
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
        Content::CarTemplates::WarmPools();
        if (parked == 0) {
            cars.push_back(PlaceCar(Vector3(0, 0, 0)));
            for (int i = 0; i < 50; ++i) street.engine->Step(kStep);
            cars[0].car->Drive(nullptr);
            controller = dynamic_cast<CarController*>(cars[0].car->Controller());
            VirtualInput::SetAxis(CarController::ThrottleAxeName, 0.6f);
            VirtualInput::SetAxis(CarController::SteerAxeName, 0.01f);
        } else {
            for (int i = 0; i < parked; ++i)
                cars.push_back(PlaceCar(Vector3(float(i % 10) * 4 - 18, 0, float(i / 10) * 8)));
        }
        for (int i = 0; i < 300; ++i) Step();
    }
    ~CarScene() { VirtualInput::ResetAll(); }

    void Step() {
        street.engine->Step(kStep);
        if (!controller) return;
        // The driver holds about 90 km/h, as in town.
        VirtualInput::SetAxis(CarController::ThrottleAxeName, controller->CalcSpeedKmh() < 90 ? 0.6f : 0.0f);
        Rigidbody* body = cars[0].car->MainRigidbody();
        const Vector3 at = body->Position();
        if (at.z > kLap) body->SetPosition(Vector3(at.x, at.y, at.z - 2 * kLap));
    }
};

struct Figures {
    int cars = 0, wheels = 0, grounded = 0, contacts = 0;
    double kmh = 0;
};
Figures drivenFigures, parkedFigures;

int BodyContacts(CarScene& scene) {
    std::vector<ContactCounter*> counters;
    for (BenchCar& c : scene.cars) counters.push_back(c.car->GetGameObject()->AddComponent<ContactCounter>());
    for (int i = 0; i < 3; ++i) scene.Step();
    int n = 0;
    for (const ContactCounter* c : counters) n += c->step == Time::FrameCount() ? c->contacts : 0;
    return n;
}

void OneDrivenCarStep(benchmark::State& state) {
    CarScene scene(0);
    for (auto _ : state) scene.Step();
    drivenFigures = {1, Rolling(scene.cars), Grounded(scene.cars), BodyContacts(scene), scene.controller->CalcSpeedKmh()};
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
    parkedFigures = {int(scene.cars.size()), Rolling(scene.cars), Grounded(scene.cars), BodyContacts(scene), 0};
}
BENCHMARK(ThirtyParkedCarsStep)->Unit(benchmark::kMicrosecond);

void Summary(const benchmain::RunTimes& times) {
    const double driven = benchmain::TimeOf(times, "OneDrivenCarStep");
    const double alone = benchmain::TimeOf(times, "OneCarControllerAlone");
    const double parked = benchmain::TimeOf(times, "ThirtyParkedCarsStep");
    if (driven >= 0)
        std::printf("one driven car (%d car, %d wheels, %d on the ground, %d body contacts, %.0f km/h), camera "
                    "following: %8.1f us per physics-step frame = %5.2f%% of a %.1f ms frame; controller and wheel "
                    "models alone %6.2f us\n",
                    drivenFigures.cars, drivenFigures.wheels, drivenFigures.grounded, drivenFigures.contacts,
                    drivenFigures.kmh, driven,
                    driven / (kFrameMs * 10), kFrameMs, alone);
    if (parked >= 0)
        std::printf("%d parked cars (on their substrates: %d wheels rolling, %d on the ground, %d body contacts): "
                    "%8.1f us per physics step = %5.2f%% of a %.1f ms frame\n",
                    parkedFigures.cars, parkedFigures.wheels, parkedFigures.grounded, parkedFigures.contacts, parked,
                    parked / (kFrameMs * 10), kFrameMs);
}
const bool kRegistered = benchmain::AtEnd(&Summary);

}  // namespace
