#pragma once
// The dead panel of the game screen: a black screen that fades in over everything and the
// message typed on it; and the death manager bound to it and to the city's respawn points.
namespace Game::Character {
class PlayerDieManager;
}

namespace Game::UI {

// The message typed on the black screen.
inline constexpr const char* kDeadMessage = "你死了";

// Adds the panel to the game screen's canvas ("UI/Canvas") and the manager beside it, with the
// hospital, the police station and the ports ("Port_1", "Port_2", ...) found by name. Call
// after the game screen and the city's points; returns the manager.
Character::PlayerDieManager* AddDeadScreen();

}  // namespace Game::UI
