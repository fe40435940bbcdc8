#pragma once
// The NPC who sits in a vehicle's driver seat. For now what the player's moves use of it:
// whether someone sits there, dropping a motorbike's rider as a ragdoll, and its death in the seat.
#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"

namespace Game::Character {
class HitEntity;
}

namespace Game::NPC {
class DriverStatus;
}

namespace Game::Vehicle {

class DummyDriver : public engine::Behaviour {
public:
    bool DriverDead = false;
    // The seated driver's body (an NPC with a humanoid damage model).
    engine::Handle<engine::GameObject> DriverModel;
    // The template of the NPC that leaves the vehicle; its damage model sets the seat's.
    engine::Handle<engine::GameObject> DriverNPC;
    // The seated driver's hit entity; the vehicle's CurrentDriver while it sits.
    engine::Handle<NPC::DriverStatus> DriverStatus;

    bool HaveDriver() const { return DriverModel.Get() != nullptr; }
    // The rider leaves the seat as a ragdoll thrown along the direction; the seat is empty
    // afterwards. Nothing happens without a rider.
    virtual void DropRagdoll(Character::HitEntity* disturber, const engine::Vector3& direction, bool canWakeUp,
                             bool isOnWater, float waterHight);
    // The driver was killed in the seat (its seat's status died).
    virtual void DriverDie() { DriverDead = true; }
};

}  // namespace Game::Vehicle
