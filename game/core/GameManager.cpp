/*
 * Claims the shared slot on Awake and hands it back on destruction; only a component whose claim
 * succeeds asks the platform bridge about review mode.
 */
#include "game/core/GameManager.h"

#include "engine/object/Objects.h"
#include "game/core/PlatformBridge.h"

namespace Game::GlobalComponent {

Game::GlobalComponent::FoundByType<GameManager> GameManager::instance{"GameManager"};

GameManager* GameManager::Instance() {
    return instance.Get();
}

void GameManager::Awake() {
    if (!instance.Claim(this)) return;
    if (const auto review = PlatformBridge::Current().ReviewMode) {
        // An empty answer leaves ToExamineVersion at the value it already had.
        if (const std::optional<bool> decided = review()) ToExamineVersion = *decided;
    }
}

void GameManager::OnDestroy() {
    instance.Release(this);
}

}  // namespace Game::GlobalComponent
