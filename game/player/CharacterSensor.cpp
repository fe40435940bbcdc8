/*
 * Turns trigger contacts into offers and greetings. Entering a collider can start a greeting once
 * per contact, while staying in one repeats the vehicle and metro offers for as long as the
 * overlap lasts. Components are looked up through the collider's parents, so a child collider can
 * stand for its whole vehicle, metro or NPC.
 */
#include "game/player/CharacterSensor.h"

#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/npc/TalkingObject.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/traffic/MetroManager.h"
#include "game/vehicles/DrivableVehicle.h"

namespace Game::Character {

void CharacterSensor::OnTriggerEnter(engine::Collider& other) {
    NPC::TalkingObject* talking = other.GetComponentInParent<NPC::TalkingObject>();
    if (talking && talking->IsGreetingAvaible()) talking->TalkPhraseOfType(NPC::TalkingObject::PhraseType::Greeting);
}

void CharacterSensor::OnTriggerStay(engine::Collider& other) {
    PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    if (Vehicle::DrivableVehicle* vehicle = other.GetComponentInParent<Vehicle::DrivableVehicle>()) {
        if (interactions) {
            // While MoveToCar is set, a touched vehicle is reported as an obstacle and does not
            // replace the nearest vehicle.
            if (interactions->MoveToCar)
                interactions->AddObstacle(vehicle);
            else
                interactions->NewNearestVehicle(vehicle);
        }
    }
    if (GlobalComponent::Metro* metro = other.GetComponentInParent<GlobalComponent::Metro>()) {
        // Without an interactions manager the player counts as not flying, so the metro can still
        // be offered.
        const bool flying = interactions && interactions->playerDefMoveState == PlayerMoveState::Fly;
        if (!flying && GlobalComponent::MetroManager::InstanceExists()) {
            GlobalComponent::MetroManager& manager = GlobalComponent::MetroManager::Instance();
            if (engine::GameObject* button = manager.getInButton.Get()) button->SetActive(true);
            manager.CurrentMetro = metro;
        }
    }
}

}  // namespace Game::Character
