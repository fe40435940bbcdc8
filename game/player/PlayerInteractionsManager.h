#pragma once
// How the player meets vehicles: which one it sits in, walks to or is next to. For now the
// least the other parts read: the player's body and that it drives nothing; entering and
// leaving vehicles come with the vehicles.
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "game/core/Singletons.h"
#include "game/player/PlayerMoveState.h"

namespace Game::Vehicle {
class DrivableVehicle;
}

namespace Game::Character {

class HitEntity;

class PlayerInteractionsManager : public engine::Behaviour {
public:
    // The player's body.
    engine::Handle<HitEntity> Player;
    bool inVehicle = false;
    // The player walks to a vehicle's door; set by the player once it exists.
    bool MoveToCar = false;
    // The player's default move state (Fly while super-flying), kept here until the player
    // holds it.
    PlayerMoveState playerDefMoveState = PlayerMoveState::Default;

    // The scene's manager, or none.
    static PlayerInteractionsManager* Instance();

    bool IsDrivingAVehicle() const { return inVehicle; }

    // Vehicle entry fills these in; for now they change nothing.
    virtual void AddObstacle(Vehicle::DrivableVehicle* vehicle) { (void)vehicle; }
    virtual void NewNearestVehicle(Vehicle::DrivableVehicle* vehicle) { (void)vehicle; }
    virtual void DieInCar() {}
    // Whether the model of the vehicle last entered has a radio; none without vehicles.
    virtual bool LastVehicleHasRadio() const { return false; }
    // Out of the vehicle at once, without the animation.
    virtual void InstantExitVehicle() { inVehicle = false; }
    // The seat's damage proxy of the vehicle the player sits in.
    virtual HitEntity* CurrentDriver() const { return nullptr; }

    void Awake() override;
    void OnDestroy() override;

private:
    static GlobalComponent::SceneSlot<PlayerInteractionsManager> instance;
};

}  // namespace Game::Character
