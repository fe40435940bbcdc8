#pragma once
// One row of the faction table; it holds for both orders of its two factions.
#include "game/npc/Faction.h"
#include "game/npc/Relations.h"

namespace Game::GlobalComponent {

struct NpcRelations {
    Faction FirstFaction = Faction::NoneFaction;
    Faction SecondFaction = Faction::NoneFaction;
    Relations TheirRelations = Relations::Neutral;
};

}  // namespace Game::GlobalComponent
