#pragma once
// Gives an NPC root a pooled combat brain: a template holding only the brain, linked as the
// NPC's Smart controller.
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/SmartHumanoidController.h"

namespace npctest {

inline void LinkSmartBrain(Game::NPC::BaseNPC* npc, const char* templateName) {
    engine::Templates::Register(templateName, [](engine::GameObject& brain) {
        brain.AddComponent<Game::NPC::SmartHumanoidController>();
    });
    npc->Controllers.push_back(
        {Game::NPC::NPCControllerType::Smart,
         engine::Templates::Get(templateName).Get()->GetComponent<Game::NPC::SmartHumanoidController>()});
}

}  // namespace npctest
