#pragma once
// How the player meets vehicles: the vehicles near him and the one the get-in button refers to,
// walking to the door, settling into the seat, the exits (normal, jumping out, crash), the
// instant variants, death at the wheel, and a safe teleport.
#include <optional>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/Routine.h"
#include "game/core/SlowUpdateProc.h"
#include "game/core/Singletons.h"
#include "game/player/PlayerMoveState.h"
#include "game/vehicles/VehicleType.h"

namespace engine {
class Sprite;
class Transform;
}  // namespace engine

namespace Game::Vehicle {
class DrivableVehicle;
}

namespace Game::Character {

class HitEntity;
class Player;
class AnimationController;

// The get-in button's picture per vehicle kind.
struct SpritesForGetInButton {
    std::shared_ptr<engine::Sprite> Car, Motorbike, Bicycle, Tank, Copter, Mech, Boat;
};

class PlayerInteractionsManager : public engine::Behaviour {
public:
    static constexpr float DropFromSpeedCar = 15;
    static constexpr float DropFromSpeedMoto = 7;
    static constexpr float DropFromSpeedFastMoto = 20;
    static constexpr float waitingTimeForVehicleButtons = 5;
    static constexpr float distanceForDisableGetIn = 6;
    static constexpr float JumpOutFromCarAnimationLenght = 1.05f;
    static constexpr float JumpOutFromMotoAnimationLenght = 0.2f;
    static constexpr float JumpOutFromHelicopterAnimationLenght = 2.7f;
    static constexpr float GetInMotorcycleAnimationLength = 2;

    // The vehicle the buttons refer to, and the one the player is in while driving.
    engine::Handle<Vehicle::DrivableVehicle> LastDrivableVehicle;
    float MovePlayerToVehicleSpeed = 10;
    float RotatePlayerToVehicleSpeed = 1;
    bool MovePlayerToVehicle = false;
    SpritesForGetInButton GetInSprites;
    engine::Handle<engine::GameObject> GetInMetroButton;
    float TweakingTic = 0.2f;
    float MotocycleTweakingTime = 2;
    float CarTweakingTime = 2;
    float HelicopterTweakingTime = 1;
    float jumpOutCarTime = 1.05f;
    // The player takes the vehicle from a living NPC driver.
    bool forceEnter = false;
    // The seat blending has run.
    bool sitInVehicle = false;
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

    // The current player body (the player manager's) and its movement controller.
    Character::Player* GetPlayer() const;
    Character::AnimationController* animationController() const;
    // No vehicle interaction while reloading.
    bool InteractionsAllowed() const;
    // A vehicle is set and has a driving controller.
    bool IsDrivingAVehicle() const;
    bool IsAbleToInteractWithVehicle();
    bool IsPossibleGetOut() const;
    bool IsReplaceOnRagdollAfterAnimation() const;
    // The vehicle's while driving, the ragdoll's hips while lying, else the player's.
    engine::Vector3 GetPlayerPosition() const;
    engine::Transform* SkeletonOfCharacter() const { return skeletonOfCharacter.Get(); }
    engine::Transform* CharacterHips() const { return characterHips.Get(); }
    engine::Transform* SkeletonInVehicle() const { return skeletonInVehicle.Get(); }
    engine::Transform* DriverHips() const { return driverHips.Get(); }
    // The "Bip001" of the vehicle's driver skeleton (kept as the vehicle skeleton).
    engine::Transform* GetDriverHips(Vehicle::DrivableVehicle* vehicle);

    virtual void NewNearestVehicle(Vehicle::DrivableVehicle* vehicle);
    void ClearNearestVehicle();
    // The get-in request (button, key).
    void GetIntoVehicle();
    // The moment of entering: at the door, or at once for tanks and mechs.
    void InteractionWithVehicle();
    // The get-out request (button, key; death at the wheel).
    void GetOutFromVehicle(bool isRaggdol);
    void InstantEnterVehicle(Vehicle::DrivableVehicle* vehicle, bool isTransformer);
    // Out of the vehicle at once, without the animation; the vehicle left.
    Vehicle::DrivableVehicle* InstantExitVehicle(bool isTransformer);
    virtual void AddObstacle(Vehicle::DrivableVehicle* vehicle);
    void RemoveObstacles();
    void SwitchSkeletons(bool on, bool isAnimatorRebind);
    void MoveCharacterToSitPosition(engine::Transform* character, engine::Transform* sample, float tic);
    void TweakingSkeleton(engine::Transform* character, engine::Transform* sample, float tic);
    void ResetCharacterHipsPlace();
    // The body's skeleton taken into the seat at once (the instant entry).
    void SnapToSeat();
    void ResetGetInOutButtons();
    void SwitchSpriteOnGetInButton(Vehicle::VehicleType type);
    bool TeleportPlayerToPosition(const engine::Vector3& position, const engine::Quaternion& rotation);
    bool TeleportPlayerToPosition(const engine::Vector3& position);
    bool TeleportPlayerToPosition(engine::Transform* targetTransform);

    // The player died at the wheel: a car accident for the death manager, the dead camera,
    // then one exit by vehicle kind (a transformer leaves at once).
    virtual void DieInCar();
    // Shows or hides the two buttons, at once or (when asked, or just out of a vehicle) after
    // ButtonWaitTime; in review mode the get-in button of a vehicle with a driver stays hidden.
    void SwitchInOutVehicleButtons(bool vehicleIn, bool vehicleOut, bool wait, bool hasDrive);
    // Whether the model of the vehicle last entered has a radio.
    virtual bool LastVehicleHasRadio() const;
    // The seat's damage proxy of the vehicle the player sits in.
    virtual HitEntity* CurrentDriver() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    // Routines stop with the component: a wait cut short is no longer running.
    void OnDisable() override { buttonsWaiting = false; }

private:
    void SlowUpdate();
    // The player's skeleton root and hips, and the seated skeleton's hips (the forced one too).
    void RecordSkeletons(Character::Player& player, Vehicle::DrivableVehicle* vehicle);
    engine::Transform* SeatHips() const;
    float TweakTimeOut(Vehicle::VehicleType type) const;
    void KindExit(Character::Player& player, Vehicle::DrivableVehicle* vehicle, bool isRaggdol);
    void FinishExit(Character::Player& player, Vehicle::DrivableVehicle* vehicle, bool isRaggdol, bool death);
    bool TeleportMustWait() const;
    engine::Routine Teleport(engine::Vector3 position, engine::Quaternion rotation);
    engine::Vector3 hipsRestPosition;
    engine::Quaternion hipsRestRotation;
    engine::Handle<engine::Transform> skeletonOfCharacter;
    engine::Handle<engine::Transform> characterHips;
    engine::Handle<engine::Transform> skeletonInVehicle;
    engine::Handle<engine::Transform> driverHips;
    engine::Handle<engine::Transform> ForcedriverHips;
    float defoultTic = 0.2f;
    float tweakTimer = 0;
    float tweakTimeOut = 0;
    std::vector<engine::Handle<Vehicle::DrivableVehicle>> vehiclesWithObstacles;
    std::vector<engine::Handle<Vehicle::DrivableVehicle>> nearestVehicles;
    std::optional<GlobalComponent::SlowUpdateProc> slowUpdateProc;
    engine::RoutineHandle teleportRoutine;

    engine::Routine SetButtonsAfterWait();
    // A wait already runs: later requests only change what it applies (the tick asks every 0.1 s).
    bool buttonsWaiting = false;
    bool pendingGetOutState = false;
    // The missing-buttons warning is written once, not at every tick.
    bool buttonsMissingWarned = false;
    static GlobalComponent::SceneSlot<PlayerInteractionsManager> instance;
};

}  // namespace Game::Character
