#include "game/npc/BaseStatusNPC.h"

#include "engine/object/GameObject.h"

namespace Game::NPC {

void BaseStatusNPC::Awake() {
    HitEntity::Awake();
    if (!BaseNPC.Get()) BaseNPC = engine::Handle<NPC::BaseNPC>(GetComponent<NPC::BaseNPC>());
}

void BaseStatusNPC::OnStatusAlarm(Character::HitEntity* disturber) {
    if (NPC::BaseNPC* npc = BaseNPC.Get()) npc->OnAlarm(disturber);
}

}  // namespace Game::NPC
