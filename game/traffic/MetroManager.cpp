/*
 * Holds the subway manager in a static slot from Awake to OnDestroy; Instance throws on an empty
 * slot, so optional users ask InstanceExists first.
 */
#include "game/traffic/MetroManager.h"

namespace Game::GlobalComponent {

SceneSlot<MetroManager> MetroManager::instance{"MetroManager"};

MetroManager& MetroManager::Instance() {
    if (MetroManager* m = instance.Get()) return *m;
    throw MetroManagerNotFoundException();
}

bool MetroManager::InstanceExists() { return instance.Get() != nullptr; }

void MetroManager::Awake() { instance.Claim(this); }

void MetroManager::OnDestroy() { instance.Release(this); }

}  // namespace Game::GlobalComponent
