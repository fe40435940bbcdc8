#pragma once
// A headless street with the pool and a pooled car built in code: a 1200 kg body with its
// damage model, source box and substrate, four wheel colliders under "Wheels" (off while
// parked), the points of its doors and seat, a painted body renderer, a water sensor, and the
// templates of its driving controller and its model data. The ground is a wide slab on the
// Terrain layer with its top at y = 0; a parked car stands with its origin on the ground.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/math/Quaternion.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameLayers.h"
#include "game/core/PoolManager.h"
#include "game/player/WaterSensor.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/CarSpecific.h"
#include "game/vehicles/DrivableCar.h"
#include "game/vehicles/SteeringWheels.h"
#include "game/vehicles/VehicleSound.h"
#include "game/vehicles/VehicleSource.h"
#include "game/vehicles/VehicleStatus.h"
#include "tests/game/player/DamageFixture.h"

namespace cartest {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using Game::GameLayers;
using Game::GlobalComponent::PoolManager;
using Game::Vehicle::CarController;
using Game::Vehicle::CarSpecific;
using Game::Vehicle::DrivableCar;
using Game::Vehicle::DrivableVehicle;
using Game::Vehicle::VehicleSource;
using Game::Vehicle::VehicleStatus;

inline constexpr const char* kCar = "Prefab/Test/Car";
inline constexpr const char* kCarController = "Prefab/Test/CarController";
inline constexpr const char* kCarSpecific = "Prefab/Test/CarSpecific";

// The car's measures.
struct CarSpec {
    static constexpr float Mass = 1200;
    static constexpr float WheelRadius = 0.34f;
    static constexpr float Suspension = 0.2f;
    // About 2.2 Hz on a quarter of the mass, a little over half critical damping.
    static constexpr float Spring = 60000;
    static constexpr float Damper = 4500;
    static constexpr float WheelBaseHalf = 1.35f;
    static constexpr float TrackHalf = 0.8f;
    // Wheel centre at full compression above the car's origin; at rest the wheels hang about
    // 0.05 lower, so the origin stays close to the ground on wheels too.
    static constexpr float WheelTop = WheelRadius + 0.05f;
    // The damage model's box (the cabin and body).
    static constexpr Vector3 BodyCenter{0, 0.8f, 0};
    static constexpr Vector3 BodySize{1.8f, 1.1f, 4.2f};
    static constexpr Vector3 CenterOfMass{0, 0.45f, 0.1f};
    static constexpr float ExitSide = 1.5f;
};

// Door, seat and exit points in the car's space, by EnterFromPositions index.
inline constexpr std::array<Vector3, 5> kEnterFrom{{
    {-1.4f, 0, 0.1f},   // left door
    {1.4f, 0, 0.1f},    // right door
    {-1.7f, 0, -0.4f},  // forced exit
    {-1.3f, 0, 0.5f},   // carjacking
    {1.4f, 0, -1.0f},   // right rear
}};

class CarTest : public damagetest::DamageTest {
protected:
    void SetUp() override {
        DamageTest::SetUp();
        UseDefaultModules();
        GameLayers::Apply();
        pool = GameObject::Create("PoolManager")->AddComponent<PoolManager>();
        Ground();
        RegisterCarTemplates();
    }
    void TearDown() override {
        for (const char* n : {kCar, kCarController, kCarSpecific}) engine::Templates::Unregister(n);
        DamageTest::TearDown();
    }

    static GameObject* Child(GameObject& parent, const char* name, const Vector3& at = Vector3::Zero()) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetParent(parent.GetTransform(), false);
        go->GetTransform()->SetLocalPosition(at);
        return go;
    }
    static engine::BoxCollider* BoxOn(GameObject* go, const Vector3& center, const Vector3& size, int32_t layer) {
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetCenter(center);
        box->SetSize(size);
        go->SetLayer(layer);
        return box;
    }
    static std::shared_ptr<engine::Material> Paint(const char* name) {
        auto m = std::make_shared<engine::Material>();
        m->SetName(name);
        return m;
    }

    // The three templates; a test may register its own under the same names first.
    static void RegisterCarTemplates() {
        if (!engine::Templates::IsRegistered(kCarController))
            engine::Templates::Register(kCarController, [](GameObject& root) {
                auto* c = root.AddComponent<CarController>();
                c->EngineAudioSource = Child(root, "Engine")->AddComponent<engine::AudioSource>();
                c->BrakeAudioSource = Child(root, "Brake")->AddComponent<engine::AudioSource>();
            });
        if (!engine::Templates::IsRegistered(kCarSpecific))
            engine::Templates::Register(kCarSpecific, [](GameObject& root) {
                auto* s = root.AddComponent<CarSpecific>();
                s->Name = Game::Vehicle::VehicleList::Universal;
                s->MaxLength = CarSpec::BodySize.z;
                s->MaxHeight = 1.4f;
                s->MaxWidth = CarSpec::BodySize.x;
                // A seated skeleton reduced to its hips.
                GameObject* skeleton = Child(root, "Skeleton", Vector3(-0.4f, 0.55f, -0.1f));
                Child(*Child(*skeleton, "metarig"), "Bip001");
                s->Skeleton = skeleton;
            });
        if (!engine::Templates::IsRegistered(kCar)) engine::Templates::Register(kCar, &BuildCar);
    }

    static void BuildCar(GameObject& root) {
        root.SetLayer(GameLayers::BigDynamic);
        auto* body = root.AddComponent<engine::Rigidbody>();
        body->SetMass(CarSpec::Mass);
        auto* car = root.AddComponent<DrivableCar>();
        car->VehicleControllerPrefab = engine::Templates::Get(kCarController);
        car->VehicleSpecificPrefab = engine::Templates::Get(kCarSpecific).Get()->GetComponent<CarSpecific>();
        car->SoundsPrefab = root.AddComponent<Game::Vehicle::VehicleSound>();
        car->ExitLeftMinDistance = CarSpec::ExitSide;
        car->ExitRightMinDistance = CarSpec::ExitSide;

        GameObject* statusObject = Child(root, "Body");
        BoxOn(statusObject, CarSpec::BodyCenter, CarSpec::BodySize, GameLayers::BigDynamic);
        auto* status = statusObject->AddComponent<VehicleStatus>();
        status->HitEffect = Game::Character::HitEffectType::Sparks;
        status->rootDrivableVehicle = car;

        GameObject* sourceObject = Child(root, "Source");
        BoxOn(sourceObject, Vector3(0, 0.6f, 0), Vector3(1.85f, 0.7f, 4.25f), GameLayers::BigDynamic);
        sourceObject->AddComponent<VehicleSource>();

        GameObject* substrate = Child(root, "Substrate");
        BoxOn(substrate, Vector3(0, 0.15f, 0), Vector3(1.7f, 0.3f, 3.6f), GameLayers::BigDynamic);
        car->VehicleSubstrateColider = substrate;

        GameObject* wheels = Child(root, "Wheels");
        auto* steering = root.AddComponent<Game::Vehicle::SteeringWheels>();
        const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
        for (int i = 0; i < 4; ++i) {
            const float x = (i % 2 == 0 ? -1 : 1) * CarSpec::TrackHalf;
            const float z = (i < 2 ? 1 : -1) * CarSpec::WheelBaseHalf;
            GameObject* w = Child(*wheels, names[i], Vector3(x, CarSpec::WheelTop, z));
            auto* wheel = w->AddComponent<engine::WheelCollider>();
            wheel->SetRadius(CarSpec::WheelRadius);
            wheel->SetSuspensionDistance(CarSpec::Suspension);
            wheel->SetSuspensionSpring({CarSpec::Spring, CarSpec::Damper, 0.5f});
            if (i < 2) steering->Wheels.push_back(wheel);
        }
        // Parked: the body rests on its substrate.
        wheels->SetActive(false);
        car->Wheels = wheels;

        GameObject* simple = Child(root, "SimpleModel");
        car->SimpleModel = simple;
        auto* renderer = Child(root, "BodyModel")->AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterials({Paint("Chrome"), Paint("Paint #Colored"), Paint("Glass")});
        car->BodyRenderers = {renderer};
        car->BodyMaterials = {Paint("Red"), Paint("Blue")};

        GameObject* sensor = Child(root, "WaterSensor", Vector3(0, 0.5f, 0));
        auto* sensorBox = sensor->AddComponent<engine::BoxCollider>();
        sensorBox->SetSize(Vector3(0.3f, 0.3f, 0.3f));
        sensorBox->SetIsTrigger(true);
        sensor->SetLayer(GameLayers::CollisionSensor);
        car->WaterSensor = sensor->AddComponent<Game::Character::WaterSensor>();

        auto& points = car->VehiclePoints;
        points.CenterOfMass = Child(root, "CenterOfMass", CarSpec::CenterOfMass)->GetTransform();
        points.DriverPosition = Child(root, "DriverPosition", Vector3(-0.4f, 0.55f, -0.1f))->GetTransform();
        points.TrafficDriverPosition = points.DriverPosition;
        for (size_t i = 0; i < kEnterFrom.size(); ++i)
            points.EnterFromPositions.push_back(
                Child(root, ("EnterFrom" + std::to_string(i)).c_str(), kEnterFrom[i])->GetTransform());
        points.JumpOutPosition = Child(root, "JumpOut", Vector3(-1.6f, 0.2f, 0.3f))->GetTransform();
    }

    // Wide ground with its top at y = 0.
    static GameObject* Ground() {
        GameObject* g = GameObject::Create("Ground");
        g->GetTransform()->SetPosition(Vector3(0, -0.5f, 0));
        BoxOn(g, Vector3::Zero(), Vector3(600, 1, 600), GameLayers::Terrain);
        return g;
    }

    DrivableCar* TakeCar(const Vector3& at = Vector3::Zero(), const Quaternion& rotation = Quaternion::Identity()) {
        return pool->GetFromPool<DrivableCar>(CarTemplate(), at, rotation);
    }
    static DrivableCar* CarTemplate() { return engine::Templates::Get(kCar).Get()->GetComponent<DrivableCar>(); }
    static std::vector<engine::WheelCollider*> WheelsOf(DrivableVehicle* car) {
        return car->GetComponentsInChildren<engine::WheelCollider>(true);
    }
    int32_t VacantControllers() const { return pool->VacantCount(engine::Templates::Get(kCarController).Get()->Name()); }

    PoolManager* pool = nullptr;
};

}  // namespace cartest
