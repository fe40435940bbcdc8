#pragma once
// The game scene's faction table and the player's starting standings, and the factions
// manager made from them.
#include <vector>

#include "game/npc/NpcRelations.h"
#include "game/npc/PlayerRelations.h"

namespace engine {
class Slider;
}
namespace Game::GlobalComponent {
class FactionsManager;
}

namespace Content {

// Gangs are hostile to the police and to each other, the police protect civilians and each
// other, the army sides with the police; pairs not listed are neutral.
std::vector<Game::GlobalComponent::NpcRelations> GameFactionTable();
// Gangs, bosses, wanted criminals and hostile NPCs start hostile to the player, friendly
// NPCs friendly; everybody else starts at 0.
std::vector<Game::GlobalComponent::PlayerRelations> GameStartingStandings();

// A "FactionsManager" object with the table and standings above, showing the police standing
// on the two sliders (either may be none).
Game::GlobalComponent::FactionsManager* AddFactionsManager(engine::Slider* starsSlider, engine::Slider* subSlider);

}  // namespace Content
