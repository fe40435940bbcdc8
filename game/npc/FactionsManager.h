#pragma once
// The factions and the player's standing with them; for now the clear of the saved standing.
namespace Game::GlobalComponent {

class FactionsManager {
public:
    // Deletes the two saved arrays "PlayerRelationsFactions" and "PlayerRelationsValues";
    // the records in memory are left as they are.
    static void ClearPlayerRelations();
};

}  // namespace Game::GlobalComponent
