#include "game/npc/RagdollWakeUper.h"

namespace Game::NPC {

void RagdollWakeUper::DeInitRagdoll(bool, bool, bool) {}

}  // namespace Game::NPC
