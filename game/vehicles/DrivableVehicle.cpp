/*
 * Takes a vehicle through its whole use: set-up, driving, leaving, collisions, sinking and
 * removal. Drive borrows a controller from the pool and attaches it as a child, GetOut lets it
 * finish through a callback, and DeInit returns one that is still attached. The controller handle
 * is the shared sign of being driven, and it is emptied before the controller is released so that
 * late callbacks can recognise a successor. FixedUpdate refreshes the water height, a half-second
 * routine turns that into DeepInWater, and the drowning code acts on both.
 */
#include "game/vehicles/DrivableVehicle.h"

#include <cctype>
#include <cmath>
#include <string>

#include "engine/math/Random.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/WheelCollider.h"
#include "engine/platform/Log.h"
#include "engine/render/Material.h"
#include "engine/render/RendererComponent.h"
#include "game/core/GameLayers.h"
#include "game/core/GameManager.h"
#include "game/core/PointSoundManager.h"
#include "game/core/PoolManager.h"
#include "game/core/SectorManager.h"
#include "game/economy/StatsManager.h"
#include "game/npc/DriverStatus.h"
#include "game/player/Human.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/WaterSensor.h"
#include "game/quests/GameEventManager.h"
#include "game/vehicles/DummyDriver.h"
#include "game/vehicles/Transformer.h"
#include "game/vehicles/VehicleController.h"
#include "game/vehicles/VehicleSource.h"
#include "game/vehicles/VehicleSpecific.h"
#include "game/vehicles/VehicleStatus.h"

namespace Game::Vehicle {

using engine::Vector3;
using GlobalComponent::PoolManager;
using GlobalComponent::TypeOfSound;

namespace {

// The model data's height when a vehicle has none (the class default).
constexpr float kDefaultModelHeight = 2;
// These are compared with the relative speed along the contact normal. A force of 29 gives the
// normal hit sound and 30 already the strong one; characters and big dynamic objects must exceed 7
// to sound at all.
constexpr float kSoundForceStrong = 30;
constexpr float kSoundForceHit = 7;
constexpr float kSoundForceSmallProp = 2;
constexpr float kLightPropMass = 5;

// Hits on these layers can damage the vehicle itself. FlyingObstacles is absent, although Effects
// gives it a sound and particles.
bool IsStaticLayer(int32_t layer) {
    return layer == GameLayers::ComplexStaticObject || layer == GameLayers::SimpleStaticObject ||
           layer == GameLayers::Terrain || layer == GameLayers::Walls;
}

// A missing manager, or a player that is not a Human, counts as not transformed.
bool PlayerInTransformerForm() {
    const Character::PlayerInteractionsManager* interactions = Character::PlayerInteractionsManager::Instance();
    const auto* human = interactions ? dynamic_cast<const Character::Human*>(interactions->Player.Get()) : nullptr;
    return human && human->IsTransformer;
}

void PlayAt(const Vector3& point, TypeOfSound sound) {
    if (sound == TypeOfSound::None) return;
    if (GlobalComponent::PointSoundManager* sounds = GlobalComponent::PointSoundManager::Instance())
        sounds->PlaySoundAtPoint(point, sound);
}

TypeOfSound HitSound(float force) { return force < kSoundForceStrong ? TypeOfSound::CarHit : TypeOfSound::StrongCarHit; }

TypeOfSound CarOnCarSound(float force) {
    return force < kSoundForceStrong ? TypeOfSound::CarHitCar : TypeOfSound::StrongCarHit;
}

// Case and position do not matter, so "Body_#Colored" matches. The cast to unsigned char is needed
// because tolower is undefined for negative char values other than EOF.
bool NameMarksPaint(const std::string& name) {
    std::string lower(name);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("#colored") != std::string::npos;
}

// A factor the stat tables give (1 at level 0); a broken one counts as no upgrade.
float StatFactor(float value) { return std::isfinite(value) && value >= 0 ? value : 1.0f; }

}  // namespace

VehicleController* DrivableVehicle::Controller() const { return controller.Get(); }

void DrivableVehicle::Awake() {
    AnimateGetInOut = true;
    VehicleSource* source = GetComponentInChildren<VehicleSource>(true);
    // Without a source the rest is skipped: the slow update is never created, so FixedUpdate will
    // not remove this vehicle for being far away, and isTransformer keeps its earlier value.
    if (!source) return;
    vehicleSource = source;
    boxSource = source->SourceCollider();
    source->SetRootVehicle(this);
    verySlowUpdateProc.emplace(this, &DrivableVehicle::VerySlowUpdate, 10.0f);
    isTransformer = GetComponent<Transformer>() != nullptr;
}

void DrivableVehicle::OnEnable() {
    StopVehicle();
    StartRoutine(CheckingIsOnWater());
}

void DrivableVehicle::Init() {
    // Picked anew at each Init, so a reused vehicle may change colour. With no materials the index
    // is -1, which GetBodyMaterial turns into null and ChangeBodyColor into no change.
    bodyMaterialIndex = BodyMaterials.empty() ? -1 : engine::Random::Range(0, int32_t(BodyMaterials.size()));
    if (!VehicleControllerPrefab.Get())
        engine::Log::Errorf("{} DrivableVehicle is missing VehicleControllerPrefab", GetGameObject()->Name());
    if (VehicleStatus* status = GetVehicleStatus()) status->Initialization(true);
    ApplyCenterOfMass(VehiclePoints.CenterOfMass.Get());
    ChangeBodyColor(BodyRenderers);
    // A sensor assigned beforehand wins; the search among the children, inactive ones included, is
    // only a fallback.
    if (!WaterSensor.Get()) WaterSensor = GetComponentInChildren<Character::WaterSensor>(true);
    if (Character::WaterSensor* sensor = WaterSensor.Get()) sensor->Init();
}

void DrivableVehicle::DeInit() {
    AnimateGetInOut = true;
    TaskVehile = false;
    if (VehicleController* attached = controller.Get()) {
        controller.Reset();
        // The return sets off the callback registered in Drive, which brings the simple model
        // back.
        if (PoolManager* pool = PoolManager::Existing()) pool->ReturnToPool(attached);
        // Its clean-up never runs: the next take stands parked all the same.
        ChangeSubstrate(true);
    }
    RemoveObstacle();
    if (Character::WaterSensor* sensor = WaterSensor.Get()) sensor->Reset(true);
    // The next take starts dry: a stale depth would throw its next driver out.
    waterDepth = Character::WaterSensor::defaultSurfaceHeight;
    // The water routine refreshes this flag only every half second, so it is cleared by hand;
    // otherwise the next user could briefly be treated as sinking.
    DeepInWater = false;
}

// Looked up on first need and then cached. A failed search is repeated at the next call, so
// callers must still check for null.
VehicleStatus* DrivableVehicle::GetVehicleStatus() {
    if (!vehStatus.Get()) vehStatus = GetComponentInChildren<VehicleStatus>(true);
    return vehStatus.Get();
}

// A vehicle without a status counts as unarmoured.
bool DrivableVehicle::DriverIsVulnerable() {
    const VehicleStatus* status = GetVehicleStatus();
    return !(status && status->IsArmored);
}

VehicleSource* DrivableVehicle::GetVehicleSource() { return vehicleSource.Get(); }

// Signed speed along the nose in km/h: 10 m/s forward gives 36, reversing gives a negative value,
// and a pure sideways slide gives 0. Without a body it is 0.
float DrivableVehicle::Speed() {
    const engine::Rigidbody* body = MainRigidbody();
    if (!body) return 0;
    return Vector3::Dot(body->Velocity(), body->GetTransform()->Forward()) * 3.6f;
}

// A reset, or a missing stats manager, puts both multipliers at 1, which means no upgrade.
void DrivableVehicle::SetPlayerStats(bool reset) {
    const Shop::StatsManager* stats = reset ? nullptr : Shop::StatsManager::Instance();
    playerAccelerationStatMultiplyer = stats ? StatFactor(stats->GetPlayerStat(Shop::StatsList::CarAcceleration)) : 1;
    playerMaxSpeedStatMultiplyer = stats ? StatFactor(stats->GetPlayerStat(Shop::StatsList::DrivingMaxSpeed)) : 1;
}

void DrivableVehicle::ResetDriver() {
    CurrentDriver.Reset();
    if (VehicleStatus* status = GetVehicleStatus()) status->Faction = GlobalComponent::Faction::NoneFaction;
}

bool DrivableVehicle::IsAbleToEnter() {
    const engine::Rigidbody* body = MainRigidbody();
    // The full velocity counts here, not Speed(), so a vehicle that slides sideways or falls is
    // moving too.
    const float speed = body ? body->Velocity().Magnitude() : 0;
    return speed < MaxSpeedToEnter && !isTransformer;
}

// Compares the distances to two points one unit either side of the body, and returns true when the
// one along Right() is nearer. With the body at the origin and Right() along x, a point at x = 3
// gives 4 against 16, hence true.
bool DrivableVehicle::PointOnTheLeft(const Vector3& pointPosition) {
    const engine::Rigidbody* body = MainRigidbody();
    const engine::Transform* t = body ? body->GetTransform() : GetTransform();
    const Vector3 at = body ? body->Position() : t->Position();
    const Vector3 right = t->Right();
    return (pointPosition - (at + right)).SqrMagnitude() < (pointPosition - (at - right)).SqrMagnitude();
}

Vector3 DrivableVehicle::GetExitPosition(bool toLeft) { return EnterPointPosition(toLeft ? 1 : 0); }

Vector3 DrivableVehicle::EnterPointPosition(size_t index) {
    // A missing or unset point is logged and replaced by the vehicle's own position, so callers
    // get a usable place in any case.
    const engine::Transform* point =
        index < VehiclePoints.EnterFromPositions.size() ? VehiclePoints.EnterFromPositions[index].Get() : nullptr;
    if (!point) {
        engine::Log::Errorf("{}: no exit point {}; the vehicle's own position is used", GetGameObject()->Name(), index);
        return GetTransform()->Position();
    }
    return point->Position();
}

// Returns false when the way to the left is free, with offset leading left. If the left or the
// downward probe hits, it returns true and offset leads right, or up when the right is blocked as
// well.
bool DrivableVehicle::IsDoorBlockedOffset(const engine::LayerMask& blockedLayerMask, engine::GameObject* driver,
                                          Vector3& offset, bool horizontalCheckOnly) {
    using engine::Physics;
    using QTI = engine::QueryTriggerInteraction;
    const engine::Transform* t = GetTransform();
    const VehicleSpecific* model = VehicleSpecificPrefab.Get();
    // The side rays start half the model height above the vehicle's position: with the default
    // height of 2 that is 1 unit up, which keeps them off the ground.
    const Vector3 origin = t->Position() + t->Up() * ((model ? model->MaxHeight : kDefaultModelHeight) / 2);
    const Vector3 right = t->Right();
    const bool leftHit = Physics::Raycast(origin, -right, ExitLeftMinDistance, blockedLayerMask, QTI::Ignore);
    bool downHit = false;
    if (!horizontalCheckOnly) {
        const auto* capsule = driver ? driver->GetComponent<engine::CapsuleCollider>() : nullptr;
        if (!capsule) {
            engine::Log::Errorf("{}: the leaving driver has no capsule collider; only the sides are probed",
                                GetGameObject()->Name());
        } else {
            const engine::Transform* ct = capsule->GetTransform();
            // The ray runs from the top of the capsule down its full height. For an upright,
            // unscaled capsule with its centre at y = 1 and a height of 2, it covers y = 2 to y =
            // 0.
            const Vector3 top = ct->TransformPoint(capsule->Center()) + ct->Up() * (capsule->Height() / 2);
            downHit = Physics::Raycast(top, -ct->Up(), capsule->Height(), blockedLayerMask, QTI::Ignore);
        }
    }
    if (!leftHit && !downHit) {
        offset = -right * ExitLeftMinDistance;
        return false;
    }
    const bool rightHit = Physics::Raycast(origin, right, ExitRightMinDistance, blockedLayerMask, QTI::Ignore);
    offset = rightHit ? Vector3::Up() * ExitUpMinDistance : right * ExitRightMinDistance;
    return true;
}

void DrivableVehicle::SetDummyDriver(Vehicle::DummyDriver* driver) {
    if (!driver) return;
    DummyDriver = driver;
    // The NPC's status becomes the driver, so damage dealt in collisions is credited to him.
    CurrentDriver = driver->DriverStatus;
    PoolManager* pool = PoolManager::Existing();
    if (!pool) return;
    engine::Handle<DrivableVehicle> self(this);
    engine::Handle<Vehicle::DummyDriver> seated(driver);
    pool->AddBeforeReturnEvent(driver, [self, seated](engine::GameObject*) {
        DrivableVehicle* vehicle = self.Get();
        // Another driver may have taken the seat since.
        if (!vehicle || vehicle->DummyDriver != seated) return;
        vehicle->DummyDriver.Reset();
        const auto* interactions = Character::PlayerInteractionsManager::Instance();
        // For the vehicle the player used last, only the dummy is forgotten; CurrentDriver and the
        // faction stay as they are.
        if (interactions && interactions->LastDrivableVehicle.Get() == vehicle) return;
        vehicle->ResetDriver();
    });
}

void DrivableVehicle::Drive(Character::Player* driver) {
    engine::GameObject* controllerTemplate = VehicleControllerPrefab.Get();
    // A vehicle that already has a controller ignores the call, so repeated calls cannot take a
    // second one from the pool.
    if (!controllerTemplate || controller.Get()) return;
    PoolManager* pool = PoolManager::Existing();
    if (!pool) {
        engine::Log::Errorf("{}: no object pool for the driving controller", GetGameObject()->Name());
        return;
    }
    // Swaps the parked support for the wheels before the controller is initialised.
    ChangeSubstrate(false);
    if (!vehStatus.Get())
        if (VehicleStatus* status = GetVehicleStatus()) status->Initialization(true);
    if (VehicleStatus* status = vehStatus.Get()) {
        status->SetCameraIgnoreCollision();
        // Only the faction is taken from the driver here; this method does not itself set
        // CurrentDriver.
        status->Faction = driver ? driver->Faction : GlobalComponent::Faction::NoneFaction;
    }
    if (engine::Rigidbody* body = MainRigidbody()) body->SetVelocity(Vector3::Zero());

    VehicleController* taken = pool->GetFromPool<VehicleController>(controllerTemplate);
    if (!taken) {
        engine::Log::Errorf("{}: the controller template has no VehicleController", GetGameObject()->Name());
        return;
    }
    controller = taken;
    engine::Handle<DrivableVehicle> self(this);
    engine::Handle<VehicleController> released(taken);
    pool->AddBeforeReturnEvent(taken, [self, released](engine::GameObject*) {
        DrivableVehicle* vehicle = self.Get();
        if (!vehicle) return;
        // A controller released late must not show the parked model under a new one.
        const VehicleController* attached = vehicle->controller.Get();
        if (attached && attached != released.Get()) return;
        if (engine::GameObject* simple = vehicle->SimpleModel.Get()) simple->SetActive(true);
    });
    engine::Transform* ct = taken->GetTransform();
    ct->SetParent(GetTransform(), false);
    // The local pose is reset after parenting, so the controller sits exactly on the vehicle
    // wherever its last use left it.
    ct->SetLocalPosition(Vector3::Zero());
    ct->SetLocalRotation(engine::Quaternion::Identity());
    taken->Init(this);
    // Hidden only once a controller is in place, so every early return above leaves the simple
    // model as it was.
    if (engine::GameObject* simple = SimpleModel.Get()) simple->SetActive(false);
    // An AI traffic driver hands the car over once the traffic drivers exist.
    if (auto* events = GlobalComponent::Qwest::GameEventManager::Existing()) events->Event.GetIntoVehicleEvent(this);
    AnimateGetInOut = true;
}

void DrivableVehicle::GetOut() {
    CurrentDriver.Reset();
    if (VehicleController* leaving = controller.Get()) {
        // Keeps track of the leaving controller until its callback has run, since the main handle
        // is already empty by then.
        oldController = leaving;
        // Cleared first: the controller may run the callback at once.
        controller.Reset();
        engine::Handle<DrivableVehicle> self(this);
        engine::Handle<VehicleController> released(leaving);
        // The callback may come much later, so it holds handles instead of pointers and gives up
        // if the vehicle no longer exists.
        leaving->DeInit([self, released] {
            DrivableVehicle* vehicle = self.Get();
            if (!vehicle) return;
            // The player may be back at the wheel by now (the car controller calls back after
            // the door animation): the new controller keeps its wheels.
            if (!vehicle->controller.Get()) vehicle->ChangeSubstrate(true);
            if (PoolManager* pool = PoolManager::Existing()) pool->ReturnToPool(released.Get());
            // A later exit may have stored its own controller here, and that entry must not be
            // wiped.
            if (vehicle->oldController == released) vehicle->oldController.Reset();
            if (auto* events = GlobalComponent::Qwest::GameEventManager::Existing())
                events->Event.GetOutVehicleEvent(vehicle);
        });
    }
    // This part does not wait for the callback: camera and faction are released at once, even when
    // no controller was attached.
    if (VehicleStatus* status = GetVehicleStatus()) {
        status->RemoveCameraIgnoreCollision();
        status->OnPlayerLeft();
        status->Faction = GlobalComponent::Faction::NoneFaction;
    }
}

bool DrivableVehicle::AddObstacle() {
    // One obstacle per vehicle; false tells the caller that nothing was added.
    if (obstacle.Get()) return false;
    auto* added = GetGameObject()->AddComponent<engine::NavMeshObstacle>();
    added->SetShape(engine::NavMeshObstacleShape::Box);
    if (const engine::BoxCollider* box = boxSource.Get()) {
        // The source box may sit on a child: its centre in the vehicle's own space.
        const Vector3 world = box->GetTransform()->TransformPoint(box->Center());
        added->SetCenter(GetTransform()->InverseTransformPoint(world));
        added->SetSize(box->Size());
    }
    added->SetCarving(true);
    added->SetCarveOnlyStationary(true);
    obstacle = added;
    return true;
}

void DrivableVehicle::RemoveObstacle() {
    if (engine::NavMeshObstacle* existing = obstacle.Get()) engine::Destroy(existing);
    // Emptied at once, so AddObstacle can add a new obstacle without depending on when the
    // destroyed one disappears.
    obstacle.Reset();
}

void DrivableVehicle::StopVehicle() {
    GetGameObject()->ForEachComponentInChildren<engine::WheelCollider>(
        true, [](engine::WheelCollider* wheel) { wheel->SetBrakeTorque(BrakeTorqueOnStart); });
}

void DrivableVehicle::StopSound() {
    if (VehicleController* attached = controller.Get()) attached->StopEffectSound();
}

std::shared_ptr<engine::Material> DrivableVehicle::GetBodyMaterial() const {
    // The index was picked in Init, so it is checked again in case the list has shrunk since.
    if (bodyMaterialIndex < 0 || size_t(bodyMaterialIndex) >= BodyMaterials.size()) return nullptr;
    return BodyMaterials[size_t(bodyMaterialIndex)];
}

void DrivableVehicle::ChangeBodyColor(const std::vector<engine::Handle<engine::RendererComponent>>& renderers) {
    if (!Tuning) return;
    std::shared_ptr<engine::Material> paint = GetBodyMaterial();
    if (!paint) return;
    if (DebugLog) engine::Log::Info("bodyMaterialIndex = " + std::to_string(bodyMaterialIndex));
    for (const auto& handle : renderers) {
        engine::RendererComponent* renderer = handle.Get();
        if (!renderer) continue;
        // This is a copy of the list, so the renderer changes only through the SetSharedMaterials
        // call below.
        std::vector<std::shared_ptr<engine::Material>> materials = renderer->SharedMaterials();
        int32_t slot = -1;
        // The loop does not stop at the first match, so the last marked slot wins: if slots 1 and
        // 2 both carry the mark, only slot 2 is painted.
        for (size_t i = 0; i < materials.size(); ++i)
            if (materials[i] && NameMarksPaint(materials[i]->Name())) slot = int32_t(i);
        if (slot < 0) continue;
        materials[size_t(slot)] = paint;
        renderer->SetSharedMaterials(std::move(materials));
    }
}

void DrivableVehicle::ChangeSubstrate(bool isSubstrate) {
    engine::GameObject* wheels = Wheels.Get();
    engine::GameObject* substrate = VehicleSubstrateColider.Get();
    // Both parts are required. Switching with one of them missing could leave the vehicle with
    // neither wheels nor substrate under it.
    if (!wheels || !substrate) return;
    wheels->SetActive(!isSubstrate);
    substrate->SetActive(isSubstrate);
}

void DrivableVehicle::DrowningDummyDriver() {
    Vehicle::DummyDriver* driver = DummyDriver.Get();
    // This runs at every physics step, so it has to leave quickly when the vehicle is not deep or
    // the seat holds no driver.
    if (!DeepInWater || !driver || !driver->HaveDriver()) return;
    driver->DropRagdoll(nullptr, Vector3::Zero(), true, true, waterDepth);
    ResetDriver();
}

void DrivableVehicle::VerySlowUpdate() {
    // A task vehicle stays however far away it is, until DeInit clears the flag.
    if (TaskVehile) return;
    if (const NPC::DriverStatus* driver = CurrentDriver.Get(); driver && driver->IsPlayer()) {
        if (DebugLog) engine::Log::Info("超视野，不删除主角车辆!!");
        return;
    }
    // Without sectors nothing tells the active world apart: the vehicle stays.
    GlobalComponent::SectorManager* sectors = GlobalComponent::SectorManager::Existing();
    if (!sectors || sectors->IsInActiveSector(GetTransform()->Position())) return;
    const engine::GameObject* go = GetGameObject();
    // Racing vehicles are kept even outside the active sectors.
    if (go->CompareTag(GameTags::Racer) || go->CompareTag(GameTags::PlayerRacer)) return;
    DestroyVehicle();
}

void DrivableVehicle::DestroyVehicle() {
    // A traffic driver frees its slot first once traffic exists.
    engine::GameObject* go = GetGameObject();
    PoolManager* pool = PoolManager::Existing();
    // When the pool does not accept the object, or there is no pool, the vehicle is destroyed for
    // real.
    if (pool && pool->ReturnToPool(go)) return;
    if (GlobalComponent::GameManager::ShowDebugs) engine::Log::Info("Shouldn't happen: Vehicle Destroy on DrivableVehicle");
    engine::Destroy(go);
}

void DrivableVehicle::ApplyCenterOfMass(engine::Transform* newCenterOfMass) {
    engine::Rigidbody* body = MainRigidbody();
    // The marker's local position is scaled by the vehicle: a marker at y = -0.5 on a vehicle
    // scaled by 2 puts the centre at -1. Without a marker the old centre stays, but the inertia is
    // still recomputed.
    if (body && newCenterOfMass)
        body->SetCenterOfMass(Vector3::Scale(newCenterOfMass->LocalPosition(), GetTransform()->LocalScale()));
    CalculateInertiaTensor();
}

void DrivableVehicle::CalculateInertiaTensor() {
    engine::Rigidbody* body = MainRigidbody();
    VehicleStatus* status = GetVehicleStatus();
    const engine::Collider* shape = status ? status->GetComponent<engine::Collider>() : nullptr;
    if (!body || !shape) return;
    engine::Transform* t = GetTransform();
    const engine::Quaternion rotation = t->Rotation();
    // Bounds are aligned to the world axes, so a tilted vehicle would measure too large. It is
    // turned straight for the measurement and turned back at the end, whether or not the size was
    // usable.
    t->SetRotation(engine::Quaternion::Identity());
    const Vector3 size = shape->GetBounds().Size();
    if (size.x > 0 && size.y > 0 && size.z > 0) {
        const float k = body->Mass() * MagicConstant;
        body->SetInertiaTensorRotation(engine::Quaternion::Identity());
        // Each axis uses the two extents across it. A size of (2, 1, 4) gives k * 17, k * 20 and k
        // * 5, so the long body resists rolling about z least.
        body->SetInertiaTensor(Vector3(k * (size.y * size.y + size.z * size.z), k * (size.x * size.x + size.z * size.z),
                                       k * (size.x * size.x + size.y * size.y)));
        body->SetAngularVelocity(Vector3::Zero());
    } else {
        engine::Log::Warningf("{}: the damage model's collider has no extent; the inertia is left as it is",
                              GetGameObject()->Name());
    }
    t->SetRotation(rotation);
}

void DrivableVehicle::Effects(const engine::Collision& collision) {
    if (collision.ContactCount() == 0) return;
    engine::GameObject* other = collision.GetGameObject();
    if (!other) return;
    const int32_t layer = other->Layer();
    // Ground contact makes neither sound nor particles.
    if (layer == GameLayers::Terrain) return;
    const engine::ContactPoint& contact = collision.GetContact(0);
    const float force = std::abs(Vector3::Dot(collision.RelativeVelocity(), contact.normal));
    TypeOfSound sound = TypeOfSound::None;
    bool scrape = false;
    if (layer == GameLayers::Character) {
        // The player in transformer form sounds like a car instead of a person.
        if (force > kSoundForceHit)
            sound = other->CompareTag(GameTags::Player) && PlayerInTransformerForm() ? TypeOfSound::CarHitCar
                                                                                      : TypeOfSound::CarHitHuman;
    } else if (layer == GameLayers::SimpleStaticObject || layer == GameLayers::ComplexStaticObject ||
               layer == GameLayers::Walls || layer == GameLayers::FlyingObstacles) {
        sound = HitSound(force);
        scrape = true;
    } else if ((layer == GameLayers::BigDynamic && force > kSoundForceHit) || layer == GameLayers::Default) {
        sound = CarOnCarSound(force);
        scrape = true;
    } else if (layer == GameLayers::SmallDynamic && force > kSoundForceSmallProp) {
        if (const engine::Rigidbody* prop = collision.GetRigidbody()) {
            // Heavier props make no sound.
            if (prop->Mass() < kLightPropMass && hitTimer < 0) {
                // FixedUpdate lowers the timer by twice the step time, so a value of 1 keeps
                // further small-prop sounds quiet for about half a second.
                hitTimer = 1;
                sound = TypeOfSound::CarHitHuman;
            }
        } else if (hitTimer <= 0) {
            // A small prop without a rigidbody shares the same timer but sounds like a solid hit
            // and also throws particles.
            hitTimer = 1;
            sound = HitSound(force);
            scrape = true;
        }
    }
    PlayAt(contact.point, sound);
    if (scrape)
        if (VehicleController* attached = controller.Get()) attached->Particles(collision);
}

void DrivableVehicle::OnCollisionEnter(const engine::Collision& collision) {
    Effects(collision);
    if (collision.ContactCount() == 0) return;
    const engine::ContactPoint& contact = collision.GetContact(0);
    const float impact = Vector3::Dot(collision.RelativeVelocity(), contact.normal);
    // Below this speed there is no damage and no SpecificCollision, though Effects has already
    // played its sound.
    if (std::abs(impact) < SpeedForImpact) return;
    // The sign is the physics' convention; either way an impact hurts by its size.
    const float damage = std::abs(impact) * DamagePerSpeed;
    const engine::Collider* other = collision.GetCollider();
    engine::GameObject* otherObject = other ? other->GetGameObject() : nullptr;
    const int32_t layer = otherObject ? otherObject->Layer() : -1;
    Character::HitEntity* owner = CurrentDriver.Get();
    if (layer == GameLayers::BigDynamic) {
        // The damage model is sought below the object that was hit, then above it, because the
        // collider may sit at either level.
        VehicleStatus* hit = otherObject->GetComponentInChildren<VehicleStatus>();
        if (!hit) hit = otherObject->GetComponentInParent<VehicleStatus>();
        // A collider beside the damage model (source box, substrate) leads through its vehicle.
        if (!hit)
            if (DrivableVehicle* vehicle = otherObject->GetComponentInParent<DrivableVehicle>(); vehicle && vehicle != this)
                hit = vehicle->GetVehicleStatus();
        // The vehicle's own status is excluded, so contact with one of its own parts does not
        // count as an attack on itself.
        if (hit && hit != GetVehicleStatus())
            hit->OnHit(Character::DamageType::Collision, owner, damage, contact.point,
                       (contact.point - GetTransform()->Position()).Normalized(), 0);
    }
    // Striking fixed scenery hurts this vehicle, whereas the branch above hurts the other one.
    if (DamagingFromCollision && IsStaticLayer(layer))
        if (VehicleStatus* own = GetVehicleStatus())
            own->OnHit(Character::DamageType::Collision, owner, damage, contact.point, contact.normal.Normalized(), 0);
    SpecificCollision(collision);
}

void DrivableVehicle::FixedUpdate() {
    if (verySlowUpdateProc) verySlowUpdateProc->ProceedOnFixedUpdate();
    // The countdown stops once it reaches -1, which is enough for the tests below zero in Effects.
    if (hitTimer > -1) hitTimer -= 2 * engine::Time::FixedDeltaTime();
    Character::WaterSensor* sensor = WaterSensor.Get();
    // Read before the drowning calls below so that they get the current height. Without a sensor
    // the last value stays.
    if (sensor) waterDepth = sensor->CurrWaterSurfaceHeight();
    if (sensor && sensor->InWater() && DeepInWater)
        if (NPC::DriverStatus* driver = CurrentDriver.Get()) {
            // Repeated at each physics step while the driver stays in, unlike the dummy driver,
            // who is thrown out by the next call.
            driver->Drowning(waterDepth, 1);
            if (auto* events = GlobalComponent::Qwest::GameEventManager::Existing())
                events->Event.VehicleDrawingEvent(this);
        }
    DrowningDummyDriver();
    CheckLocationOnGround();
}

engine::Routine DrivableVehicle::CheckingIsOnWater() {
    while (true) {
        const engine::Transform* t = GetTransform();
        // waterDepth is compared with a world y, so it is the height of the surface, not a depth.
        // The limit lies along the vehicle's own up axis: when it is overturned the point drops
        // below its position, and lower water already counts as deep.
        DeepInWater = waterDepth > (t->Position() + t->Up() * MaxAcceptableWaterHigh).y;
        co_await engine::WaitForSeconds{0.5f};
    }
}

}  // namespace Game::Vehicle
