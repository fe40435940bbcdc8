#pragma once
// The damage model of any NPC. For now what the combatant registry reads of it: its side,
// the NPC it belongs to, and the alarm it passes on to that NPC.
#include "engine/object/Handle.h"
#include "game/npc/BaseNPC.h"
#include "game/player/HitEntity.h"

namespace Game::NPC {

class BaseStatusNPC : public Character::HitEntity {
public:
    engine::Handle<NPC::BaseNPC> BaseNPC;

    // Looks up the NPC root on the same object.
    void Awake() override;
    // Forwards to the NPC's alarm.
    virtual void OnStatusAlarm(Character::HitEntity* disturber);
};

}  // namespace Game::NPC
