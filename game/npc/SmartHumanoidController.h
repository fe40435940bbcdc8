#pragma once
// The combat brain of a humanoid NPC. For now what the player's moves ask of it: take a
// target, and go back to the everyday brain when the fight is over.
#include <vector>

#include "engine/object/Handle.h"
#include "game/npc/BaseNPC.h"

namespace Game::Character {
class HitEntity;
}

namespace Game::NPC {

class SmartHumanoidController : public BaseControllerNPC {
public:
    NPCControllerType GetControllerType() const override { return NPCControllerType::Smart; }

    virtual void AddTarget(Character::HitEntity* target, bool fromSighnLine);
    // Arms the return to the everyday brain.
    virtual void InitBackToDummyLogic() { backToDummyArmed = true; }

    const std::vector<engine::Handle<Character::HitEntity>>& Targets() const { return targets; }
    bool BackToDummyArmed() const { return backToDummyArmed; }

private:
    std::vector<engine::Handle<Character::HitEntity>> targets;
    bool backToDummyArmed = false;
};

}  // namespace Game::NPC
