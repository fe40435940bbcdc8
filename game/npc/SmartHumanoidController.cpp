#include "game/npc/SmartHumanoidController.h"

#include <algorithm>

#include "game/player/HitEntity.h"

namespace Game::NPC {

void SmartHumanoidController::AddTarget(Character::HitEntity* target, bool) {
    if (!target) return;
    const engine::Handle<Character::HitEntity> h(target);
    if (std::find(targets.begin(), targets.end(), h) == targets.end()) targets.push_back(h);
}

}  // namespace Game::NPC
