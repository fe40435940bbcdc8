#include "game/core/GameManager.h"

#include "engine/object/Objects.h"
#include "game/core/PlatformBridge.h"

namespace Game::GlobalComponent {

engine::Handle<GameManager> GameManager::instance;

GameManager* GameManager::Instance() {
    if (GameManager* g = instance.Get()) return g;
    GameManager* found = engine::FindObjectOfType<GameManager>();
    if (found) instance = found;
    return found;
}

void GameManager::Awake() {
    if (instance.Get()) return;
    instance = this;
    if (const auto review = PlatformBridge::Current().ReviewMode) {
        if (const std::optional<bool> decided = review()) ToExamineVersion = *decided;
    }
}

void GameManager::OnDestroy() {
    if (instance.Get() == this) instance.Reset();
}

}  // namespace Game::GlobalComponent
