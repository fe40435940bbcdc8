#include "game/npc/HumanoidNPC.h"

#include "game/npc/SmartHumanoidController.h"

namespace Game::NPC {

void HumanoidNPC::Init() { BaseNPC::Init(); }

void HumanoidNPC::DeInit() { BaseNPC::DeInit(); }

void HumanoidNPC::Smash() {
    auto* smart = dynamic_cast<SmartHumanoidController*>(CurrentController());
    if (!smart) return;
    // TODO(coordinator): smart->AnimationController->Smash(StatusNpc, {GetGameObject()}) once the combat
    // controller's animation component is in.
}

}  // namespace Game::NPC
