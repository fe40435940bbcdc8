/*
 * Keeps the traffic manager in a static slot from Awake to OnDestroy; Instance requires one, while
 * Existing may return null.
 */
#include "game/traffic/TrafficManager.h"

namespace Game::GlobalComponent {

SceneSlot<TrafficManager> TrafficManager::instance{"TrafficManager"};

TrafficManager& TrafficManager::Instance() { return instance.Require(); }

TrafficManager* TrafficManager::Existing() { return instance.Get(); }

void TrafficManager::Awake() { instance.Claim(this); }

void TrafficManager::OnDestroy() { instance.Release(this); }

}  // namespace Game::GlobalComponent
