#include "game/player/PlayerInteractionsManager.h"

#include "engine/platform/Log.h"
#include "game/camera/CameraManager.h"
#include "game/core/GameManager.h"
#include "game/player/Human.h"
#include "game/player/PlayerDieManager.h"

namespace Game::Character {

GlobalComponent::SceneSlot<PlayerInteractionsManager> PlayerInteractionsManager::instance{"PlayerInteractionsManager"};

PlayerInteractionsManager* PlayerInteractionsManager::Instance() { return instance.Get(); }

void PlayerInteractionsManager::Awake() { instance.Claim(this); }

void PlayerInteractionsManager::OnDestroy() { instance.Release(this); }

void PlayerInteractionsManager::DieInCar() {
    if (!inVehicle) return;
    if (PlayerDieManager* die = PlayerDieManager::Instance()) {
        die->dieInCar = true;
        die->OnPlayerDie();
    }
    if (Camera::CameraManager* cams = Camera::CameraManager::Instance()) cams->SetMode(Camera::Type::Dead, false);
    const auto* human = dynamic_cast<const Human*>(Player.Get());
    if (human && human->IsTransformer) InstantExitVehicle(false);
}

void PlayerInteractionsManager::SwitchInOutVehicleButtons(bool vehicleIn, bool vehicleOut, bool wait, bool hasDrive) {
    const auto* human = dynamic_cast<const Human*>(Player.Get());
    if (human && human->IsTransformer) return;
    engine::GameObject* in = GetInVehicleButton.Get();
    engine::GameObject* out = GetOutVehicleButton.Get();
    if (!in || !out) {
        engine::Log::Warning("GetOutButton or GetInButton is not set");
        return;
    }
    currentStateForGetInButton = vehicleIn;
    if (wait || outFromCar) {
        if (!GetGameObject()->ActiveInHierarchy()) return;
        StartRoutine(SetButtonAfterWait(GetInVehicleButton, false, false));
        StartRoutine(SetButtonAfterWait(GetOutVehicleButton, vehicleOut, true));
        return;
    }
    const GlobalComponent::GameManager* game = GlobalComponent::GameManager::Instance();
    const bool review = game && game->ToExamineVersion;
    in->SetActive(vehicleIn && !(review && hasDrive));
    out->SetActive(vehicleOut);
}

// The get-in button takes the state asked for last; the get-out one its own, and ends the wait.
engine::Routine PlayerInteractionsManager::SetButtonAfterWait(engine::Handle<engine::GameObject> button, bool show,
                                                              bool isGetOut) {
    co_await engine::WaitForSeconds{ButtonWaitTime};
    if (engine::GameObject* b = button.Get()) b->SetActive(isGetOut ? show : currentStateForGetInButton);
    if (isGetOut) outFromCar = false;
}

}  // namespace Game::Character

// Stand-ins until the vehicle entry lands.
namespace Game::Character {

Player* PlayerInteractionsManager::GetPlayer() const { return nullptr; }
AnimationController* PlayerInteractionsManager::animationController() const { return nullptr; }
bool PlayerInteractionsManager::InteractionsAllowed() const { return true; }
bool PlayerInteractionsManager::IsDrivingAVehicle() const { return inVehicle; }
bool PlayerInteractionsManager::IsAbleToInteractWithVehicle() { return false; }
bool PlayerInteractionsManager::IsPossibleGetOut() const { return false; }
bool PlayerInteractionsManager::IsReplaceOnRagdollAfterAnimation() const { return false; }
engine::Vector3 PlayerInteractionsManager::GetPlayerPosition() const { return {}; }
engine::Transform* PlayerInteractionsManager::GetDriverHips(Vehicle::DrivableVehicle*) { return nullptr; }
void PlayerInteractionsManager::NewNearestVehicle(Vehicle::DrivableVehicle*) {}
void PlayerInteractionsManager::ClearNearestVehicle() { nearestVehicles.clear(); }
void PlayerInteractionsManager::GetIntoVehicle() {}
void PlayerInteractionsManager::InteractionWithVehicle() {}
void PlayerInteractionsManager::GetOutFromVehicle(bool) {}
void PlayerInteractionsManager::InstantEnterVehicle(Vehicle::DrivableVehicle*, bool) {}
Vehicle::DrivableVehicle* PlayerInteractionsManager::InstantExitVehicle(bool) {
    inVehicle = false;
    return nullptr;
}
void PlayerInteractionsManager::AddObstacle(Vehicle::DrivableVehicle*) {}
void PlayerInteractionsManager::RemoveObstacles() { vehiclesWithObstacles.clear(); }
void PlayerInteractionsManager::SwitchSkeletons(bool, bool) {}
void PlayerInteractionsManager::MoveCharacterToSitPosition(engine::Transform*, engine::Transform*, float) {}
void PlayerInteractionsManager::TweakingSkeleton(engine::Transform*, engine::Transform*, float) {}
void PlayerInteractionsManager::ResetCharacterHipsPlace() {}
void PlayerInteractionsManager::ResetGetInOutButtons() {}
void PlayerInteractionsManager::SwitchSpriteOnGetInButton(Vehicle::VehicleType) {}
bool PlayerInteractionsManager::TeleportPlayerToPosition(const engine::Vector3&, const engine::Quaternion&) { return false; }
bool PlayerInteractionsManager::TeleportPlayerToPosition(const engine::Vector3&) { return false; }
bool PlayerInteractionsManager::TeleportPlayerToPosition(engine::Transform*) { return false; }
bool PlayerInteractionsManager::LastVehicleHasRadio() const { return false; }
HitEntity* PlayerInteractionsManager::CurrentDriver() const { return nullptr; }
void PlayerInteractionsManager::Start() {}
void PlayerInteractionsManager::Update() {}
void PlayerInteractionsManager::LateUpdate() {}
void PlayerInteractionsManager::FixedUpdate() {}
void PlayerInteractionsManager::SlowUpdate() {}

}  // namespace Game::Character
