#pragma once
// The factions and the player's standing with them: how any two sides regard each other
// (the faction table for NPC pairs, the player's standing for pairs with the player), crimes
// and the police's wanted meter with its cooling back after a quiet period, and the saved
// standings. A strict scene singleton of the game scene.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/ui/Slider.h"
#include "game/core/SlowUpdateProc.h"
#include "game/npc/Faction.h"
#include "game/npc/NpcRelations.h"
#include "game/npc/PlayerRelations.h"
#include "game/npc/Relations.h"
#include "game/core/Singletons.h"

namespace Game::Character {
class HitEntity;
}

namespace Game::GlobalComponent {

class FactionsManager : public engine::Behaviour {
public:
    static constexpr std::string_view PlayerRelationsFactionsArrayName = "PlayerRelationsFactions";
    static constexpr std::string_view PlayerRelationsValuesArrayName = "PlayerRelationsValues";
    static constexpr float PoliceRelationWarmingValue = 0.5f;
    static constexpr int32_t MaxWantedStars = 5;

    // Seconds without a crime after which the police standing begins to warm back.
    float safeInvtervalTime = 30.0f;
    // The player's starting standings, set in the scene.
    std::vector<PlayerRelations> PlayerDefaultRelations;
    // The faction table, set in the scene.
    std::vector<NpcRelations> NpcRelationsList;
    // The wanted stars (maximum 5) and the magnitude of the police standing (maximum 10).
    engine::Handle<engine::Slider> CopRelationSlider;
    engine::Handle<engine::Slider> CopRelationSubSlider;

    FactionsManager();
    FactionsManager(const FactionsManager&) = default;

    // Throws "FactionsManager is not initialized" when there is none.
    static FactionsManager& Instance();
    static FactionsManager* Existing();

    // NoneFaction on either side: Neutral; the same faction: Friendly; a pair with the player:
    // the player's standing; otherwise the faction table.
    Relations GetRelations(Faction entityFaction, Faction targetFaction);
    // The table row for the pair in either order; an unknown pair is added as Neutral.
    Relations GetNpcRelations(Faction firstFac, Faction secondFac);
    Relations GetPlayerRelations(Faction faction);
    float GetPlayerRelationsValue(Faction faction);
    float GetPlayerRelationNormalized(Faction faction);
    // The record of the faction; a missing one is added with value 0. The reference is valid
    // until the next record is added.
    PlayerRelations& FindPlayerRelations(Faction faction);

    // Replaces the standing; with the police this also restarts the quiet period.
    void SetPlayerRelations(Faction faction, float value);
    void ChangePlayerRelations(Faction faction, float delta);
    // Sets the standing to -10, 0 or 10.
    void ChangePlayerRelations(Faction faction, Relations relations);
    // Applies the change to every faction the table makes friendly with the root (not the root).
    void ChangeFriendlyFactionsRelation(Faction rootFaction, float amount);
    void ChangeFriendlyFactionsRelation(Faction rootFaction, Relations relations);

    // One crime: lowers the police and their friends by 1 (unless the police are already
    // hostile or the game runs in review mode) and restarts the quiet period.
    void CommitedACrime();
    // The first attack on a victim whose faction the police protect counts as a crime; the
    // victim can be counted again once its object goes back to the pool.
    void PlayerAttackHuman(Character::HitEntity* victim);

    void UpdateSlider() { UpdateCopRelationSlider(); }

    // Writes the standings (without police and civilians) as the two saved arrays.
    void SavePlayerRelations();
    // Reads the saved arrays as far as both go; absent or empty ones leave the list as it is.
    void LoadPlayerRelations();
    // Adds each default standing whose faction has no record yet.
    void LoadDefaultFactionsValues();
    // New game: deletes the two saved arrays; the records in memory stay.
    static void ClearPlayerRelations();

    // Stars shown for a police standing: trunc(|v| / 2), not capped (the slider caps at 5).
    static int32_t WantedStars(float policeStanding);

    const std::vector<PlayerRelations>& PlayerRelationsList() const { return runtime_.playerRelationsList; }
    float LastCrimeTime() const { return runtime_.lastCrimeTime; }
    bool IsCountedVictim(const Character::HitEntity* victim) const;

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    bool IsIgnoredToSave(Faction faction) const;
    void UpdateCopRelationSlider();
    // Once a second: after the quiet period, warms the police standing back towards 0.
    void SlowUpdate();
    void ForgetVictim(engine::GameObject* pooled);

    SlowUpdateProc slowUpdateProc;
    std::vector<Faction> ignoredFactionsToSave;
    // Loaded or built when the manager comes into play.
    struct Runtime {
        std::vector<PlayerRelations> playerRelationsList;
        std::vector<engine::Handle<Character::HitEntity>> victimsList;
        float lastCrimeTime = 0.0f;
        bool isInstance = false;
    };
    engine::NotCopied<Runtime> runtime_;

    static Game::GlobalComponent::SceneSlot<FactionsManager> instance;
};

}  // namespace Game::GlobalComponent
