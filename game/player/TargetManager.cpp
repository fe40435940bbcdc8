#include "game/player/TargetManager.h"

namespace Game::Character {

GlobalComponent::SceneSlot<TargetManager> TargetManager::instance{"TargetManager"};

TargetManager* TargetManager::Instance() { return instance.Get(); }

void TargetManager::Awake() { instance.Claim(this); }

void TargetManager::OnDestroy() { instance.Release(this); }

}  // namespace Game::Character
