#include "game/core/GameManager.h"

#include "engine/object/Objects.h"
#include "game/platform/SDKManager.h"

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
    SDKManager& sdk = SDKManager::Instance();
    if (sdk.TestExamineVersion) ToExamineVersion = true;
    else if (sdk.UseSDKExamineVersion) ToExamineVersion = sdk.ToExamineVersion;
}

void GameManager::OnDestroy() {
    if (instance.Get() == this) instance.Reset();
}

}  // namespace Game::GlobalComponent
