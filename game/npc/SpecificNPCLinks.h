#pragma once
// The parts of one NPC template that its brains and damage model reach for: bones that hold
// weapons and aim points, the model's colliders, its weapon kit and its temper in a fight.
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/physics/Collider.h"
#include "game/npc/ActionType.h"

namespace Game::NPC {

class WeaponForSmartHumanoidNPC;

class SpecificNPCLinks : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> Hips;
    engine::Handle<engine::GameObject> Head;
    engine::Handle<engine::GameObject> LeftHand;
    engine::Handle<engine::GameObject> RightHand;
    std::vector<engine::Handle<engine::Collider>> ModelColliders;
    engine::Handle<WeaponForSmartHumanoidNPC> UsingWeapons;
    ActionType SmartActionType = ActionType::Coward;
    float SmartSprintTime = 2;
};

}  // namespace Game::NPC
