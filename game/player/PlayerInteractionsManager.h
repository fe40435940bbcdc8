#pragma once
// How the player meets vehicles: which one it sits in, walks to or is next to. For now the
// least the other parts use: the player's body, whether it drives, the get-in and get-out
// buttons and the death at the wheel; entering and leaving vehicles come with the vehicles.
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/Routine.h"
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
    // Button changes wait this long after leaving a vehicle.
    float ButtonWaitTime = 3;
    engine::Handle<engine::GameObject> GetInVehicleButton;
    engine::Handle<engine::GameObject> GetOutVehicleButton;
    // The player has just left a vehicle: button changes wait.
    bool outFromCar = false;
    // The get-in button's state to apply after the wait.
    bool currentStateForGetInButton = false;

    // The scene's manager, or none.
    static PlayerInteractionsManager* Instance();

    bool IsDrivingAVehicle() const { return inVehicle; }

    // Vehicle entry fills these in; for now they change nothing.
    virtual void AddObstacle(Vehicle::DrivableVehicle* vehicle) { (void)vehicle; }
    virtual void NewNearestVehicle(Vehicle::DrivableVehicle* vehicle) { (void)vehicle; }
    // The player died at the wheel: a car accident for the death manager, the dead camera;
    // a transformer leaves the vehicle at once. The exits by vehicle kind come with them.
    virtual void DieInCar();
    // Shows or hides the two buttons, at once or (when asked, or just out of a vehicle) after
    // ButtonWaitTime; in review mode the get-in button of a vehicle with a driver stays hidden.
    void SwitchInOutVehicleButtons(bool vehicleIn, bool vehicleOut, bool wait, bool hasDrive);
    // Whether the model of the vehicle last entered has a radio; none without vehicles.
    virtual bool LastVehicleHasRadio() const { return false; }
    // Out of the vehicle at once, without the animation.
    virtual void InstantExitVehicle() { inVehicle = false; }
    // The seat's damage proxy of the vehicle the player sits in.
    virtual HitEntity* CurrentDriver() const { return nullptr; }

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine SetButtonAfterWait(engine::Handle<engine::GameObject> button, bool show, bool isGetOut);
    static GlobalComponent::SceneSlot<PlayerInteractionsManager> instance;
};

}  // namespace Game::Character
