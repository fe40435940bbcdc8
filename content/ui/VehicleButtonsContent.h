#pragma once
// The game screen's vehicle buttons: the get-in button, whose face shows the kind of vehicle
// beside the hero, and the get-out buttons of the vehicle panels; a click or the "GetInOut"
// key asks the scene's vehicle entry to get in or out.
#include <memory>

#include "game/player/PlayerInteractionsManager.h"

namespace engine {
class GameObject;
class Sprite;
}  // namespace engine

namespace Game::UI {

// The get-in button's faces: a light side view of each kind on a dark disc.
Character::SpritesForGetInButton MakeGetInSprites();

// Makes a panel's get-out button a button that the click and the key reach.
void MakeGetOutButton(engine::GameObject* button);

// Gives the manager the faces, the get-in button (added under the HUD, hidden until a vehicle
// is near) and the car panel's get-out button; returns the get-in button.
engine::GameObject* AddVehicleButtons(engine::GameObject* hud, Character::PlayerInteractionsManager& manager);

}  // namespace Game::UI
