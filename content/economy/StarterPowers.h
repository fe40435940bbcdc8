#pragma once
// A new game's hero is a super hero from the start: at the first start of a game (no stored
// loadout yet), after the shop has started, the basic powers are given and put on.
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "game/economy/GameItemAbility.h"

namespace Content {

class StarterPowers : public engine::Behaviour {
public:
    std::vector<engine::Handle<Game::Items::GameItemAbility>> Powers;
    // No loadout was stored when the scene was built, before the shop read it.
    bool NewGame = false;

    static bool LoadoutStored();
    void Start() override;
};

}  // namespace Content
