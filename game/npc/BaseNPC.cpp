#include "game/npc/BaseNPC.h"

#include "engine/object/GameObject.h"

namespace Game::NPC {

bool BaseNPC::ChangeController(NPCControllerType newControllerType, BaseControllerNPC*& controller) {
    controller = nullptr;
    for (BaseControllerNPC* c : GetComponentsInChildren<BaseControllerNPC>(true))
        if (!controller && c->GetControllerType() == newControllerType) controller = c;
    if (!controller) return false;
    for (BaseControllerNPC* c : GetComponentsInChildren<BaseControllerNPC>(true)) c->SetEnabled(c == controller);
    currentController = engine::Handle<BaseControllerNPC>(controller);
    return true;
}

}  // namespace Game::NPC
