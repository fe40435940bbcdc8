#include "content/ui/PlayerCountersContent.h"

#include "engine/object/GameObject.h"
#include "game/economy/PlayerInfoManager.h"

namespace Game::UI {

void AddPlayerCounters() {
    // The first copy is kept across loads; a later one would only remove itself.
    if (!GlobalComponent::PlayerInfoManager::Instance())
        engine::GameObject::Create("PlayerInfoManager")->AddComponent<GlobalComponent::PlayerInfoManager>();
}

}  // namespace Game::UI
