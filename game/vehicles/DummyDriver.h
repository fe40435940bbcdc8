#pragma once
// The NPC who sits at the wheel. Seated it is only a posed model plus the seat's hit entity; it
// becomes a full NPC when it gets out, is pulled out or thrown out, or it dies in the seat.
#include <functional>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/Routine.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace Game::Character {
class HitEntity;
}

namespace Game::NPC {
class BaseNPC;
class DriverStatus;
class HumanoidStatusNPC;
}  // namespace Game::NPC

namespace Game::Vehicle {

class DrivableVehicle;

class DummyDriver : public engine::Behaviour {
public:
    using DummyEvent = std::function<void()>;

    static constexpr float CorpseFallAnimationLength = 1.7f;
    static constexpr float DropForce = 20000;
    // The thrown-out driver's water level sits this far below the surface it was given.
    static constexpr float WaterHeightDrop = 1.6f;
    static constexpr int ForcedExitPoint = 2;
    static constexpr int CorpseExitPoint = 4;

    // Template of the seated model.
    engine::Handle<engine::GameObject> DriverModel;
    // Template of the NPC that leaves the vehicle (a BaseNPC with a SmartHumanoidController).
    engine::Handle<engine::GameObject> DriverNPC;
    // Template of the seat's hit entity (carries a DriverStatus).
    engine::Handle<engine::GameObject> DriverVehStatusPrefab;
    float forceGetOutWaitTime = 1.15f;
    float getOutAnimationLength = 2.8f;
    bool DriverDead = false;
    // The seated driver's hit entity; the vehicle's CurrentDriver while it sits.
    engine::Handle<NPC::DriverStatus> DriverStatus;
    engine::Handle<engine::GameObject> driverIdeal;
    // The seated model in use.
    engine::Handle<engine::GameObject> initedDriverModel;
    engine::Handle<engine::GameObject> driverStatusGO;
    engine::Handle<DrivableVehicle> localDrivableVehicle;
    engine::Handle<NPC::HumanoidStatusNPC> initedStatusNpc;
    bool driverOnVehicle = false;
    // Run once when the driver has got out, then cleared.
    DummyEvent DummyExitEvent;

    bool HaveDriver() const { return initedDriverModel.Get() != nullptr; }
    NPC::HumanoidStatusNPC* InitedStatusNPC() const;

    // Sets the model's local pose to the ideal's, then recurses on children of the same name.
    static void CopyTransformRecurse(engine::Transform* ideal, engine::Transform* model);

    // Seats the driver in the vehicle; nothing without a model template.
    void InitDriver(DrivableVehicle* drivableVehicle);
    // The seated model and the seat's object go back to the pool.
    void DeInitDriver();
    // Starts the get-out; nothing unless a model sits in the vehicle.
    void InitOutOfVehicle(bool force, Character::HitEntity* disturber, bool isReplaceOnRagdoll, bool forceOut,
                          bool lockMainPlayer);
    // The driver leaves the seat as a ragdoll thrown along the direction; the seat is empty
    // afterwards. Nothing happens without a seated driver.
    virtual void DropRagdoll(Character::HitEntity* disturber, const engine::Vector3& direction, bool canWakeUp,
                             bool isOnWater, float waterHight);
    // The driver was killed in the seat (its seat's status died): it slumps.
    virtual void DriverDie();

private:
    engine::Routine GetOutRoutine(bool force, engine::Handle<Character::HitEntity> disturber, bool isReplaceOnRagdoll,
                                  bool forceOut, bool lockMainPlayer);
    NPC::BaseNPC* TakeNpc();
    void Leave();
    int ExitPointIndex(bool force, size_t points) const;

    std::vector<engine::Handle<engine::Collider>> npcColliders;
    engine::Handle<engine::Rigidbody> npcBody;
};

}  // namespace Game::Vehicle
