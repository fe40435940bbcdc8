/*
 * Ties a bike's crash sensor to its ride and passes the force of collisions on to its controller.
 * Drive and GetOut run the base step first, then switch the sensor on or off.
 */
#include "game/vehicles/DrivableBike.h"

#include "engine/animation/Animator.h"
#include "engine/physics/Collision.h"
#include "game/core/IInitable.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/VehicleController.h"

namespace Game::Vehicle {

void EnableBikeTrigger(engine::Behaviour* trigger, bool enabled) {
    if (!trigger) return;
    trigger->SetEnabled(enabled);
    // The set-up runs again each time the sensor is switched on, not when it goes off.
    if (enabled)
        if (auto* initable = dynamic_cast<GlobalComponent::IInitable*>(trigger)) initable->Init();
}

engine::Animator* DrivableBike::animator() const { return GetComponent<engine::Animator>(); }

void DrivableBike::Drive(Character::Player* driver) {
    DrivableVehicle::Drive(driver);
    EnableBikeTrigger(BikeTrigger.Get(), true);
}

void DrivableBike::GetOut() {
    DrivableVehicle::GetOut();
    EnableBikeTrigger(BikeTrigger.Get(), false);
}

void DrivableBike::OnCollisionEnter(const engine::Collision& collision) {
    const auto* interactions = Character::PlayerInteractionsManager::Instance();
    VehicleController* attached = Controller();
    // The contact count is checked here because the next line reads contact 0.
    if (!interactions || !interactions->inVehicle || !attached || collision.ContactCount() == 0) return;
    // Just the speed along the contact normal counts: (6, 8, 0) against the normal (0, 1, 0) gives
    // 8.
    attached->DropFromSpeed(engine::Vector3::Dot(collision.RelativeVelocity(), collision.GetContact(0).normal));
}

}  // namespace Game::Vehicle
