/*
 * Puts a seated model and its hit entity into a vehicle, and later replaces them with an NPC that
 * walks off or falls as a ragdoll. InitDriver takes both from the pool. The driver then leaves at
 * once through DropRagdoll, or over several frames through InitOutOfVehicle and GetOutRoutine.
 * Both ways need a model and a set driverOnVehicle, carry the health over from DriverStatus, and
 * end in Leave, which stops the vehicle and gives the objects back. DriverDie leaves the model in
 * its seat, but the DriverDead flag it sets changes how a later exit runs.
 */
#include "game/vehicles/DummyDriver.h"

#include "engine/platform/Log.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/Weapon.h"
#include "game/core/PoolManager.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/DriverStatus.h"
#include "game/npc/FactionsManager.h"
#include "game/npc/HumanoidStatusNPC.h"
#include "game/npc/SmartHumanoidAnimationController.h"
#include "game/npc/SmartHumanoidController.h"
#include "game/npc/SmartHumanoidWeaponController.h"
#include "game/player/WaterSensor.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleSpecific.h"
#include "game/vehicles/VehicleStatus.h"

namespace Game::Vehicle {

using engine::Handle;
using engine::Transform;
using engine::Vector3;
using GlobalComponent::PoolManager;
using NPC::NPCControllerType;

namespace {

// Logged by ExitPointIndex when EnterFromPositions is too short for the wanted point; the exit
// then falls back to point 0.
constexpr const char* kNoForcedExit = "EnterFromPositions没有坐标为2的索引!";
constexpr const char* kNoCorpseExit = "EnterFromPositions没有坐标为4的索引!";

// Switches the NPC to its smart controller. The result is null when the switch yields no
// controller or one of another type, so callers test it.
NPC::SmartHumanoidController* ToSmart(NPC::BaseNPC& npc) {
    NPC::BaseControllerNPC* controller = nullptr;
    npc.ChangeController(NPCControllerType::Smart, controller);
    return dynamic_cast<NPC::SmartHumanoidController*>(controller);
}

// The NPC's own field comes first; its children are searched when that field is empty or holds
// another kind of status.
NPC::HumanoidStatusNPC* StatusOf(NPC::BaseNPC& npc) {
    if (auto* s = dynamic_cast<NPC::HumanoidStatusNPC*>(npc.StatusNpc.Get())) return s;
    return npc.GetComponentInChildren<NPC::HumanoidStatusNPC>(true);
}

// An object that cannot go back, because there is no pool or the pool refuses it, is deactivated
// so that it does not stay visible in the world. Null is ignored.
void ReturnOrHide(engine::GameObject* go) {
    if (!go) return;
    PoolManager* pool = PoolManager::Existing();
    if (!pool || !pool->ReturnToPool(go)) go->SetActive(false);
}

}  // namespace

NPC::HumanoidStatusNPC* DummyDriver::InitedStatusNPC() const { return initedStatusNpc.Get(); }

// Copies a pose from one hierarchy to another, pairing children by name. The two roots are paired
// whatever their names. A model child without a namesake keeps its pose along with everything
// below it, and of several namesakes in the ideal the first one is used.
void DummyDriver::CopyTransformRecurse(Transform* ideal, Transform* model) {
    if (!ideal || !model) return;
    model->SetLocalPosition(ideal->LocalPosition());
    model->SetLocalRotation(ideal->LocalRotation());
    model->SetLocalScale(ideal->LocalScale());
    for (int32_t i = 0; i < model->ChildCount(); ++i) {
        Transform* child = model->GetChild(i);
        for (int32_t j = 0; j < ideal->ChildCount(); ++j) {
            Transform* match = ideal->GetChild(j);
            if (match->GetGameObject()->Name() != child->GetGameObject()->Name()) continue;
            CopyTransformRecurse(match, child);
            break;
        }
    }
}

void DummyDriver::InitDriver(DrivableVehicle* drivableVehicle) {
    engine::GameObject* modelTemplate = DriverModel.Get();
    PoolManager* pool = PoolManager::Existing();
    if (!modelTemplate || !drivableVehicle || !pool) return;
    // Set before the model is taken, so the flag alone does not prove that a model exists; both
    // ways out test the model too.
    driverOnVehicle = true;
    const Transform* at = drivableVehicle->GetTransform();
    engine::GameObject* model = pool->GetFromPool(modelTemplate, at->Position(), at->Rotation());
    if (!model) return;
    model->GetTransform()->SetParent(GetTransform(), true);
    initedDriverModel = model;
    localDrivableVehicle = drivableVehicle;
    VehicleSpecific* data = drivableVehicle->VehicleSpecificPrefab.Get();

    // A hit entity still held from before is kept, and with it the return handler registered when
    // it was taken.
    if (!driverStatusGO.Get() && DriverVehStatusPrefab.Get()) {
        engine::GameObject* statusGo = pool->GetFromPool(DriverVehStatusPrefab.Get());
        if (statusGo) {
            // The hit entity hangs on the bone so that it follows the pose; without that bone it
            // hangs on the model's root. The position and angles set below are local, so they
            // count from whichever parent was chosen.
            Transform* bone = model->GetTransform()->Find("metarig/Bip001");
            statusGo->GetTransform()->SetParent(bone ? bone : model->GetTransform(), false);
            if (data) {
                statusGo->GetTransform()->SetLocalPosition(data->DriverStatusPosition);
                statusGo->GetTransform()->SetLocalEulerAngles(data->DriverStatusRotation);
            }
            driverStatusGO = statusGo;
            // The handler may run after this driver is gone or holds another hit entity, so it
            // captures handles and acts only while the driver still holds this same object.
            Handle<DummyDriver> self(this);
            Handle<engine::GameObject> held(statusGo);
            pool->AddBeforeReturnEvent(statusGo, [self, held](engine::GameObject*) {
                DummyDriver* driver = self.Get();
                if (!driver || driver->driverStatusGO != held) return;
                driver->driverStatusGO.Reset();
                // The seat is nobody's once its hit entity is gone.
                DrivableVehicle* vehicle = driver->localDrivableVehicle.Get();
                // The seat is cleared only if it still names this driver's status; anyone else at
                // the wheel stays there.
                if (vehicle && vehicle->CurrentDriver == driver->DriverStatus) vehicle->CurrentDriver.Reset();
            });
        }
    }
    engine::GameObject* statusGo = driverStatusGO.Get();
    DriverStatus = statusGo ? statusGo->GetComponent<NPC::DriverStatus>() : nullptr;
    if (NPC::DriverStatus* seat = DriverStatus.Get()) {
        const VehicleStatus* vehicleStatus = drivableVehicle->GetVehicleStatus();
        // The second argument is false only for a vehicle whose status says it is armored. A
        // vehicle without a status gives true, the same as an unarmored one.
        seat->Init(GetGameObject(), !(vehicleStatus && vehicleStatus->IsArmored));
    }
    drivableVehicle->SetDummyDriver(this);

    Handle<DummyDriver> self(this);
    // Covers a driver returned to the pool without DeInitDriver, so its hit entity goes back too.
    // After Leave the handle is already empty and this does nothing.
    pool->AddBeforeReturnEvent(GetGameObject(), [self](engine::GameObject*) {
        DummyDriver* driver = self.Get();
        if (!driver) return;
        if (engine::GameObject* held = driver->driverStatusGO.Get()) ReturnOrHide(held);
    });

    DriverDead = false;
    // Without vehicle data the handle is emptied, so no pose from an earlier vehicle is applied
    // and the model keeps the one it came with.
    driverIdeal = data ? data->Skeleton : Handle<engine::GameObject>();
    if (engine::GameObject* ideal = driverIdeal.Get()) CopyTransformRecurse(ideal->GetTransform(), model->GetTransform());
}

void DummyDriver::DeInitDriver() {
    ReturnOrHide(initedDriverModel.Get());
    initedDriverModel.Reset();
    // The handle must still be set during the return: the handler from InitDriver compares it with
    // the returned object before it clears the vehicle's CurrentDriver. Resetting it first would
    // leave the seat taken.
    ReturnOrHide(driverStatusGO.Get());
    driverStatusGO.Reset();
    initedStatusNpc.Reset();
}

// Puts the seated model into the dead pose, if the vehicle has one, and stops the vehicle. No NPC
// is made here; the body stays until one of the exits runs.
void DummyDriver::DriverDie() {
    DrivableVehicle* vehicle = localDrivableVehicle.Get();
    const VehicleSpecific* data = vehicle ? vehicle->VehicleSpecificPrefab.Get() : nullptr;
    engine::GameObject* dead = data ? data->SkeletonDead.Get() : nullptr;
    if (dead && initedDriverModel.Get())
        CopyTransformRecurse(dead->GetTransform(), initedDriverModel.Get()->GetTransform());
    DriverDead = true;
    // The traffic driver and the autopilot's passengers are let go once traffic exists.
    if (vehicle) vehicle->StopVehicle();
}

// Takes the NPC that replaces the seated model. Null, after a logged error, means there is no
// pool, no template or no BaseNPC on it; callers still go on to Leave.
NPC::BaseNPC* DummyDriver::TakeNpc() {
    PoolManager* pool = PoolManager::Existing();
    engine::GameObject* npcTemplate = DriverNPC.Get();
    NPC::BaseNPC* npc = pool && npcTemplate ? pool->GetFromPool<NPC::BaseNPC>(npcTemplate) : nullptr;
    if (!npc) {
        engine::Log::Errorf("{}: the driver has no NPC to leave the vehicle as", GetGameObject()->Name());
        if (pool && npcTemplate) {
            // A template without a BaseNPC: its copy is of no use.
            if (engine::GameObject* stray = pool->GetFromPool(npcTemplate)) pool->ReturnToPool(stray);
        }
    }
    return npc;
}

// Last step of both exits. The model and hit entity are handed back before the driver itself,
// while its handles to them are still valid.
void DummyDriver::Leave() {
    if (DrivableVehicle* vehicle = localDrivableVehicle.Get()) vehicle->StopVehicle();
    DeInitDriver();
    if (PoolManager* pool = PoolManager::Existing()) pool->ReturnToPool(GetGameObject());
}

// Immediate exit as a ragdoll, without waiting or an exit point: the NPC appears where the model
// sat, in the same pose.
void DummyDriver::DropRagdoll(Character::HitEntity* disturber, const Vector3& direction, bool canWakeUp,
                              bool isOnWater, float waterHight) {
    engine::GameObject* model = initedDriverModel.Get();
    if (!model || !driverOnVehicle) return;
    // Cleared first, so a second call or a later InitOutOfVehicle finds nobody to take out.
    driverOnVehicle = false;
    if (NPC::BaseNPC* npc = TakeNpc()) {
        NPC::HumanoidStatusNPC* status = StatusOf(*npc);
        // DriverStatus is not reset together with driverStatusGO, so both are tested; otherwise
        // the health could be read from an object that has already gone back to the pool.
        if (status && driverStatusGO.Get() && DriverStatus.Get()) status->Health.Current = DriverStatus->Health.Current;
        if (Transform* root = npc->RootModel.Get() ? npc->RootModel->GetTransform() : nullptr) {
            CopyTransformRecurse(model->GetTransform(), root);
            // The copy also brought over the model's offset from its parent. The NPC itself is
            // placed at the model's world position below, so keeping that offset would shift the
            // body twice.
            root->SetLocalPosition(Vector3::Zero());
        }
        npc->GetTransform()->SetPosition(model->GetTransform()->Position());
        npc->GetTransform()->SetRotation(model->GetTransform()->Rotation());
        npc->QuietControllerType = NPCControllerType::Pedestrian;
        // Pedestrian slots are taken once a traffic manager exists.
        if (disturber) {
            NPC::SmartHumanoidController* smart = ToSmart(*npc);
            if (status) status->OnStatusAlarm(disturber);
            if (smart) {
                smart->AddPersonalTarget(disturber, false);
                smart->InitBackToDummyLogic();
            }
            if (disturber->Faction == GlobalComponent::Faction::Player)
                if (auto* factions = GlobalComponent::FactionsManager::Existing()) {
                    // A victim who can get up again counts as an attack by the player, one who
                    // cannot as a crime. DriverStatus is still held here because Leave comes
                    // later.
                    if (canWakeUp) factions->PlayerAttackHuman(DriverStatus.Get());
                    else factions->CommitedACrime();
                }
        }
        if (status) {
            status->LastWaterHeight = waterHight - WaterHeightDrop;
            status->IsInWater = isOnWater;
            // Pushes the hips only when a ragdoll was made.
            status->ReplaceOnRagdoll(canWakeUp, direction * DropForce);
        }
    }
    Leave();
}

// Starts the exit with animation; does nothing without a model or once the driver has left. The
// disturber is passed as a handle because it may vanish during the waits.
void DummyDriver::InitOutOfVehicle(bool force, Character::HitEntity* disturber, bool isReplaceOnRagdoll,
                                   bool forceOut, bool lockMainPlayer) {
    if (!initedDriverModel.Get() || !driverOnVehicle) return;
    StartRoutine(GetOutRoutine(force, Handle<Character::HitEntity>(disturber), isReplaceOnRagdoll, forceOut,
                               lockMainPlayer));
}

// Picks the entry in EnterFromPositions, with force taking precedence over death. With the forced
// point at 2, a list of three gives 2, while a list of two logs an error and gives 0. An empty
// list also gives 0, so the caller must check the index against the size.
int DummyDriver::ExitPointIndex(bool force, size_t points) const {
    if (force) {
        if (points > size_t(ForcedExitPoint)) return ForcedExitPoint;
        engine::Log::Error(kNoForcedExit);
        return 0;
    }
    if (DriverDead) {
        if (points > size_t(CorpseExitPoint)) return CorpseExitPoint;
        engine::Log::Error(kNoCorpseExit);
        return 0;
    }
    return 0;
}

// Runs in three stages split by waits: the NPC is prepared with its physics off, then moved to the
// exit point in place of the model while the animation plays, then given back its physics and
// behaviour. Objects can be destroyed during a wait, so pointers are read again from handles after
// it.
engine::Routine DummyDriver::GetOutRoutine(bool force, Handle<Character::HitEntity> disturber,
                                           bool isReplaceOnRagdoll, bool forceOut, bool lockMainPlayer) {
    if (forceOut) co_await engine::WaitForSeconds{forceGetOutWaitTime};
    driverOnVehicle = false;
    DrivableVehicle* vehicle = localDrivableVehicle.Get();
    // The vehicle loses its faction only when nobody is registered in the seat; with a
    // CurrentDriver it keeps it.
    if (vehicle && !vehicle->CurrentDriver.Get())
        if (VehicleStatus* vs = vehicle->GetVehicleStatus()) vs->Faction = GlobalComponent::Faction::NoneFaction;
    NPC::BaseNPC* npc = TakeNpc();
    if (!npc) {
        Leave();
        co_return;
    }
    Handle<NPC::BaseNPC> npcHandle(npc);
    if (Character::WaterSensor* sensor = npc->WaterSensor.Get()) sensor->Reset(true);
    // Pedestrian slots are taken once a traffic manager exists.
    NPC::SmartHumanoidController* smart = ToSmart(*npc);
    if (smart) smart->InitBackToDummyLogic();
    Handle<NPC::SmartHumanoidController> smartHandle(smart);
    engine::GameObject* root = npc->RootModel.Get() ? npc->RootModel.Get() : npc->GetGameObject();
    npcColliders.clear();
    for (engine::Collider* c : root->GetComponentsInChildren<engine::Collider>(true)) npcColliders.emplace_back(c);
    npcBody = npc->NPCRigidbody.Get() ? npc->NPCRigidbody.Get() : npc->GetComponent<engine::Rigidbody>();
    initedStatusNpc = StatusOf(*npc);
    // Shares the driver's parent during the exit, so it moves along with whatever carries the
    // driver. It is detached once the animation is over.
    npc->GetTransform()->SetParent(GetTransform()->Parent(), true);
    // Trigger colliders and a kinematic body keep the NPC from colliding with the vehicle or being
    // thrown about while it overlaps it. Both are undone after the animation.
    for (auto& c : npcColliders)
        if (c.Get()) c->SetIsTrigger(true);
    if (npcBody.Get()) npcBody->SetIsKinematic(true);
    if (initedStatusNpc.Get() && driverStatusGO.Get() && DriverStatus.Get())
        initedStatusNpc->Health.Current = DriverStatus->Health.Current;
    NPC::SmartHumanoidAnimationController* motion = smart ? smart->AnimationController.Get() : nullptr;
    if (!motion) motion = npc->GetComponentInChildren<NPC::SmartHumanoidAnimationController>(true);
    Handle<NPC::SmartHumanoidAnimationController> motionHandle(motion);
    if (motion) {
        motion->StartInCar(vehicle ? int32_t(vehicle->GetVehicleType()) : 0, force, DriverDead);
        motion->offCar = true;
    }
    co_await engine::WaitForEndOfFrame{};

    npc = npcHandle.Get();
    vehicle = localDrivableVehicle.Get();
    if (!npc) {
        Leave();
        co_return;
    }
    smart = smartHandle.Get();
    NPC::SmartHumanoidWeaponController* weapons = smart ? smart->WeaponController.Get() : nullptr;
    if (weapons) weapons->HideWeapon();
    // The controller's object stays off while the exit animation plays and is switched on again
    // after the wait.
    if (smart) smart->GetGameObject()->SetActive(false);
    if (vehicle) {
        const auto& points = vehicle->VehiclePoints.EnterFromPositions;
        const int index = ExitPointIndex(force, points.size());
        // Fails for an empty list, where index 0 is already out of range; the NPC then stays where
        // it is, as it does when the point's transform is gone.
        if (size_t(index) < points.size())
            if (const Transform* exit = points[size_t(index)].Get()) {
                npc->GetTransform()->SetPosition(exit->Position());
                npc->GetTransform()->SetRotation(exit->Rotation());
            }
    }
    ReturnOrHide(initedDriverModel.Get());
    initedDriverModel.Reset();
    const VehicleSpecific* data = vehicle ? vehicle->VehicleSpecificPrefab.Get() : nullptr;
    // Death is tested first, so a dead driver gets the corpse time even when forced. A forced
    // living driver gets the vehicle's own length, or the ordinary one if the vehicle has no data.
    const float wait = DriverDead ? CorpseFallAnimationLength
                       : force    ? (data ? data->forceGetOutAnimationLength : getOutAnimationLength)
                                  : getOutAnimationLength;
    co_await engine::WaitForSeconds{wait};

    npc = npcHandle.Get();
    smart = smartHandle.Get();
    if (npc) {
        weapons = smart ? smart->WeaponController.Get() : nullptr;
        if (weapons) weapons->ShowWeapon();
        if (smart) smart->GetGameObject()->SetActive(true);
        if (auto* m = motionHandle.Get()) m->offCar = false;
        for (auto& c : npcColliders)
            if (c.Get()) c->SetIsTrigger(false);
        if (npcBody.Get()) npcBody->SetIsKinematic(false);
        npc->GetTransform()->SetParent(nullptr, true);
        NPC::HumanoidStatusNPC* status = initedStatusNpc.Get();
        if (DriverDead) {
            // The false is canWakeUp: a dead driver stays down, whereas the living one below may
            // get up again.
            if (status) status->ReplaceOnRagdoll(false);
        } else {
            npc->QuietControllerType = NPCControllerType::Pedestrian;
            if (smart) smart->InitBackToDummyLogic();
            if (isReplaceOnRagdoll) {
                // Thrown backwards, against the driver's forward direction.
                if (status) status->ReplaceOnRagdoll(true, -GetTransform()->Forward() * DropForce);
            } else {
                // Keeps the heading but removes the tilt taken from the exit point, so the NPC
                // stands upright on a slope: angles of (12, 90, 5) become (0, 90, 0).
                const Vector3 e = npc->GetTransform()->EulerAngles();
                npc->GetTransform()->SetEulerAngles(Vector3(0, e.y, 0));
            }
        }
        if (Character::HitEntity* by = disturber.Get()) {
            if (status) status->OnStatusAlarm(by);
            if (smart) smart->AddPersonalTarget(by, lockMainPlayer);
            // A crime is reported only when the player forced the driver out; an unforced exit
            // still alarms the NPC and makes the disturber its target.
            if (by->Faction == GlobalComponent::Faction::Player && force)
                if (auto* factions = GlobalComponent::FactionsManager::Existing()) factions->CommitedACrime();
        }
    }
    npcColliders.clear();
    npcBody.Reset();
    if (DummyExitEvent) {
        // The event is moved out and cleared before the call, so it fires once and a handler may
        // set a new one without losing it. It runs before Leave, while the driver is not yet back
        // in the pool.
        DummyEvent exitEvent = std::move(DummyExitEvent);
        DummyExitEvent = nullptr;
        exitEvent();
    }
    Leave();
}

}  // namespace Game::Vehicle
