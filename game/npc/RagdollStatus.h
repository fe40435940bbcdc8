#pragma once
// The hit entity of a knocked-down ragdoll. (Being built.)
#include "engine/object/Handle.h"
#include "game/npc/RagdollWakeUper.h"
#include "game/player/HitEntity.h"

namespace Game::NPC {

class RagdollStatus : public Character::HitEntity {
public:
    engine::Handle<RagdollWakeUper> wakeUper;
};

}  // namespace Game::NPC
