/*
 * Keeps only the number and works out the relation on each read, so a change of value takes effect
 * at once. Adding a delta and setting a relation write the same field, and the last write wins.
 */
#pragma once
// The player's standing with one faction: an unclamped value read as a relation through
// two thresholds.
#include "game/npc/Faction.h"
#include "game/npc/Relations.h"

namespace Game::GlobalComponent {

class PlayerRelations {
public:
    static constexpr float HostileRelationsTreshold = -10.0f;
    static constexpr float FriendlyRelationsTreshold = 10.0f;
    // Police standing per wanted star.
    static constexpr float OneStarWeight = 2.0f;

    Faction NpcFaction = Faction::NoneFaction;
    float RelationValue = 0.0f;

    PlayerRelations() = default;
    PlayerRelations(Faction faction, float value) : NpcFaction(faction), RelationValue(value) {}

    Relations CurrentRelations() const {
        // Both thresholds are inclusive: -10 is already hostile and 10 already friendly.
        if (RelationValue <= HostileRelationsTreshold) return Relations::Hostile;
        if (RelationValue >= FriendlyRelationsTreshold) return Relations::Friendly;
        return Relations::Neutral;
    }
    // Lands exactly on the threshold, discarding the earlier value. After Hostile the value is
    // -10, and a change of +0.5 makes it neutral again.
    void SetCurrentRelations(Relations r) {
        switch (r) {
            case Relations::Hostile: RelationValue = HostileRelationsTreshold; break;
            case Relations::Friendly: RelationValue = FriendlyRelationsTreshold; break;
            case Relations::Neutral: RelationValue = 0.0f; break;
        }
    }

    void ChangeRelationValue(float delta) { RelationValue += delta; }
    void SetRelationValue(float value) { RelationValue = value; }
};

}  // namespace Game::GlobalComponent
