#include "game/npc/BaseNPC.h"

#include "engine/object/GameObject.h"

namespace Game::NPC {

bool BaseNPC::ChangeController(NPCControllerType newControllerType, BaseControllerNPC*& controller) {
    controller = nullptr;
    BaseControllerNPC* current = currentController.Get();
    if (current && current->GetControllerType() == newControllerType) {
        controller = current;
        return true;
    }
    for (BaseControllerNPC* c : GetComponentsInChildren<BaseControllerNPC>(true))
        if (!controller && c->GetControllerType() == newControllerType) controller = c;
    if (!controller) return false;
    if (current && current->IsInited()) current->DeInit();
    for (BaseControllerNPC* c : GetComponentsInChildren<BaseControllerNPC>(true)) c->SetEnabled(c == controller);
    currentController = engine::Handle<BaseControllerNPC>(controller);
    controller->Init(this);
    return true;
}

}  // namespace Game::NPC
