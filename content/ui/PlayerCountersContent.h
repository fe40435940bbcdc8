#pragma once
// The player's counters stand in every play scene (the menu and the game).
namespace Game::UI {

// Adds the counters' manager unless one is already kept from an earlier scene.
void AddPlayerCounters();

}  // namespace Game::UI
