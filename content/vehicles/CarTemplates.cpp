#include "content/vehicles/CarTemplates.h"

#include <memory>
#include <string>

#include "content/animation/CarDoorClips.h"
#include "content/audio/VehicleSounds.h"
#include "content/animation/HumanoidClips.h"
#include "content/animation/HumanoidPoses.h"
#include "content/animation/HumanoidSkeleton.h"
#include "content/effects/HitEffectsContent.h"
#include "content/scenes/GameScenes.h"
#include "content/vehicles/CarModel.h"
#include "engine/animation/AnimationClipLibrary.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Quaternion.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/platform/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/GameLayers.h"
#include "game/core/PoolManager.h"
#include "game/core/SectorManager.h"
#include "game/npc/DriverStatus.h"
#include "game/player/PlayerManager.h"
#include "game/player/WaterSensor.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/CarSpecific.h"
#include "game/vehicles/DrivableCar.h"
#include "game/vehicles/SimpleWheelController.h"
#include "game/vehicles/SteeringWheels.h"
#include "game/vehicles/VehicleDoorSound.h"
#include "game/vehicles/VehicleSound.h"
#include "game/vehicles/VehicleSource.h"
#include "game/vehicles/VehicleStatus.h"

namespace Content {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using Game::GameLayers;
using T = CarTemplates;

GameObject* Child(GameObject& parent, const char* name, const Vector3& local = Vector3::Zero(),
                  float yaw = 0) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetParent(parent.GetTransform(), false);
    go->GetTransform()->SetLocalPosition(local);
    if (yaw != 0) go->GetTransform()->SetLocalRotation(Quaternion::Euler(0, yaw, 0));
    return go;
}

// Every object of a hierarchy on one layer.
void Layer(GameObject& root, int32_t layer) {
    root.SetLayer(layer);
    const engine::Transform* t = root.GetTransform();
    for (int32_t i = 0; i < t->ChildCount(); ++i) Layer(*t->GetChild(i)->GetGameObject(), layer);
}

engine::BoxCollider* Box(GameObject& go, const Vector3& center, const Vector3& size) {
    auto* box = go.AddComponent<engine::BoxCollider>();
    box->SetCenter(center);
    box->SetSize(size);
    return box;
}

engine::AudioSource* Source3D(GameObject& go, bool loop) {
    auto* s = go.AddComponent<engine::AudioSource>();
    s->SetPlayOnAwake(false);
    s->SetLoop(loop);
    s->SetSpatialBlend(1);
    s->SetMinDistance(3);
    s->SetMaxDistance(60);
    return s;
}

// --- Seats: the driver sits left of the middle, hips a hand above the cushion.
const Vector3 kHips(-0.38f, 0.62f, -0.28f);

// A bare copy of the humanoid bones posed from a clip's first frame, placed so that its hips
// are in the seat; the body of whoever sits there blends into it.
GameObject* SeatedSkeleton(GameObject& parent, const char* name, std::string_view clip) {
    GameObject* skeleton = Child(parent, name);
    HumanoidSkeleton::BuildBones(*skeleton);
    if (auto sitting = engine::AnimationClipLibrary::Find(HumanoidPoses::ClipName(clip)))
        sitting->SampleAnimation(*skeleton, 0);
    else
        engine::Log::Errorf("Car seat: no clip {}", clip);
    const engine::Transform* pelvis = skeleton->GetTransform()->Find(HumanoidSkeleton::Path(BipedBone::Pelvis));
    const Vector3 hips = pelvis ? skeleton->GetTransform()->InverseTransformPoint(pelvis->Position()) : Vector3::Zero();
    skeleton->GetTransform()->SetLocalPosition(kHips - hips);
    return skeleton;
}

// Where a seated body's root stands: the hips over the seat.
Vector3 SeatRoot(const Game::Vehicle::VehicleSpecific& data) {
    const GameObject* skeleton = data.PlayerSkeleton();
    return skeleton ? skeleton->GetTransform()->LocalPosition() : kHips;
}

void BuildCarSpecific(GameObject& root) {
    auto* data = root.AddComponent<Game::Vehicle::CarSpecific>();
    data->Name = Game::Vehicle::VehicleList::Universal;
    const CarModel::Detailed model = CarModel::BuildDetailed(root);
    for (engine::MeshRenderer* r : model.bodyRenderers) data->BodyRenderers.emplace_back(r);
    for (GameObject* lamp : model.taillights) data->Taillights.emplace_back(lamp);
    auto* doors = root.AddComponent<engine::Animator>();
    doors->SetController("Controllers/" + std::string(CarDoorClips::kControllerName));
    doors->SetApplyRootMotion(false);
    data->CarAnimator = doors;
    root.AddComponent<Game::Vehicle::VehicleDoorSound>();
    // The door stays open while the driver climbs out, and shuts before the data goes back.
    data->GetOutAnimationTime = CarDoorClips::kGetOutLength;

    data->PlayerOnlySkeleton = SeatedSkeleton(root, "PlayerSkeleton", "SitCar");
    data->Skeleton = SeatedSkeleton(root, "DriverSkeleton", "SitCar");
    data->SkeletonDead = SeatedSkeleton(root, "DeadDriverSkeleton", "DeadInCar");
    // The seat proxy sits on the driver's chest.
    data->PlayerDriverStatusPosition = kHips + Vector3(0, 0.35f, 0.05f);
    data->DriverStatusPosition = data->PlayerDriverStatusPosition;
    data->MaxLength = CarModel::kLength;
    data->MaxHeight = CarModel::kHeight;
    data->MaxWidth = CarModel::kWidth;
    data->HasRadio = true;
    data->ArrowPosOffset = Vector3(0, CarModel::kHeight + 0.8f, 0);
    const CarSounds& sounds = GetCarSounds();
    data->EngineSounds = sounds.EngineSounds;
    data->GearShiftSound = sounds.GearShiftSound;
    data->BrakeSound = sounds.BrakeSound;
    Layer(root, GameLayers::BigDynamic);
}

void BuildSounds(GameObject& root) {
    auto* set = root.AddComponent<Game::Vehicle::VehicleSound>();
    set->EngineSounds = GetCarSounds().EngineSounds;
    set->GearShiftSound = GetCarSounds().GearShiftSound;
}

void BuildScratchSparks(GameObject& root) {
    // Streaks thrown back along the scrape, cooling from yellow to red; plays each time the
    // pool hands a copy out.
    engine::ParticleSystem* sparks = AddBurst(&root, "Sparks", 24,
                                              {{0.15f, 0.4f}, {3.0f, 7.0f}, {0.02f, 0.04f}, engine::Color(1.0f, 0.95f, 0.6f, 1),
                                               engine::Color(1.0f, 0.55f, 0.1f, 1), 0.7f});
    sparks->Main().playOnAwake = true;
    sparks->Shape().shape = engine::ParticleShape::Cone;
    sparks->Shape().angle = 20.0f;
    sparks->Renderer().renderMode = engine::ParticleRenderMode::Stretch;
    sparks->Renderer().lengthScale = 2.0f;
    sparks->Renderer().velocityScale = 0.03f;
    sparks->ColorOverLifetimeModule() = {true, engine::Color::White(), engine::Color(1.0f, 0.3f, 0.05f, 0.2f)};
    auto additive = engine::Material::Create("Particles/Additive");
    additive->SetName("CarScratchSparks");
    additive->SetColor("_TintColor", engine::Color(0.5f, 0.5f, 0.5f, 0.5f));
    sparks->SetSharedMaterial(additive);
}

void BuildController(GameObject& root) {
    auto* controller = root.AddComponent<Game::Vehicle::CarController>();
    controller->EngineAudioSource = Source3D(*Child(root, "EngineSound"), true);
    controller->BrakeAudioSource = Source3D(*Child(root, "BrakeSound"), true);
    controller->ScratchParticles = engine::Templates::Get(T::kScratchSparks);
    // Tyre-to-road grip belongs to the wheels: the body slides on what it touches.
    auto standard = std::make_shared<engine::PhysicMaterial>("CarBodyFriction");
    standard->SetDynamicFriction(0.5f);
    standard->SetStaticFriction(0.6f);
    controller->standartFrictionMaterial = standard;
    auto slippery = std::make_shared<engine::PhysicMaterial>("CarBodyMinFriction");
    slippery->SetDynamicFriction(0.05f);
    slippery->SetStaticFriction(0.05f);
    controller->minFrictionMaterial = slippery;
}

void BuildSeatProxy(GameObject& root) {
    root.SetLayer(GameLayers::Character);
    // What enemies see and aim at in the seat; it never pushes the car.
    auto* shape = root.AddComponent<engine::CapsuleCollider>();
    shape->SetRadius(0.3f);
    shape->SetHeight(1.0f);
    shape->SetIsTrigger(true);
    auto* status = root.AddComponent<Game::NPC::DriverStatus>();
    status->MainCollider = shape;
}

void SetUpWheel(engine::WheelCollider& wheel) {
    wheel.SetRadius(CarModel::kWheelRadius);
    wheel.SetSuspensionDistance(T::kSuspensionDistance);
    wheel.SetSuspensionSpring({T::kSpring, T::kDamper, T::kSpringTarget});
    wheel.SetMass(T::kWheelMass);
    wheel.SetWheelDampingRate(0.25f);
    // Forces act a little above the contact: less body roll in a turn.
    wheel.SetForceAppPointDistance(0.1f);
    // Dry asphalt: full grip up to the peak slip, easing off past it.
    wheel.SetForwardFriction({0.4f, 1.0f, 0.8f, 0.6f, 1.0f});
    wheel.SetSidewaysFriction({0.25f, 1.0f, 0.6f, 0.75f, 1.0f});
}

void BuildWheels(GameObject& root, Game::Vehicle::DrivableCar& car) {
    GameObject* wheels = Child(root, "Wheels");
    auto* steering = root.AddComponent<Game::Vehicle::SteeringWheels>();
    const float rest = T::RestExtension();
    for (const CarModel::WheelSpot& spot : CarModel::Wheels()) {
        // The hard point sits one rest extension above the wheel's middle at rest.
        GameObject* go = Child(*wheels, spot.name, spot.center + Vector3(0, rest, 0));
        auto* collider = go->AddComponent<engine::WheelCollider>();
        SetUpWheel(*collider);
        GameObject* model = Child(*go, (std::string(spot.name) + "Model").c_str(), Vector3(0, -rest, 0));
        CarModel::BuildWheel(*model);
        auto* turning = go->AddComponent<Game::Vehicle::SimpleWheelController>();
        turning->Wheel = collider;
        turning->WheelModel = model;
        if (spot.front) steering->Wheels.emplace_back(collider);
    }
    // Parked: the simple body holds the car; the wheels come on for whoever drives it.
    wheels->SetActive(false);
    car.Wheels = wheels;
}

Game::Vehicle::VehicleStatus* BuildBody(GameObject& root) {
    GameObject* body = Child(root, "Body");
    // The lower body from the sills to the shoulders, and the cabin on it.
    auto* main = Box(*body, {0, 0.6f, 0}, {CarModel::kWidth, 0.6f, CarModel::kLength});
    auto* cabin = Box(*body, {0, 1.16f, -0.34f}, {1.5f, 0.52f, 2.3f});
    auto* status = body->AddComponent<Game::Vehicle::VehicleStatus>();
    status->Health.Setup(T::kHealth, T::kHealth);
    status->MainCollider = main;
    status->AdditionalColliders.emplace_back(cabin);
    status->SmokePoint = Child(*body, "SmokePoint", {0, 0.95f, 1.55f});
    // The box the garage, the walk-to obstacle and projectiles know the car by.
    body->AddComponent<Game::Vehicle::VehicleSource>()->sourceCollider = main;
    return status;
}

void BuildPoints(GameObject& root, Game::Vehicle::DrivableCar& car, const Game::Vehicle::VehicleSpecific& data) {
    GameObject* points = Child(root, "Points");
    auto& p = car.VehiclePoints;
    // Low and central: the car leans little and does not tip in a hard turn.
    p.CenterOfMass = Child(*points, "CenterOfMass", {0, 0.45f, 0.05f})->GetTransform();
    const Vector3 seat = SeatRoot(data);
    p.DriverPosition = Child(*points, "DriverPosition", seat)->GetTransform();
    p.TrafficDriverPosition = Child(*points, "TrafficDriverPosition", seat)->GetTransform();
    // Facing the car in each door's opening; the forced exit a step further out; the carjacker
    // before the open left door; the corpse falls out below it.
    struct Spot {
        const char* name;
        Vector3 at;
        float yaw;
    };
    const float side = CarModel::kWidth * 0.5f;
    const Spot spots[] = {{"EnterFromLeft", {-side - 0.45f, 0, -0.05f}, 90},
                          {"EnterFromRight", {side + 0.45f, 0, -0.05f}, -90},
                          {"ForcedExit", {-side - 1.2f, 0, -0.5f}, -90},
                          {"CarJack", {-side - 0.6f, 0, 0.15f}, 90},
                          {"CorpseExit", {-side - 0.7f, 0, -0.45f}, -90}};
    for (const Spot& s : spots) p.EnterFromPositions.emplace_back(Child(*points, s.name, s.at, s.yaw)->GetTransform());
    p.JumpOutPosition = Child(*points, "JumpOutPosition", {-side - 0.6f, 0.7f, -0.2f}, -90)->GetTransform();
}

void BuildCar(GameObject& root) {
    root.SetLayer(GameLayers::BigDynamic);
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetMass(T::kMass);
    body->SetDrag(0.02f);
    body->SetAngularDrag(0.05f);
    body->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);

    // The damage model and the box the car is known by before the car itself wakes.
    Game::Vehicle::VehicleStatus* status = BuildBody(root);
    auto* car = root.AddComponent<Game::Vehicle::DrivableCar>();
    status->rootDrivableVehicle = car;
    car->carSize = Game::Vehicle::VehicleSize::Normal;
    car->MaxSpeed = T::kMaxSpeed;
    car->Tuning = true;
    car->BodyMaterials = CarModel::BodyMaterials();
    GameObject* simple = nullptr;
    {
        engine::MeshRenderer* parked = CarModel::BuildSimple(root);
        simple = parked->GetGameObject();
        car->BodyRenderers.emplace_back(parked);
    }
    car->SimpleModel = simple;

    // The simple body shown while parked: from the ground under the tyres up into the body.
    GameObject* substrate = Child(root, "Substrate");
    Box(*substrate, {0, 0.25f, 0}, {CarModel::kWidth - 0.1f, 0.5f, CarModel::kLength - 0.3f});
    // The wheels at rest go with it: the wheels on their colliders take over when it goes off,
    // whatever model the body shows meanwhile (a crew opening the doors).
    CarModel::BuildParkedWheels(*substrate);
    car->VehicleSubstrateColider = substrate;
    BuildWheels(root, *car);

    auto* data = engine::Templates::Get(T::kCarSpecific).Get()->GetComponent<Game::Vehicle::CarSpecific>();
    car->VehicleSpecificPrefab = data;
    car->VehicleControllerPrefab = engine::Templates::Get(T::kCarController);
    car->SoundsPrefab = engine::Templates::Get(T::kCarSounds).Get()->GetComponent<Game::Vehicle::VehicleSound>();
    BuildPoints(root, *car, *data);
    car->ExitLeftMinDistance = T::kExitSideDistance;
    car->ExitRightMinDistance = T::kExitSideDistance;

    GameObject* doors = Child(root, "DoorSounds", {-CarModel::kWidth * 0.5f, 0.8f, 0.3f});
    car->OpenSource = Source3D(*doors, false);
    car->OpenSource->SetClip(GetCarSounds().DoorOpen);
    car->CloseSource = Source3D(*doors, false);
    car->CloseSource->SetClip(GetCarSounds().DoorClose);
    Layer(root, GameLayers::BigDynamic);

    // Deep water is measured from the floor of the cabin up.
    GameObject* water = Child(root, "WaterSensor", {0, 0.5f, 0});
    auto* trigger = water->AddComponent<engine::SphereCollider>();
    trigger->SetRadius(0.3f);
    trigger->SetIsTrigger(true);
    car->WaterSensor = water->AddComponent<Game::Character::WaterSensor>();
}

}  // namespace

int32_t CarTemplates::DoorBlockingLayers() {
    // Not the vehicles' own layer: the seated driver's downward probe would find his own car.
    return GameLayers::Mask({GameLayers::SimpleStaticObject, GameLayers::ComplexStaticObject, GameLayers::Walls});
}

void CarTemplates::RegisterTemplates() {
    if (engine::Templates::IsRegistered(kCar)) return;
    // The seats are posed from the humanoid clips; the door controller plays the door clips.
    HumanoidClips::Register();
    CarDoorClips::Register();
    engine::Templates::Register(std::string(kScratchSparks), [](GameObject& root) { BuildScratchSparks(root); });
    engine::Templates::Register(std::string(kCarSounds), [](GameObject& root) { BuildSounds(root); });
    engine::Templates::Register(std::string(kCarController), [](GameObject& root) { BuildController(root); });
    engine::Templates::Register(std::string(kCarSpecific), [](GameObject& root) { BuildCarSpecific(root); });
    RegisterSeatProxy();
    engine::Templates::Register(std::string(kCar), [](GameObject& root) { BuildCar(root); });
}

void CarTemplates::RegisterSeatProxy() {
    if (engine::Templates::IsRegistered(kDriverStatus)) return;
    engine::Templates::Register(std::string(kDriverStatus), [](GameObject& root) { BuildSeatProxy(root); });
}

void CarTemplates::WarmPools() {
    RegisterTemplates();
    auto* pool = Game::GlobalComponent::PoolManager::Existing();
    if (!pool) {
        engine::Log::Error("Car templates: no pool manager to warm");
        return;
    }
    pool->InitPoolingPrefab(engine::Templates::Get(kCar).Get(), kWarmCars);
    // Only the driven car holds these.
    for (std::string_view name : {kCarSpecific, kCarController, kDriverStatus})
        pool->InitPoolingPrefab(engine::Templates::Get(name).Get(), 1);
    pool->InitPoolingPrefab(engine::Templates::Get(kScratchSparks).Get(), 4);
}

Game::Vehicle::DrivableCar* CarTemplates::Park(const ParkingPoint& point) {
    RegisterTemplates();
    auto* pool = Game::GlobalComponent::PoolManager::Existing();
    auto* prefab = engine::Templates::Get(kCar).Get()->GetComponent<Game::Vehicle::DrivableCar>();
    if (!pool || !prefab) {
        engine::Log::Error("No car to park");
        return nullptr;
    }
    // A hair above the ground, so that it settles onto it.
    return pool->GetFromPool<Game::Vehicle::DrivableCar>(prefab, point.position + Vector3(0, 0.02f, 0),
                                                         Quaternion::Euler(0, point.yaw, 0));
}

void CarTemplates::AddToScene() {
    RegisterTemplates();
    GameObject::Create("ParkedCars")->AddComponent<ParkedCars>();
}

void ParkedCars::Start() {
    CarTemplates::WarmPools();
    const auto layout = CurrentCityLayout();
    if (!layout) return;
    for (const ParkingPoint& p : layout->parking) spots.push_back({p, {}});
    // The car beside the start stands there when the hero first looks round.
    if (!spots.empty()) spots.front().car = CarTemplates::Park(spots.front().point);
    SlowUpdate();
}

void ParkedCars::FixedUpdate() { slowUpdate.ProceedOnFixedUpdate(); }

bool ParkedCars::Holds(const Spot& spot) const {
    const Game::Vehicle::DrivableCar* car = spot.car.Get();
    if (!car) return false;
    const auto* pool = Game::GlobalComponent::PoolManager::Existing();
    if (pool && car->GetTransform()->IsChildOf(pool->GetTransform())) return false;
    const Vector3 at = car->GetTransform()->Position();
    return Vector3::Distance(Vector3(at.x, 0, at.z), Vector3(spot.point.position.x, 0, spot.point.position.z)) <
           kLeftSpotDistance;
}

void ParkedCars::SlowUpdate() {
    auto* sectors = Game::GlobalComponent::SectorManager::Existing();
    const auto* players = Game::Character::PlayerManager::Instance();
    const Game::Character::HitEntity* hero = players ? players->Player.Get() : nullptr;
    if (!sectors || !hero) return;
    const Vector3 from = hero->GetTransform()->Position();
    size_t parked = 0;
    for (Spot& spot : spots) {
        if (Holds(spot)) {
            ++parked;
        } else {
            // Driven off or pooled: the car is no longer this spot's.
            spot.car.Reset();
        }
    }
    for (Spot& spot : spots) {
        if (parked >= kMaxParked) break;
        if (spot.car.Get()) continue;
        const float d = Vector3::Distance(from, spot.point.position);
        if (d < kHiddenDistance || d > kParkingRadius) continue;
        if (!sectors->IsInActiveSector(spot.point.position)) continue;
        spot.car = CarTemplates::Park(spot.point);
        if (spot.car.Get()) ++parked;
    }
}

}  // namespace Content
