#pragma once
// A worn cloth piece (a tie, a cape) that waves only on the player: NPC and preview copies
// of the same clothes keep their cloth off.
#include "engine/object/Behaviour.h"

namespace Game::Shop {

class TieInit : public engine::Behaviour {
public:
    void Start() override;
};

}  // namespace Game::Shop
