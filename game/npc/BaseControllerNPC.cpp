#include "game/npc/BaseControllerNPC.h"

#include "game/npc/BaseNPC.h"

namespace Game::NPC {

std::string_view NPCControllerTypeName(NPCControllerType type) {
    for (const auto& [value, name] : NPCControllerTypeNames)
        if (value == type) return name;
    return "Unknown";
}

void BaseControllerNPC::Init(BaseNPC* controlledNPC) {
    isInited = true;
    CurrentControlledNpc = engine::Handle<BaseNPC>(controlledNPC);
    const engine::Animator* source = AnimatorWithController.Get();
    engine::Animator* target = controlledNPC ? controlledNPC->NPCAnimator.Get() : nullptr;
    // The same machine again is not reassigned: a swap restarts it and remakes its behaviours.
    if (source && target && source->Controller() && target->Controller() != source->Controller())
        target->SetController(source->Controller());
}

void BaseControllerNPC::DeInit() {
    CurrentControlledNpc.Reset();
    isInited = false;
}

}  // namespace Game::NPC
