#pragma once
// Base of everything that can be hurt. For now only the side it is on; health, defence,
// hits and death come with the damage model.
#include "engine/object/Behaviour.h"
#include "game/npc/Faction.h"

namespace Game::Character {

class HitEntity : public engine::Behaviour {
public:
    GlobalComponent::Faction Faction = GlobalComponent::Faction::NoneFaction;
};

}  // namespace Game::Character
