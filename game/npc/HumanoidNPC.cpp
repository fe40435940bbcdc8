#include "game/npc/HumanoidNPC.h"

#include "game/npc/BaseStatusNPC.h"
#include "game/npc/SmartHumanoidAnimationController.h"
#include "game/npc/SmartHumanoidController.h"

namespace Game::NPC {

void HumanoidNPC::Init() { BaseNPC::Init(); }

void HumanoidNPC::DeInit() { BaseNPC::DeInit(); }

void HumanoidNPC::Smash() {
    auto* smart = dynamic_cast<SmartHumanoidController*>(CurrentController());
    if (!smart) return;
    if (SmartHumanoidAnimationController* motion = smart->AnimationController.Get()) {
        engine::GameObject* const spared[] = {GetGameObject()};
        motion->Smash(StatusNpc.Get(), spared);
    }
}

}  // namespace Game::NPC
