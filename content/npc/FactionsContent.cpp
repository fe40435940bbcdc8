/*
 * Holds the scene's faction relations and the player's starting standings as plain tables, and
 * builds the manager that uses them. AddFactionsManager creates an inactive object, copies both
 * tables and the two sliders into the component, and then activates it.
 */
#include "content/npc/FactionsContent.h"

#include <iterator>

#include "engine/object/GameObject.h"
#include "engine/ui/Slider.h"
#include "game/npc/FactionsManager.h"

namespace Content {

using Game::GlobalComponent::Faction;
using Game::GlobalComponent::NpcRelations;
using Game::GlobalComponent::PlayerRelations;
using Game::GlobalComponent::Relations;

// Each pair of factions is written once, in one order only; a pair left out counts as neutral.
std::vector<NpcRelations> GameFactionTable() {
    constexpr Relations F = Relations::Friendly, H = Relations::Hostile;
    const Faction gangs[] = {Faction::Gang, Faction::Rednecks, Faction::Mafia, Faction::Yakuza};
    std::vector<NpcRelations> rows;
    // The police look after civilians and their own: hurting either is a crime.
    rows.push_back({Faction::Civilian, Faction::Police, F});
    // A faction's bond with itself needs a row of its own. The gangs have none, so members of one
    // gang are neutral to each other.
    rows.push_back({Faction::Police, Faction::Police, F});
    rows.push_back({Faction::Military, Faction::Police, F});
    rows.push_back({Faction::NPCFriendly, Faction::Police, F});
    for (Faction g : gangs) {
        rows.push_back({g, Faction::Police, H});
        rows.push_back({g, Faction::Military, H});
    }
    // Starting j after i skips a gang paired with itself and the same pair reversed: four gangs
    // give 3 + 2 + 1 = 6 rows.
    for (size_t i = 0; i < std::size(gangs); ++i)
        for (size_t j = i + 1; j < std::size(gangs); ++j) rows.push_back({gangs[i], gangs[j], H});
    // These four are at odds with the police and the army only; no row sets them against civilians
    // or gangs.
    for (Faction outlaw : {Faction::Wanted, Faction::Boss, Faction::NPCHostile, Faction::Transformer}) {
        rows.push_back({outlaw, Faction::Police, H});
        rows.push_back({outlaw, Faction::Military, H});
    }
    return rows;
}

// Standings start exactly on the threshold values, so changing a threshold moves them along with
// it. Police and civilians are not listed and start at 0.
std::vector<PlayerRelations> GameStartingStandings() {
    const float hostile = PlayerRelations::HostileRelationsTreshold;
    return {
        {Faction::Gang, hostile},       {Faction::Rednecks, hostile},
        {Faction::Boss, hostile},       {Faction::Wanted, hostile},
        {Faction::NPCHostile, hostile}, {Faction::NPCFriendly, PlayerRelations::FriendlyRelationsTreshold},
    };
}

Game::GlobalComponent::FactionsManager* AddFactionsManager(engine::Slider* starsSlider, engine::Slider* subSlider) {
    // Set up before it wakes: waking reads the sliders and the saved standings.
    engine::GameObject* go = engine::GameObject::Create("FactionsManager");
    go->SetActive(false);
    auto* factions = go->AddComponent<Game::GlobalComponent::FactionsManager>();
    factions->NpcRelationsList = GameFactionTable();
    factions->PlayerDefaultRelations = GameStartingStandings();
    factions->CopRelationSlider = starsSlider;
    factions->CopRelationSubSlider = subSlider;
    go->SetActive(true);
    return factions;
}

}  // namespace Content
