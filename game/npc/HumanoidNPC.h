#pragma once
// The root of a humanoid NPC (pedestrians, gangsters, police, bosses).
#include "game/npc/BaseNPC.h"

namespace Game::NPC {

class HumanoidNPC : public BaseNPC {
public:
    void Init() override;
    void DeInit() override;
    // The combat controller's smash, sparing this NPC; under any other controller nothing.
    void Smash();
};

}  // namespace Game::NPC
